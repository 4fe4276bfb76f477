#pragma once

// A fixture for the editor's metrics, geometry and scrolling: the control fixture with fake
// graphics whose characters are 8 pixels wide and whose rows are 16 pixels high (a measured
// text height of 15 plus the editor's extra pixel), the marker files present, and a printer
// setup that counts its questions.

#include <memory>
#include <string>

#include "editor/control/control_test_support.h"
#include "editor/control/syntax_definition_adapter.h"
#include "platform/printer_setup.h"
#include "support/fake_graphics.h"
#include "support/fake_scroll_bar.h"

namespace render_test {

inline constexpr int CharWidth = 8;
inline constexpr int RowHeight = 16;
// The fold marker's file is 18 pixels wide: a 9-pixel picture beside its mask.
inline constexpr int FoldMarkerWidth = 9;

class CountingPrinterSetup : public platform::PrinterSetup {
public:
    CountingPrinterSetup() { platform::setPrinterSetup(this); }
    ~CountingPrinterSetup() override { platform::setPrinterSetup(nullptr); }
    int DefaultPrintableWidth() override {
        ++questions;
        return width;
    }
    int width = 540;
    int questions = 0;
};

class PositionedHost : public control_test::RecordingHost {
public:
    void ScreenPosition(double& x, double& y) const override {
        x = screenX;
        y = screenY;
    }
    double screenX = 0;
    double screenY = 0;
};

// Opens the editor's protected view members to the tests.
class RenderEditor : public control_test::TestEditor {
public:
    using CodeEditor::CalculateMaxHorizontalSB;
    using CodeEditor::CalculateMaxVerticalSB;
    using CodeEditor::changeScrollValues;
    using CodeEditor::Dragging;
    using CodeEditor::FoldingOffset;
    using CodeEditor::LineCountChanged;
    using CodeEditor::MaxLineLengthChanged;
    using CodeEditor::offsetForXPos;
    using CodeEditor::tmpPicture;
    using CodeEditor::ViewToCharPos;
    using CodeEditor::visibleAndHiddenLines;
    using CodeEditor::XposForOffset;
    using CodeEditor::XYAtCharPos;
};

// Gives the lines their block marks from "{" and "}", as the indentation pass does.
inline void MarkBlocks(CodeEditor& editor) {
    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->LoadFromXml(
        "<highlightDefinition><blockStartMarker indent=\"1\">\\{</blockStartMarker>"
        "<blockEndMarker>\\}</blockEndMarker></highlightDefinition>"));
    const auto rules = AsSyntaxDefinition(definition);
    std::string state;
    for (std::int64_t i = 0; i < editor.LineCount(); ++i) {
        std::string text = editor.GetLine(i);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto line = editor.lines()->getLine(i);
        line->UpdateIndentationState(rules.get(), state, text);
        state = line->IndentationStateOut();
    }
}

class RenderTest : public control_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The shared pictures outlive a test: every test offers the same files.
        graphics.files["blockStartMarker.png"] = {2 * FoldMarkerWidth, 9};
        graphics.files["blockEndMarker.png"] = {18, 9};
        graphics.files["blockFoldedMarker.png"] = {18, 9};
        graphics.files["blockFoldedTrailMarker.png"] = {32, 8};
        graphics.files["bookmarksimg.png"] = {24, 10};
    }

    // An open editor of the given size in pixels, measuring with 8-pixel characters.
    template <class Editor = RenderEditor>
    std::shared_ptr<Editor> MakeEditor(int width = 600, int height = 10 * RowHeight) {
        auto editor = std::make_shared<Editor>();
        editor->SetHost(&host);
        editor->SetTickSource([this] { return ticks; });
        editors.push_back(editor);
        ContainerDefaults::ApplyDesignValues(*editor);
        ContainerDefaults::ApplyWindowDesignValues(*editor);
        editor->events.Open = [raw = editor.get()] { ContainerDefaults::SetDefaults(*raw); };
        editor->Event_Open();
        editor->events.Open = nullptr;
        auto& measuring =
            static_cast<testing_support::FakeGraphics&>(editor->tmpPicture()->graphics());
        measuring.charWidth = CharWidth;
        measuring.textHeight = RowHeight - 1;
        editor->SetTextHeight(0);
        editor->SetLineNumOffset(0);
        editor->Resize(width, height);
        return editor;
    }

    // Attaches a pair of bars as the container lends them: a value written into a bar comes
    // back to the editor's scroll property.
    void AttachBars(RenderEditor& editor) {
        horizontal = std::make_shared<testing_support::FakeScrollBar>();
        vertical = std::make_shared<testing_support::FakeScrollBar>();
        horizontal->onValueChanged = [&editor](std::int64_t v) { editor.SetScrollPositionX(v); };
        vertical->onValueChanged = [&editor](std::int64_t v) { editor.SetScrollPosition(v); };
        editor.SetScrollbars(horizontal, vertical);
    }

    static std::string NumberedLines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += '\n';
            text += "line " + std::to_string(i);
        }
        return text;
    }

    std::shared_ptr<testing_support::FakeScrollBar> horizontal;
    std::shared_ptr<testing_support::FakeScrollBar> vertical;
};

}  // namespace render_test
