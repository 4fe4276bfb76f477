#include "editor/model/undoable_replace.h"

#include <algorithm>

#include "editor/model/code_editor_globals.h"
#include "editor/model/line_manager.h"

namespace {

std::int64_t clampToText(ICodeEditor& editor, std::int64_t offset) {
    return std::min(editor.TextLength(), std::max<std::int64_t>(0, offset));
}

}  // namespace

UndoableReplace::UndoableReplace(const std::shared_ptr<ICodeEditor>& editor, std::int64_t at,
                                 std::int64_t replaced, std::string oldText, std::string newText,
                                 LineAttributesList lineAttributes, std::int64_t caret,
                                 std::int64_t eventID)
    : attrs(std::move(lineAttributes)),
      length(replaced),
      offset(at),
      oldCaretPos(caret),
      originalText(std::move(oldText)),
      Reference(editor),
      text(std::move(newText)) {
    SetEventID(eventID);
}

void UndoableReplace::Undo() {
    const auto editor = owner();
    if (!editor) return;
    const std::int64_t insertedLength = CodeEditorGlobals::CharacterCount(text);
    editor->private_replace(offset, insertedLength, originalText, true, -1, false, false);
    if (const auto lines = editor->private_lines())
        lines->setAttributesOfLinesInRange(offset, length, attrs);
    editor->SetSelStart(clampToText(*editor, oldCaretPos));
}

void UndoableReplace::Redo() {
    const auto editor = owner();
    if (!editor) return;
    const std::int64_t replacedLength = CodeEditorGlobals::CharacterCount(originalText);
    editor->private_replace(offset, replacedLength, text, true, -1, false, false);
    editor->SetSelStart(clampToText(*editor, editor->CaretPos()));
}
