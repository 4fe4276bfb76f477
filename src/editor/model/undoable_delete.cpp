#include "editor/model/undoable_delete.h"

#include <algorithm>

#include "editor/model/code_editor_globals.h"
#include "editor/model/line_manager.h"

namespace {

std::int64_t clampToText(ICodeEditor& editor, std::int64_t offset) {
    return std::min(editor.TextLength(), std::max<std::int64_t>(0, offset));
}

}  // namespace

UndoableDelete::UndoableDelete(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset_,
                               std::int64_t length_, std::string text_, LineAttributesList attrs_,
                               std::int64_t oldCaretPos_, std::int64_t eventID)
    : attrs(std::move(attrs_)),
      length(length_),
      offset(offset_),
      oldCaretPos(oldCaretPos_),
      Reference(editor),
      text(std::move(text_)) {
    SetEventID(eventID);
}

void UndoableDelete::Undo() {
    const auto editor = owner();
    if (!editor) return;
    editor->Insert(offset, text);
    if (const auto lines = editor->private_lines())
        lines->setAttributesOfLinesInRange(offset, length, attrs);
    editor->SetSelStart(clampToText(*editor, oldCaretPos));
}

void UndoableDelete::Redo() {
    const auto editor = owner();
    if (!editor) return;
    editor->private_remove(offset, CodeEditorGlobals::CharacterCount(text), true);
    editor->SetSelStart(clampToText(*editor, editor->CaretPos()));
}
