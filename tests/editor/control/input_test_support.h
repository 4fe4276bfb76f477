#pragma once

// A fixture for keys, caret moves and word scans: the render fixture's editor with 8-pixel
// characters and 16-pixel rows, its input members opened, and keys pressed with modifiers.

#include <memory>
#include <string>

#include "editor/control/key_codes.h"
#include "editor/control/render_test_support.h"

namespace input_test {

class InputEditor : public render_test::RenderEditor {
public:
    using CodeEditor::caretDesiredColumn;
    using CodeEditor::IsAlpha;
    using CodeEditor::IsWhitespace;
    using CodeEditor::matchesRegex;
    using CodeEditor::moveCaretDown;
    using CodeEditor::moveCaretLeft;
    using CodeEditor::moveCaretRight;
    using CodeEditor::moveCaretUp;
    using CodeEditor::nextAlpha;
    using CodeEditor::nextCharInSet;
    using CodeEditor::nextNonAlpha;
    using CodeEditor::nextNonWhitespace;
    using CodeEditor::previousAlpha;
    using CodeEditor::previousCharInSet;
    using CodeEditor::previousLineDelimiter;
    using CodeEditor::previousNonAlpha;
    using CodeEditor::previousNonWhitespace;
    using CodeEditor::receiveMessage;
    using CodeEditor::typing;
    using CodeEditor::updateDesiredColumn;
    // Clipboard, focus, mouse and drag and drop.
    using CodeEditor::CaretState;
    using CodeEditor::DragSource;
    using CodeEditor::DragTextOnDrag;
    using CodeEditor::DragTextPos;
    using CodeEditor::DragTextSelection;
    using CodeEditor::getDoubleClickTimeTicks;
    using CodeEditor::hasFocus;
    using CodeEditor::selectedLine;
    using CodeEditor::SelectedTextDragImage;
};

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

inline constexpr Modifiers Shift{true, false, false};
inline constexpr Modifiers Control{false, true, false};
inline constexpr Modifiers Alt{false, false, true};
inline constexpr Modifiers ShiftControl{true, true, false};

class InputTest : public render_test::RenderTest {
protected:
    // An open editor of 10 rows (by default) holding the text.
    std::shared_ptr<InputEditor> MakeInputEditor(const std::string& text, int width = 600,
                                                 int height = 10 * render_test::RowHeight) {
        auto editor = MakeEditor<InputEditor>(width, height);
        editor->SetText(text);
        return editor;
    }

    // The key as the view delivers it, with the modifiers held while it is handled.
    bool Press(InputEditor& editor, char32_t code, Modifiers held = {}) {
        return PressKey(editor, EditorKeys::KeyString(code), held);
    }
    bool PressKey(InputEditor& editor, const std::string& key, Modifiers held = {}) {
        auto& keyboard = static_cast<control_test::RecordingHost&>(*editor.Host());
        keyboard.modifiers = {held.shift, held.control, held.alt};
        const bool handled = editor.Event_KeyDown(key);
        keyboard.modifiers = {};
        return handled;
    }
    // Types each character as a key of its own, a tick apart.
    void TypeKeys(InputEditor& editor, const std::string& text) {
        for (const char c : text) {
            ++ticks;
            PressKey(editor, std::string(1, c));
        }
    }

    // Undoes every step of the history; the number of steps it took.
    static int UndoSteps(CodeEditor& editor) {
        int steps = 0;
        while (editor.CanUndo() && steps < 1000) {
            editor.Undo();
            ++steps;
        }
        return steps;
    }

    static std::string Selection(CodeEditor& editor) {
        return std::to_string(editor.SelStart()) + "+" + std::to_string(editor.SelLength()) +
               " caret " + std::to_string(editor.CaretPos());
    }
};

}  // namespace input_test
