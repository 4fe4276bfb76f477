// Key handling: the owner's KeyDown event, the key table, typing with its undo groups,
// closing brackets, indentation and the autocomplete trigger.

#include "editor/control/caret_blinker.h"
#include "editor/control/code_editor.h"
#include "editor/control/key_codes.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

namespace {

// Paired by position: the bracket at index i of OpeningBrackets is closed by the one at index i of
// ClosingBrackets.
constexpr const char* OpeningBrackets = "([{";
constexpr const char* ClosingBrackets = ")]}";

}  // namespace

// The owner's handler goes first. If it returns true the key counts as handled, and only a redraw
// follows, with no blink reset.
bool CodeEditor::Event_KeyDown(const std::string& key) {
    if (events.KeyDown && events.KeyDown(key)) {
        Redraw(false);
        return true;
    }
    // The caret keeps its state for a whole period after each key.
    if (caretBlinker) caretBlinker->Reset();
    return HandleKeyDown(key);
}

// The arrow keys set CurrentEventID to 0, which the indentation code treats as no open event;
// page, Home and End keys leave it. Every handled key ends with the repaint suspension released
// and one redraw.
bool CodeEditor::HandleKeyDown(const std::string& key) {
    RepaintSuspension suspension(*this);
    const char32_t code = EditorKeys::KeyCode(key);
    const CodeEditorHost::KeyModifiers keys =
        mHost ? mHost->Modifiers() : CodeEditorHost::KeyModifiers{};

    switch (code) {
        case EditorKeys::Backspace:
        case EditorKeys::Delete:
            OpenUndoGroupForKey(false);
            DeleteChars(code == EditorKeys::Delete);
            updateDesiredColumn(-1);
            break;
        case EditorKeys::Left:
            CurrentEventID = 0;
            moveCaretLeft(keys.control);
            break;
        case EditorKeys::Right:
            CurrentEventID = 0;
            moveCaretRight(keys.control);
            break;
        case EditorKeys::Up:
            CurrentEventID = 0;
            moveCaretUp(keys.alt, keys.control);
            break;
        case EditorKeys::Down:
            CurrentEventID = 0;
            moveCaretDown(keys.alt, keys.control);
            break;
        case EditorKeys::PageUp:
            moveCaretUp(true, keys.control);
            break;
        case EditorKeys::PageDown:
            moveCaretDown(true, keys.control);
            break;
        case EditorKeys::Home:
            if (keys.control)
                moveCaretUp(false, true);
            else
                moveCaretLeft(true);
            break;
        case EditorKeys::End:
            if (keys.control)
                moveCaretDown(false, true);
            else
                moveCaretRight(true);
            break;
        default: {
            // Autocomplete gets the first say on each other key. When its handler accepts, the
            // manual completion runs and the key is not typed.
            if (EnableAutocomplete && events.ShouldTriggerAutocomplete) {
                const bool hasOptions = fetchAutocompleteOptions();
                if (events.ShouldTriggerAutocomplete(key, hasOptions)) {
                    AutocompleteManual();
                    break;
                }
            }
            // Tab is typed as a character only when neither automatic nor visual indentation is
            // on. An empty key, and control codes below 32 other than Return and Enter, return
            // false unhandled.
            const bool typedTab =
                code == EditorKeys::Tab && !mKeepEntireTextIndented && !IndentVisually();
            if (key.empty() || (code <= 31 && code != EditorKeys::Return &&
                                code != EditorKeys::Enter && !typedTab))
                return false;
            typeKey(key, code, keys.shift);
            break;
        }
    }

    if (MouseOverBlock) CreateMouseOverBlockHighlight(mCaretline);
    suspension.Release();
    Redraw(false);
    return true;
}

void CodeEditor::typeKey(const std::string& key, char32_t code, bool shift) {
    OpenUndoGroupForKey(true);
    // Tab over a selection indents the lines it spans, and Shift-Tab unindents them, unless the
    // whole text is kept indented.
    if (mSelLength > 0 && code == EditorKeys::Tab && !mKeepEntireTextIndented) {
        IndentLines(LineNumAtCharPos(mSelStart), LineNumAtCharPos(mSelStart + mSelLength), !shift);
    } else if (mSelLength > 0) {
        private_replace(mSelStart, mSelLength, key, true, -1, false, false);
    } else {
        std::string text = key;
        bool closed = false;
        // Typing "(" inserts "()". If both characters went in, the caret steps back one, to sit
        // between them.
        if (AutoCloseBrackets && key.size() == 1) {
            const std::string opening = OpeningBrackets;
            if (const auto at = opening.find(key[0]); at != std::string::npos) {
                text += ClosingBrackets[at];
                closed = true;
            }
        }
        const Int lengthBefore = TextLength();
        Insert(mSelStart, text);
        // Between the two brackets, when the pair went in (a read-only editor refuses it).
        if (closed && TextLength() == lengthBefore + 2) SetCaretPos(mCaretPos - 1);
    }
    // In text indentation, Return, Enter or a key that leaves a block-end line re-indents the
    // caret line in insert mode, adding tabs before any blanks it has.
    if (AutoIndentNewLines && !IndentVisually()) {
        const auto line = lines()->getLine(mCaretline);
        if (line &&
            (code == EditorKeys::Return || code == EditorKeys::Enter || line->isBlockEnd())) {
            std::optional<std::string> carried;
            if (private_indentline(mCaretline, false, carried)) InvalidateLine(mCaretline);
        }
    }
    updateDesiredColumn(-1);
}
