#pragma once

// A fixture for painting: the render fixture's editor (8-pixel characters in its measuring
// picture, 16-pixel rows) painted onto fake graphics, with the line indexes each paint
// repainted recorded from PaintBelowLine, and a graphics system that keeps every picture it
// made so that tests can look into the short-lived overlay pictures too.

#include <memory>
#include <string>
#include <vector>

#include "editor/control/render_test_support.h"
#include "editor/model/char_selection.h"
#include "editor/model/char_selection_manager.h"
#include "editor/model/code_editor_globals.h"
#include "support/fake_graphics.h"

namespace paint_test {

using testing_support::DrawCall;
using testing_support::FakeGraphics;
using testing_support::FakePicture;

class PaintEditor : public render_test::RenderEditor {
public:
    using CodeEditor::AutocompleteSuggestionInsertionX;
    using CodeEditor::blockBeginPosY;
    using CodeEditor::CaretState;
    using CodeEditor::DragSource;
    using CodeEditor::DragTextPos;
    using CodeEditor::DragTextSelection;
    using CodeEditor::enableBlinker;
    using CodeEditor::Gutter;
    using CodeEditor::hasFocus;
    using CodeEditor::lastDrawnTopLine;
    using CodeEditor::mBackBuffer;
    using CodeEditor::previouslyDrawnSelection;

    FakeGraphics& BackBuffer() { return static_cast<FakeGraphics&>(mBackBuffer->graphics()); }
    FakeGraphics& GutterGraphics() { return static_cast<FakeGraphics&>(Gutter->graphics()); }
};

// A picture whose drawing outlives the caller's hold on it.
class KeptPicture : public platform::Picture {
public:
    explicit KeptPicture(std::shared_ptr<FakePicture> picture) : mPicture(std::move(picture)) {}
    int Width() const override { return mPicture->Width(); }
    int Height() const override { return mPicture->Height(); }
    platform::Graphics& graphics() override { return mPicture->graphics(); }
    platform::Picture* Mask(bool create = true) override { return mPicture->Mask(create); }

private:
    std::shared_ptr<FakePicture> mPicture;
};

class KeepingGraphicsSystem : public testing_support::FakeGraphicsSystem {
public:
    std::unique_ptr<platform::Picture> NewPicture(int width, int height, int) override {
        made.push_back(std::make_shared<FakePicture>(width, height));
        return std::make_unique<KeptPicture>(made.back());
    }
    std::vector<std::shared_ptr<FakePicture>> made;
};

class PaintTest : public render_test::RenderTest {
protected:
    // An open editor of the text, with line numbers as the container sets them.
    std::shared_ptr<PaintEditor> MakePaintEditor(const std::string& text, int width = 400,
                                                 int height = 10 * render_test::RowHeight) {
        auto editor = MakeEditor<PaintEditor>(width, height);
        editor->SetText(text);
        editor->events.PaintBelowLine = [this](std::int64_t line, platform::Graphics&, std::int64_t,
                                               std::int64_t, std::int64_t,
                                               std::int64_t) { repainted.push_back(line); };
        return editor;
    }

    // One paint onto a fresh screen of the editor's size; returns the screen.
    std::unique_ptr<FakeGraphics> Paint(PaintEditor& editor) {
        repainted.clear();
        auto screen = std::make_unique<FakeGraphics>(editor.Width(), editor.Height());
        editor.Event_Paint(*screen);
        return screen;
    }

    static std::vector<DrawCall> CallsOf(const FakeGraphics& g, DrawCall::Kind kind) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : g.calls)
            if (call.kind == kind) found.push_back(call);
        return found;
    }

    // The filled rectangles of one colour.
    static std::vector<DrawCall> FillsIn(const FakeGraphics& g, platform::Color color) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : g.calls)
            if ((call.kind == DrawCall::Kind::FillRect ||
                 call.kind == DrawCall::Kind::FillRoundRect) &&
                call.color == color)
                found.push_back(call);
        return found;
    }

    static const DrawCall* StringCall(const FakeGraphics& g, const std::string& text) {
        for (const DrawCall& call : g.calls)
            if (call.kind == DrawCall::Kind::String && call.text == text) return &call;
        return nullptr;
    }

    std::vector<std::int64_t> repainted;
};

}  // namespace paint_test
