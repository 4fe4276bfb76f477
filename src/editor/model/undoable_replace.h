#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/undoable_text_edit.h"

// A replacement or insertion (originalText replaced by text), replayed through the editor's own
// change path, without line-end conversion.
class UndoableReplace : public UndoableTextEdit {
public:
    UndoableReplace(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset,
                    std::int64_t length, std::string originalText, std::string text,
                    LineAttributesList attrs, std::int64_t oldCaretPos, std::int64_t eventID);

    // Puts the original text back, gives the lines their attributes back, restores the caret.
    void Undo() override;
    // Replaces the original text by the new one again.
    void Redo() override;

    std::string originalText;
};
