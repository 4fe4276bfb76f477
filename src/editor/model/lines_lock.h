#pragma once

#include <memory>
#include <mutex>

class ICodeEditor;
class LineManager;

// A scoped lock over one editor's line list: made at the start of a scope, it enters the line
// manager's re-entrant critical section (creating it on first use) and leaves it when the scope
// ends. A thread that has to wait for another gives up the run baton while it waits, so the
// holder can reach the end of its scope.
class LinesLock {
public:
    // Locks the line list of the editor (through its private_lines).
    explicit LinesLock(ICodeEditor& editor);
    explicit LinesLock(std::shared_ptr<LineManager> lineManager);
    ~LinesLock();
    LinesLock(const LinesLock&) = delete;
    LinesLock& operator=(const LinesLock&) = delete;

private:
    void enter();

    // Kept alive while the lock is held, even when the editor has made a new manager since.
    std::shared_ptr<LineManager> mLineMgr;
    // The section entered; left on destruction even if the manager was given a new one since.
    std::shared_ptr<std::recursive_mutex> mEntered;
};
