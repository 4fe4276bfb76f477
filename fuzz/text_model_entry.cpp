// The editor's text model against a plain string: after every change the text equals the
// reference and the line index equals a fresh split of it; undo then walks back through
// every earlier text to the start, and redo forward again to the last.

#include <utf8.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/control/code_editor_host.h"
#include "editor/control/container_defaults.h"
#include "editor/model/line_manager.h"
#include "editor/model/message_center.h"
#include "editor/model/text_line.h"
#include "editor/syntax/highlight_definition.h"
#include "fuzz_entries.h"
#include "platform/run_baton.h"
#include "support/fake_graphics.h"
#include "support/manual_event_loop.h"

namespace fuzzing {

namespace {

using Int = std::int64_t;
using LineShape = std::tuple<Int, Int, Int>;

// Braces open and close blocks, a trailing backslash continues a line, "${label}" is a
// placeholder: what re-indentation and placeholders act on.
const char* const BlockDefinition = R"(<highlightDefinition version="1.4">
  <name>Blocks</name>
  <blockStartMarker indent="1">\{$</blockStartMarker>
  <blockEndMarker>^\}</blockEndMarker>
  <lineContinuationMarker indent="1">\\$</lineContinuationMarker>
  <placeholders>\$\{(\w+)\}</placeholders>
  <contexts defaultColor="#000000" caseSensitive="yes">
    <highlightContext name="Comment" highlightColor="#008000">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

// Pieces that make line ends meet, split and mix, blocks, and characters beyond ASCII.
const char* const Pieces[] = {"\r",   "\n",   "\r\n", "x",    "yz",   "\r\r",   "\n\n",
                              "a\rb", "c\nd", "\n\r", " ",    "\t",   "\t\r\n", "{",
                              "}",    "{\n",  "\n}",  "\\\n", "    ", "é",      "€\r",
                              "𝄞",    "/*",   "*/",   "${a}", "$",    "\r\t\n"};

class Editor : public CodeEditor {
public:
    using CodeEditor::changeSelection;
    using CodeEditor::CurrentEventID;
    using CodeEditor::DeleteChars;
    using CodeEditor::IndentLines;
    using CodeEditor::OpenUndoGroupForKey;
};

std::u32string toUtf32(const std::string& text) {
    std::u32string result;
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

// CR LF, lone CR and lone LF each end a line; the last line has no delimiter.
std::vector<LineShape> freshSplit(std::u32string_view text) {
    std::vector<LineShape> result;
    Int start = 0;
    const auto size = static_cast<Int>(text.size());
    for (Int i = 0; i < size; ++i) {
        if (text[i] != U'\r' && text[i] != U'\n') continue;
        const Int delimiter = text[i] == U'\r' && i + 1 < size && text[i + 1] == U'\n' ? 2 : 1;
        i += delimiter - 1;
        result.emplace_back(start, i + 1 - start, delimiter);
        start = i + 1;
    }
    result.emplace_back(start, size - start, 0);
    return result;
}

std::vector<LineShape> shapes(Editor& editor) {
    std::vector<LineShape> result;
    const auto lines = editor.private_lines();
    for (Int i = 0; i < lines->Count(); ++i) {
        const auto line = lines->getLine(i);
        result.emplace_back(line->Offset(), line->Length(), Int{line->delimiterLength});
    }
    return result;
}

std::string describe(const std::vector<LineShape>& lines) {
    std::string text;
    for (const auto& [offset, length, delimiter] : lines)
        text += std::to_string(offset) + "+" + std::to_string(length) + "/" +
                std::to_string(delimiter) + " ";
    return text;
}

// What the change path makes of typed or pasted text: every line end becomes the delimiter.
std::u32string withDelimiter(std::u32string_view text, std::u32string_view delimiter) {
    std::u32string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            result += delimiter;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The run baton, a manual event loop and fake graphics, as the editor's own tests have them.
class Session {
public:
    Session() {
        platform::setEventLoop(&loop);
        platform::RunBaton::instance().Acquire();
    }
    ~Session() {
        editor.reset();
        MessageCenter::reset();
        platform::RunBaton::instance().Release();
        platform::setEventLoop(nullptr);
    }

    testing_support::ManualEventLoop loop;
    testing_support::FakeGraphicsSystem graphics;
    CodeEditorHost host;
    Int ticks = 1000;
    std::shared_ptr<Editor> editor;
};

// One state of the text and how many undo steps lead back from it to the one before: exactly
// one, or (after indentation and key deletions) some. A change that left the text as it was
// may leave steps that change nothing on top of a state; each state differs from the one
// before.
struct Step {
    std::u32string text;
    bool exact = true;
    std::string what;
    bool stepsWithoutChangeAbove = false;
};

class Run {
public:
    Run(Editor& editor, std::string history) : editor_(editor), log_(std::move(history)) {}

    void Expect(const std::u32string& reference, const std::string& when) {
        const std::u32string text = toUtf32(editor_.Text());
        if (text != reference)
            Fail(when + ": the text is '" + Escaped(text) + "' instead of '" + Escaped(reference) +
                 "'" + log_);
        ExpectLines(text, when);
    }

    void ExpectLines(const std::u32string& text, const std::string& when) {
        const auto lines = shapes(editor_);
        const auto fresh = freshSplit(text);
        if (lines != fresh)
            Fail(when + ": the line index " + describe(lines) + "is not the fresh split " +
                 describe(fresh) + "of '" + Escaped(text) + "'" + log_);
    }

    std::string& log() { return log_; }

private:
    Editor& editor_;
    std::string log_;
};

}  // namespace

void TextModel(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    Session session;
    session.editor = std::make_shared<Editor>();
    Editor& editor = *session.editor;
    editor.SetHost(&session.host);
    editor.SetTickSource([&session] { return session.ticks; });
    ContainerDefaults::ApplyDesignValues(editor);
    ContainerDefaults::ApplyWindowDesignValues(editor);
    editor.events.Open = [&editor] { ContainerDefaults::SetDefaults(editor); };
    editor.Event_Open();
    editor.events.Open = nullptr;
    editor.Resize(600, 0);

    const std::uint8_t setup = input.Byte();
    if (setup & 1) {
        auto definition = std::make_shared<HighlightDefinition>();
        if (!definition->LoadFromXml(BlockDefinition)) Fail("the block definition is refused");
        editor.SetSyntaxDefinition(definition);
    }
    if (setup & 2) editor.SetKeepEntireTextIndented(true);

    auto piece = [&input] { return std::string(Pieces[input.Below(std::size(Pieces))]); };
    std::string start;
    for (std::size_t k = input.Below(12); k > 0; --k) start += piece();
    editor.SetText(start);
    std::u32string reference = toUtf32(editor.Text());
    Run run(editor, "\nafter SetText('" + Escaped(start) + "')");
    run.ExpectLines(reference, "SetText");

    std::vector<Step> history = {{reference, true, "start"}};
    for (int step = 0; step < 64 && !input.Empty(); ++step) {
        const auto size32 = static_cast<Int>(reference.size());
        const Int offset = static_cast<Int>(input.Below(static_cast<std::size_t>(size32) + 1));
        const Int length = std::min<Int>(static_cast<Int>(input.Below(6)), size32 - offset);
        const std::string text = piece();
        const std::u32string delimiter = toUtf32(editor.LineDelimiter());
        editor.CurrentEventID = step + 1;
        session.ticks += 1000;  // each change opens an undo group of its own
        bool exact = true;
        std::string what;
        switch (input.Below(9)) {
            case 0:
                what = "Replace(" + std::to_string(offset) + ", " + std::to_string(length) + ", '" +
                       Escaped(text) + "')";
                editor.Replace(offset, length, text, true);
                reference.replace(offset, length, withDelimiter(toUtf32(text), delimiter));
                break;
            case 1:
                what = "Insert(" + std::to_string(offset) + ", '" + Escaped(text) + "')";
                editor.Insert(offset, text);
                reference.insert(offset, withDelimiter(toUtf32(text), delimiter));
                break;
            case 2:
                if (length == 0) continue;
                what = "remove(" + std::to_string(offset) + ", " + std::to_string(length) + ")";
                editor.private_remove(offset, length, false);
                reference.erase(offset, length);
                break;
            case 3:
                what = "select(" + std::to_string(offset) + ", " + std::to_string(length) +
                       ") and type '" + Escaped(text) + "'";
                editor.changeSelection(offset, length, false);
                editor.SetSelText(text);
                // The selection avoids the middle of a CR LF; read back what it took.
                reference = toUtf32(editor.Text());
                break;
            case 4:
            case 5: {
                const bool forward = input.Byte() & 1;
                what =
                    std::string(forward ? "Delete" : "Backspace") + " at " + std::to_string(offset);
                editor.SetCaretPos(offset);
                editor.OpenUndoGroupForKey(false);
                editor.DeleteChars(forward);
                reference = toUtf32(editor.Text());
                exact = false;
                break;
            }
            case 6:
                what = "SetIndentVisually(" +
                       std::string(editor.IndentVisually() ? "false" : "true") + ")";
                editor.SetIndentVisually(!editor.IndentVisually());
                reference = toUtf32(editor.Text());
                exact = false;
                break;
            case 7: {
                const Int lines = editor.LineCount();
                const Int first = static_cast<Int>(input.Below(static_cast<std::size_t>(lines)));
                const Int last = first + static_cast<Int>(input.Below(3));
                const bool add = input.Byte() & 1;
                what = "IndentLines(" + std::to_string(first) + ", " +
                       std::to_string(std::min(last, lines - 1)) + (add ? ", add)" : ", remove)");
                editor.IndentLines(first, std::min(last, lines - 1), add);
                reference = toUtf32(editor.Text());
                exact = false;
                break;
            }
            default:
                what = "ReindentText()";
                editor.ReindentText();
                reference = toUtf32(editor.Text());
                exact = false;
                break;
        }
        run.log() += "\nthen " + what;
        run.Expect(reference, what);
        // A step that changed nothing cannot be told from the ones undo skips.
        if (reference == history.back().text) {
            history.back().stepsWithoutChangeAbove = true;
            continue;
        }
        history.push_back({reference, exact, what});
    }

    // Undo to the start, one state at a time.
    auto stepBack = [&](bool redo, const Step& from, const Step& to, const std::string& when) {
        int steps = 0;
        auto once = [&] {
            if (!(redo ? editor.CanRedo() : editor.CanUndo()))
                Fail(when + ": nothing left to " + (redo ? "redo" : "undo") + run.log());
            redo ? editor.Redo() : editor.Undo();
            ++steps;
            run.ExpectLines(toUtf32(editor.Text()), when);
        };
        do once();
        while (from.stepsWithoutChangeAbove && toUtf32(editor.Text()) == from.text && steps < 1000);
        const bool exact = redo ? to.exact : from.exact;
        while (!exact && toUtf32(editor.Text()) != to.text && steps < 1000) once();
        run.Expect(to.text, when);
    };
    for (std::size_t k = history.size() - 1; k > 0; --k)
        stepBack(false, history[k], history[k - 1], "undoing " + history[k].what);
    while (history.front().stepsWithoutChangeAbove && editor.CanUndo()) editor.Undo();
    if (editor.CanUndo()) {
        editor.Undo();
        Fail("undo goes on past the start, to '" + Escaped(editor.Text()) + "'" + run.log());
    }
    run.Expect(history.front().text, "undoing everything");
    // And redo to the last text.
    for (std::size_t k = 1; k < history.size(); ++k)
        stepBack(true, history[k - 1], history[k], "redoing " + history[k].what);
}

}  // namespace fuzzing
