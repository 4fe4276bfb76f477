#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/model/undoable_action.h"

// The editor's undo history: two stacks of records, undone and redone one group at a time (the
// top records that share the top record's event id; id 0 groups nothing), and a count of how
// far the text has moved from its last saved state. Runs on the main thread under the
// editor's LinesLock; it has no lock of its own.
class UndoManager {
public:
    UndoManager() = default;

    // Records a new change and drops what could be redone. Refused while a record runs, while
    // disabled, and for nullptr.
    void Push(std::shared_ptr<UndoableAction> action);
    void Undo();
    void Redo();
    void Undo(std::int64_t id);
    void Redo(std::int64_t id);
    // Empties the history; the text counts as saved.
    void Reset();
    // The text as it is now counts as saved.
    void ResetDirtyFlag();
    // True whenever the text differs from the saved one.
    bool IsDirty() const;
    bool IsUndoing() const { return undoing; }

    bool CanUndo() const { return mEnabled && !UndoStack.empty(); }
    bool CanRedo() const { return mEnabled && !RedoStack.empty(); }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    // Asks the application to re-evaluate which menu items are enabled; set by the editor.
    std::function<void()> RefreshMenus;

protected:
    void addActionToRedoStack(std::shared_ptr<UndoableAction> action);
    void addActionToUndoStack(std::shared_ptr<UndoableAction> action);

    bool mEnabled = true;
    std::vector<std::shared_ptr<UndoableAction>> RedoStack;
    bool undoing = false;
    std::vector<std::shared_ptr<UndoableAction>> UndoStack;
    // Records put on the undo stack minus records put on the redo stack since the last save.
    std::int64_t undoStackIndex = 0;

private:
    void refreshMenus();
    // Moves one group between the stacks, running each record's Undo (or Redo).
    void replay(std::int64_t id, bool undo);

    // The saved state can no longer be reached through the history: it was on the redo stack
    // when a new change dropped it, or a change went unrecorded while disabled.
    bool mSavedStateLost = false;
};
