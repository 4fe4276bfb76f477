#pragma once

#include <cstdint>

// One recorded change that can be reversed and repeated; EventID ties the records of one user
// action together.
class UndoableAction {
public:
    virtual ~UndoableAction() = default;
    virtual std::int64_t EventID() const = 0;
    virtual void SetEventID(std::int64_t id) = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
};
