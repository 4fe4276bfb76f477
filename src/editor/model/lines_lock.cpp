#include "editor/model/lines_lock.h"

#include <stdexcept>

#include "editor/model/i_code_editor.h"
#include "editor/model/line_manager.h"
#include "platform/run_baton.h"

namespace {

// Guards the creation of a manager's lock, so two threads never make two.
std::mutex creationMutex;

std::shared_ptr<LineManager> requireManager(std::shared_ptr<LineManager> lineManager) {
    if (!lineManager) throw std::logic_error("LinesLock: the editor has no line manager.");
    return lineManager;
}

}  // namespace

LinesLock::LinesLock(ICodeEditor& editor) : mLineMgr(requireManager(editor.private_lines())) {
    enter();
}

LinesLock::LinesLock(std::shared_ptr<LineManager> lineManager)
    : mLineMgr(requireManager(std::move(lineManager))) {
    enter();
}

void LinesLock::enter() {
    std::shared_ptr<std::recursive_mutex> section;
    {
        std::lock_guard guard(creationMutex);
        if (!mLineMgr->linesLock) mLineMgr->linesLock = std::make_shared<std::recursive_mutex>();
        section = mLineMgr->linesLock;
    }
    if (!section->try_lock()) {
        // Another thread holds it; it needs the baton to get to the end of its scope.
        platform::BatonRelease release;
        section->lock();
    }
    mEntered = std::move(section);
}

LinesLock::~LinesLock() {
    if (mEntered) mEntered->unlock();
}
