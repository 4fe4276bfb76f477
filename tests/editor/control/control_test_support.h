#pragma once

// A fixture for the code editor: a manual event loop, fake graphics, a recording host, an
// injectable tick counter and the run baton held by the test's thread, as the application's
// main thread holds it while it handles an event.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/control/container_defaults.h"
#include "editor/control/line_highlighter.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/message_center.h"
#include "editor/model/modified_line_range_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/undo_manager.h"
#include "editor/syntax/highlight_definition.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "support/fake_graphics.h"
#include "support/fresh_split.h"
#include "support/manual_event_loop.h"

namespace control_test {

// Block and line comments, strings and a few keywords, in distinct colours.
inline const char* const CDefinition = R"(<highlightDefinition version="1.4">
  <name>C</name>
  <contexts defaultColor="#000000" caseSensitive="yes">
    <highlightContext name="Block comment" highlightColor="#008000">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
    <highlightContext name="Line comment" highlightColor="#008000">
      <entryRegEx>//[^\r\n]*</entryRegEx>
    </highlightContext>
    <highlightContext name="String" highlightColor="#A31515">
      <entryRegEx>"(?:[^"\\\r\n]|\\.)*"</entryRegEx>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="#0000FF">
      <keywords>
        <string>int</string><string>return</string><string>if</string><string>else</string>
        <string>while</string><string>for</string><string>void</string>
      </keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

inline constexpr platform::Color CommentColor = 0x008000;
inline constexpr platform::Color KeywordColor = 0x0000FF;

// Braces open and close blocks, a trailing backslash continues a line, "func name" and
// "cls name" declare symbols and "${label}" is a placeholder.
inline const char* const BlockDefinition = R"(<highlightDefinition version="1.4">
  <name>Blocks</name>
  <blockStartMarker indent="1">\{$</blockStartMarker>
  <blockEndMarker>^\}</blockEndMarker>
  <lineContinuationMarker indent="1">\\$</lineContinuationMarker>
  <symbols>
    <symbol type="function"><entryRegEx>(?&lt;=\bfunc )\w+</entryRegEx></symbol>
    <symbol type="class"><entryRegEx>(?&lt;=\bcls )\w+</entryRegEx></symbol>
  </symbols>
  <placeholders>\$\{(\w+)\}</placeholders>
  <contexts defaultColor="#000000" caseSensitive="yes">
    <highlightContext name="Keyword" highlightColor="#0000FF">
      <keywords><string>func</string></keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

inline std::shared_ptr<HighlightDefinition> MakeBlockDefinition() {
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(BlockDefinition)) return nullptr;
    return definition;
}

inline std::shared_ptr<HighlightDefinition> MakeCDefinition() {
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(CDefinition)) return nullptr;
    return definition;
}

class RecordingHost : public CodeEditorHost {
public:
    void InvalidateControl(bool) override { ++invalidations; }
    void Beep() override { ++beeps; }
    KeyModifiers Modifiers() const override { return modifiers; }
    void SetFocus() override { ++focusRequests; }
    void SetMouseCursor(MouseCursor shown) override {
        cursor = shown;
        ++cursorChanges;
    }
    void RunTextDrag(const std::string& text, int x, int y, int width, int height) override {
        if (onTextDrag) onTextDrag(text, x, y, width, height);
    }

    int invalidations = 0;
    int beeps = 0;
    KeyModifiers modifiers;
    int focusRequests = 0;
    MouseCursor cursor = MouseCursor::Arrow;
    int cursorChanges = 0;
    // Runs in place of the toolkit's drag; the drop handlers are called from here.
    std::function<void(const std::string&, int, int, int, int)> onTextDrag;
};

