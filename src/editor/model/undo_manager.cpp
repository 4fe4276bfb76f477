/*
 * Moves change records between the undo and redo stacks and keeps undoStackIndex, the net number
 * of records moved onto the undo stack since the last save; the text is dirty while that number is
 * nonzero or the saved state was lost. Push and replay change the stacks through the two add
 * helpers, which keep the number in step.
 */
#include "editor/model/undo_manager.h"

#include "platform/thread.h"

void UndoManager::Push(std::shared_ptr<UndoableAction> action) {
    if (undoing || !action) return;
    if (!mEnabled) {
        // The text changes without a record, so it can no longer be walked back to the save.
        mSavedStateLost = true;
        return;
    }
    // Below the save point the saved state lies on the redo stack, which is dropped now.
    if (undoStackIndex < 0) mSavedStateLost = true;
    addActionToUndoStack(std::move(action));
    RedoStack.clear();
    refreshMenus();
}

void UndoManager::Undo() {
    if (!CanUndo()) return;
    Undo(UndoStack.back()->EventID());
}

void UndoManager::Redo() {
    if (!CanRedo()) return;
    Redo(RedoStack.back()->EventID());
}

void UndoManager::Undo(std::int64_t id) {
    replay(id, true);
}

void UndoManager::Redo(std::int64_t id) {
    replay(id, false);
}

void UndoManager::replay(std::int64_t id, bool undo) {
    auto& from = undo ? UndoStack : RedoStack;
    auto canGo = [&] { return undo ? CanUndo() : CanRedo(); };
    if (!canGo()) return;
    bool handled = false;
    // Each pass moves the top record only if it carries the requested id, and the loop repeats
    // while records match, so a whole group moves; id 0 stops after one record, and an id not on
    // top moves nothing.
    do {
        undoing = true;
        handled = false;
        try {
            if (from.back()->EventID() == id) {
                std::shared_ptr<UndoableAction> action = from.back();
                from.pop_back();
                if (undo) {
                    addActionToRedoStack(action);
                    action->Undo();
                } else {
                    addActionToUndoStack(action);
                    action->Redo();
                }
                handled = true;
            }
        } catch (...) {
            // Never left in the undoing state: later changes must be recorded again.
            undoing = false;
            refreshMenus();
            throw;
        }
        undoing = false;
        platform::Thread::Yield();
    } while (id != 0 && handled && canGo());
    refreshMenus();
}

void UndoManager::Reset() {
    UndoStack.clear();
    RedoStack.clear();
    undoStackIndex = 0;
    mSavedStateLost = false;
    undoing = false;
    refreshMenus();
}

void UndoManager::ResetDirtyFlag() {
    undoStackIndex = 0;
    mSavedStateLost = false;
}

bool UndoManager::IsDirty() const {
    return undoStackIndex != 0 || mSavedStateLost;
}

void UndoManager::addActionToRedoStack(std::shared_ptr<UndoableAction> action) {
    RedoStack.push_back(std::move(action));
    --undoStackIndex;
}

void UndoManager::addActionToUndoStack(std::shared_ptr<UndoableAction> action) {
    UndoStack.push_back(std::move(action));
    ++undoStackIndex;
}

void UndoManager::refreshMenus() {
    if (RefreshMenus) RefreshMenus();
}
