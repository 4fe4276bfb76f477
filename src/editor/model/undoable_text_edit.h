#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/i_code_editor.h"
#include "editor/model/text_line_attributes.h"
#include "editor/model/undoable_action.h"

// What a deletion and a replacement record alike: the range, the text, the attributes of the
// lines it covered and the caret before it. The editor is held weakly: a record whose editor is
// gone does nothing.
class UndoableTextEdit : public UndoableAction {
public:
    UndoableTextEdit(const std::shared_ptr<ICodeEditor>& editor, std::int64_t offset,
                     std::int64_t length, std::string text, LineAttributesList attrs,
                     std::int64_t oldCaretPos, std::int64_t eventID);

    std::int64_t EventID() const override { return EventDesc; }
    void SetEventID(std::int64_t id) override { EventDesc = id; }

    std::shared_ptr<ICodeEditor> owner() const { return Reference.lock(); }

    LineAttributesList attrs;
    std::int64_t EventDesc = 0;
    std::int64_t length = 0;
    std::int64_t offset = 0;
    std::int64_t oldCaretPos = 0;
    std::weak_ptr<ICodeEditor> Reference;
    std::string text;

protected:
    // After an undo: the lines get their attributes back and the caret its old place.
    void restoreLinesAndCaret(ICodeEditor& editor) const;
    // After a redo: the caret stays where the change path put it, kept inside the text.
    static void keepCaretInText(ICodeEditor& editor);
};
