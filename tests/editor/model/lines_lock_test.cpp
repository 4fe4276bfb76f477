/*
 * Tests LinesLock, a scope guard over the recursive mutex that an editor's LineManager holds as
 * linesLock. The tests check that it nests on one thread, makes another thread wait until the
 * outermost scope ends, and releases the very mutex it entered even after the editor drops it.
 * They also check that it throws logic_error when the editor has no line manager.
 */
#include "editor/model/lines_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "editor/model/gap_buffer.h"
#include "editor/model/i_code_editor.h"
#include "editor/model/line_manager.h"
#include "platform/run_baton.h"
#include "platform/thread.h"

namespace {

// Only the line list matters to a LinesLock.
class LinesOnlyEditor : public ICodeEditor {
public:
    // Creates the line manager on first use and counts each request, so a test can see how often a
    // LinesLock asked for it.
    std::shared_ptr<LineManager> private_lines() override {
        if (!lines) lines = std::make_shared<LineManager>(std::make_shared<GapBuffer>(), 4);
        ++requests;
        return lines;
    }
    // The other overrides do nothing, because only private_lines is used here.
    void Insert(std::int64_t, const std::string&) override {}
    void private_replace(std::int64_t, std::int64_t, const std::string&, bool, std::int64_t, bool,
                         bool) override {}
    void private_remove(std::int64_t, std::int64_t, bool) override {}
    void private_replaceVerbatim(std::int64_t, std::int64_t, const std::string&) override {}
    std::int64_t TextLength() override { return 0; }
    std::int64_t CaretPos() override { return 0; }
    void SetSelStart(std::int64_t) override {}

    std::shared_ptr<LineManager> lines;
    int requests = 0;
};

class NoLinesEditor : public LinesOnlyEditor {
public:
    // Returning null is what makes the LinesLock constructor throw.
    std::shared_ptr<LineManager> private_lines() override { return nullptr; }
};

TEST(LinesLock, NestsOnOneThreadAndMakesAnotherThreadWaitForTheOuterScope) {
    platform::RunBaton::instance().Acquire();
    LinesOnlyEditor editor;
    std::atomic<bool> workerHasLock{false};
    platform::Thread worker([&] {
        LinesLock lock(editor);
        workerHasLock = true;
    });
    {
        LinesLock outer(editor);
        ASSERT_NE(editor.lines->linesLock, nullptr);
        // The outer lock asked the editor for its lines exactly once.
        EXPECT_EQ(editor.requests, 1);
        {
            LinesLock inner(editor);  // the same thread enters again
            // The worker starts while both scopes are open; the yields and the 20 ms sleep give it
            // time to try the lock.
            worker.Run();
            for (int i = 0; i < 5; ++i) platform::Thread::Yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The worker must still be waiting while the same thread holds the lock twice.
            EXPECT_FALSE(workerHasLock);
        }
        for (int i = 0; i < 5; ++i) platform::Thread::Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(workerHasLock) << "free only when the outer scope ends";
    }
    while (worker.IsRunning()) platform::Thread::Yield();
    EXPECT_TRUE(workerHasLock);
    platform::RunBaton::instance().Release();
}

TEST(LinesLock, LeavesTheSectionItEnteredAfterTheEditorDroppedIt) {
    LinesOnlyEditor editor;
    std::shared_ptr<std::recursive_mutex> entered;
    {
        LinesLock lock(editor);
        // Keeps the mutex alive, since both the section and the line manager are reset below while
        // the lock is held.
        entered = editor.lines->linesLock;
        // The editor drops the section and then its line manager while the scope is open.
        editor.lines->linesLock.reset();
        editor.lines.reset();
    }
    std::atomic<bool> free{false};
    // The test must use another thread, because try_lock on a recursive mutex always succeeds on
    // the thread that owns it; success here shows the scope really left the section.
    std::thread other([&] {
        free = entered->try_lock();
        if (free) entered->unlock();
    });
    other.join();
    EXPECT_TRUE(free);
}

TEST(LinesLock, AnEditorWithoutLinesFailsBeforeEnteringAnything) {
    NoLinesEditor editor;
    // The constructor throws before entering any mutex.
    EXPECT_THROW(LinesLock lock(editor), std::logic_error);
}

}  // namespace
