#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/i_code_editor.h"
#include "editor/model/text_line_attributes.h"
#include "editor/model/undoable_action.h"

// A replacement or insertion (originalText replaced by text), replayed through the editor's own
// change path. The editor is held weakly: a record whose editor is gone does nothing.
class UndoableReplace : public UndoableAction {
public:
    UndoableReplace(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset,
                    std::int64_t length, std::string originalText, std::string text,
                    LineAttributesList attrs, std::int64_t oldCaretPos, std::int64_t eventID);

    std::int64_t EventID() const override { return EventDesc; }
    void SetEventID(std::int64_t id) override { EventDesc = id; }
    // Puts the original text back, gives the lines their attributes back, restores the caret.
    void Undo() override;
    // Replaces the original text by the new one again.
    void Redo() override;

    std::shared_ptr<ICodeEditor> owner() const { return Reference.lock(); }

    LineAttributesList attrs;
    std::int64_t EventDesc = 0;
    std::int64_t length = 0;
    std::int64_t offset = 0;
    std::int64_t oldCaretPos = 0;
    std::string originalText;
    std::weak_ptr<ICodeEditor> Reference;
    std::string text;
};
