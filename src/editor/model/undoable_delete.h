#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/i_code_editor.h"
#include "editor/model/text_line_attributes.h"
#include "editor/model/undoable_action.h"

// A deletion, replayed through the editor's own change path. The editor is held weakly: a
// record whose editor is gone does nothing.
class UndoableDelete : public UndoableAction {
public:
    UndoableDelete(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset,
                   std::int64_t length, std::string text, LineAttributesList attrs,
                   std::int64_t oldCaretPos, std::int64_t eventID);

    std::int64_t EventID() const override { return EventDesc; }
    void SetEventID(std::int64_t id) override { EventDesc = id; }
    // Inserts the text again, gives the lines their attributes back, restores the caret.
    void Undo() override;
    // Removes the text again.
    void Redo() override;

    std::shared_ptr<ICodeEditor> owner() const { return Reference.lock(); }

    LineAttributesList attrs;
    std::int64_t EventDesc = 0;
    std::int64_t length = 0;
    std::int64_t offset = 0;
    std::int64_t oldCaretPos = 0;
    std::weak_ptr<ICodeEditor> Reference;
    std::string text;
};
