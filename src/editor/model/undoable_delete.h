#pragma once

#include "editor/model/undoable_text_edit.h"

// A deletion of text, replayed through the editor's change path without line-end conversion.
class UndoableDelete : public UndoableTextEdit {
public:
    using UndoableTextEdit::UndoableTextEdit;

    // Inserts the text again, gives the lines their attributes back, restores the caret.
    void Undo() override;
    // Removes the text again.
    void Redo() override;
};
