/*
 * Replays a replacement in both directions through the editor's verbatim replace, taking each
 * length to cut from the stored text that the other direction inserted, as counted by
 * CharacterCount.
 */
#include "editor/model/undoable_replace.h"

#include "editor/model/code_editor_globals.h"

UndoableReplace::UndoableReplace(const std::shared_ptr<ICodeEditor>& editor, std::int64_t at,
                                 std::int64_t replaced, std::string oldText, std::string newText,
                                 LineAttributesList lineAttributes, std::int64_t caret,
                                 std::int64_t eventID)
    : UndoableTextEdit(editor, at, replaced, std::move(newText), std::move(lineAttributes), caret,
                       eventID),
      originalText(std::move(oldText)) {}

void UndoableReplace::Undo() {
    const auto editor = owner();
    if (!editor) return;
    // Example: "ab" replaced by "xyz" at 5; undo cuts 3 characters at 5 and puts "ab" back, and
    // redo cuts 2 and puts "xyz" back.
    const std::int64_t insertedLength = CodeEditorGlobals::CharacterCount(text);
    editor->private_replaceVerbatim(offset, insertedLength, originalText);
    restoreLinesAndCaret(*editor);
}

void UndoableReplace::Redo() {
    const auto editor = owner();
    if (!editor) return;
    const std::int64_t replacedLength = CodeEditorGlobals::CharacterCount(originalText);
    editor->private_replaceVerbatim(offset, replacedLength, text);
    keepCaretInText(*editor);
}
