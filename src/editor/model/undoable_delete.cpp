/*
 * Replays a deletion: Undo reinserts the stored text at its offset, and Redo removes as many
 * characters as that text holds.
 */
#include "editor/model/undoable_delete.h"

#include "editor/model/code_editor_globals.h"

void UndoableDelete::Undo() {
    const auto editor = owner();
    if (!editor) return;
    editor->private_replaceVerbatim(offset, 0, text);
    restoreLinesAndCaret(*editor);
}

void UndoableDelete::Redo() {
    const auto editor = owner();
    if (!editor) return;
    editor->private_remove(offset, CodeEditorGlobals::CharacterCount(text), true);
    keepCaretInText(*editor);
}
