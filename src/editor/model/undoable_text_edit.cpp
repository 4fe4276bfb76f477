/*
 * Stores what a text-edit record needs, and provides the two caret follow-ups that the delete and
 * replace records run after replaying.
 */
#include "editor/model/undoable_text_edit.h"

#include <algorithm>

#include "editor/model/line_manager.h"

namespace {

// With a 10-character text, -3 becomes 0 and 14 becomes 10; the text length may have changed since
// the caret was stored.
std::int64_t clampToText(ICodeEditor& editor, std::int64_t offset) {
    return std::min(editor.TextLength(), std::max<std::int64_t>(0, offset));
}

}  // namespace

UndoableTextEdit::UndoableTextEdit(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset_,
                                   std::int64_t length_, std::string text_,
                                   LineAttributesList attrs_, std::int64_t oldCaretPos_,
                                   std::int64_t eventID)
    : attrs(std::move(attrs_)),
      EventDesc(eventID),
      length(length_),
      offset(offset_),
      oldCaretPos(oldCaretPos_),
      Reference(editor),
      text(std::move(text_)) {}

void UndoableTextEdit::restoreLinesAndCaret(ICodeEditor& editor) const {
    // Line attributes are restored only when the editor hands out its lines; the caret is restored
    // either way.
    if (const auto lines = editor.private_lines())
        lines->setAttributesOfLinesInRange(offset, length, attrs);
    editor.SetSelStart(clampToText(editor, oldCaretPos));
}

void UndoableTextEdit::keepCaretInText(ICodeEditor& editor) {
    editor.SetSelStart(clampToText(editor, editor.CaretPos()));
}