// Reaches the parts of the editor that its own input, painting and indentation code use.
class TestEditor : public CodeEditor {
public:
    using CodeEditor::changeSelection;
    using CodeEditor::CurrentEventID;
    using CodeEditor::DeleteChars;
    using CodeEditor::Highlight;
    using CodeEditor::highLighterTask;
    using CodeEditor::mHighlighter;
    using CodeEditor::mIndentVisually;
    using CodeEditor::mKeepEntireTextIndented;
    using CodeEditor::mLines;
    using CodeEditor::OpenUndoGroupForKey;
    using CodeEditor::StopHighlighter;
    // Indentation, brackets, autocomplete and symbols.
    using CodeEditor::AutocompleteOptionSelected;
    using CodeEditor::blockBeginPosX;
    using CodeEditor::CurrentAutocompleteOptions;
    using CodeEditor::CurrentDocumentSymbols;
    using CodeEditor::currentSuggestionWindow;
    using CodeEditor::HighlightClosingBlock;
    using CodeEditor::HighlightOpeningBlock;
    using CodeEditor::IndentLines;
    using CodeEditor::indentStr;
    using CodeEditor::MatchingBlockHighlight;
    using CodeEditor::OptionForTrailingSuggestion;
    using CodeEditor::private_indentline;
    using CodeEditor::trailingSuggestion;
    using CodeEditor::updateIndentation;

    // A key typed at the caret, as key handling types it.
    void Type(const std::string& key) {
        OpenUndoGroupForKey(true);
        Insert(SelStart(), key);
    }
    void Backspace() {
        OpenUndoGroupForKey(false);
        DeleteChars(false);
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
    }

    void TearDown() override {
        editors.clear();
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }

    // A bare editor: only constructed, with the recording host and the test's ticks.
    std::shared_ptr<TestEditor> MakeBareEditor() {
        auto editor = std::make_shared<TestEditor>();
        editor->SetHost(&host);
        editor->SetTickSource([this] { return ticks; });
        editors.push_back(editor);
        return editor;
    }

    // An editor as the snippet editor window has it once open.
    std::shared_ptr<TestEditor> MakeOpenEditor() {
        auto editor = MakeBareEditor();
        ContainerDefaults::ApplyDesignValues(*editor);
        ContainerDefaults::ApplyWindowDesignValues(*editor);
        editor->events.Open = [raw = editor.get()] { ContainerDefaults::SetDefaults(*raw); };
        editor->Event_Open();
        editor->events.Open = nullptr;
        editor->Resize(600, 0);
        return editor;
    }

    // Gives the worker threads turns and runs the main thread's timers until done.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 2000000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            platform::Thread::Yield();
            loop.RunPending();
        }
        return done();
    }

    // Waits for the next HighlightingComplete of the editor.
    bool WaitForHighlighting(TestEditor& editor) {
        int completed = 0;
        auto previous = editor.events.HighlightingComplete;
        editor.events.HighlightingComplete = [&completed] { ++completed; };
        const bool done = PumpUntil([&] { return completed > 0; });
        editor.events.HighlightingComplete = previous;
        return done;
    }

    testing_support::ManualEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
    RecordingHost host;
    std::int64_t ticks = 1000;
    std::vector<std::shared_ptr<TestEditor>> editors;
};

// "offset+length#colour" for each segment of the line.
inline std::string DescribeLine(const TextLine& line) {
    std::string text;
    for (const auto& segment : line.words) {
        if (!text.empty()) text += ' ';
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", segment->TextColor);
        text += std::to_string(segment->Offset()) + '+' + std::to_string(segment->Length()) + '#' +
                colour;
    }
    return text;
}

// The editor's line index as offset, length and delimiter length of each line, to compare with
// a fresh split of its text.
inline std::vector<testing_support::LineShape> LineShapes(CodeEditor& editor) {
    std::vector<testing_support::LineShape> result;
    const auto lines = editor.private_lines();
    for (std::int64_t i = 0; i < lines->Count(); ++i) {
        const auto line = lines->getLine(i);
        result.emplace_back(line->Offset(), line->Length(), std::int64_t{line->delimiterLength});
    }
    return result;
}

}  // namespace control_test
