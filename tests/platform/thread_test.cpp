#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/run_baton.h"

namespace {

using platform::RunBaton;
using platform::Thread;

// Each step appends a run of its own id; under the baton no other thread may slip a value
// into the middle of a step.
TEST(CooperativeThread, StepsOfTwoThreadsNeverInterleave) {
    std::vector<int> log;
    std::mutex logMutex;  // only to keep the checker honest; the baton is what is tested
    auto body = [&](int id) {
        for (int step = 0; step < 200; ++step) {
            for (int i = 0; i < 5; ++i) {
                std::lock_guard lock(logMutex);
                log.push_back(id);
            }
            Thread::Yield();
        }
    };
    Thread a([&] { body(1); });
    Thread b([&] { body(2); });
    {
        // Both must be queued before either runs, or the first could finish alone.
        platform::BatonHold hold;
        a.Run();
        b.Run();
    }
    while (a.IsRunning() || b.IsRunning()) std::this_thread::yield();

    ASSERT_EQ(log.size(), 2000u);
    for (size_t start = 0; start < log.size(); start += 5)
        for (size_t i = 1; i < 5; ++i) ASSERT_EQ(log[start + i], log[start]) << "at " << start;
    // Yield gives the other thread a turn, so the runs alternate rather than one thread
    // finishing first.
    int switches = 0;
    for (size_t start = 5; start < log.size(); start += 5)
        if (log[start] != log[start - 5]) ++switches;
    EXPECT_GT(switches, 100);
}

TEST(CooperativeThread, WorkerWaitsWhileMainThreadHoldsTheBaton) {
    RunBaton::instance().Acquire();
    std::atomic<bool> ran{false};
    Thread worker([&] { ran = true; });
    worker.Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ran);
    Thread::Yield();  // main thread yields: the worker gets its turn
    while (worker.IsRunning()) Thread::Yield();
    EXPECT_TRUE(ran);
    RunBaton::instance().Release();
}

TEST(CooperativeThread, KilledThreadEndsQuietlyAtItsNextYield) {
    RunBaton::instance().Acquire();
    std::atomic<int> passes{0};
    std::atomic<bool> cleanedUp{false};
    Thread worker([&] {
        struct Guard {
            std::atomic<bool>& flag;
            ~Guard() { flag = true; }
        } guard{cleanedUp};
        while (true) {
            ++passes;
            Thread::Yield();
        }
    });
    worker.Run();
    for (int i = 0; i < 10; ++i) Thread::Yield();
    worker.Kill();  // returns only once the thread has ended
    EXPECT_EQ(worker.State(), Thread::ThreadState::NotRunning);
    EXPECT_TRUE(cleanedUp);
    int after = passes;
    for (int i = 0; i < 5; ++i) Thread::Yield();
    EXPECT_EQ(passes, after);
    EXPECT_TRUE(RunBaton::instance().HeldByCurrentThread());

    // A killed thread can run again.
    worker.Run();
    Thread::Yield();
    EXPECT_GT(passes, after);
    worker.Kill();
    RunBaton::instance().Release();
}

TEST(CooperativeThread, EachYieldGivesAWaitingWorkerExactlyOneTurn) {
    RunBaton::instance().Acquire();
    std::atomic<int> passes{0};
    Thread worker([&] {
        while (true) {
            ++passes;
            Thread::Yield();
        }
    });
    worker.Run();
    Thread::Yield();  // the worker's first pass
    for (int burst = 0; burst < 20; ++burst) {
        const int before = passes;
        for (int i = 0; i < 50; ++i) Thread::Yield();
        ASSERT_EQ(passes - before, 50) << "burst " << burst;
    }
    worker.Kill();
    RunBaton::instance().Release();
}

// A yield with nobody waiting keeps the baton without a handoff; a thread that asks for it
// afterwards is seen at once and runs at the next yield.
TEST(CooperativeThread, AYieldWithNobodyWaitingKeepsTheBatonAndALaterWaiterStillGetsItsTurn) {
    RunBaton& baton = RunBaton::instance();
    baton.Acquire();
    for (int i = 0; i < 1000; ++i) Thread::Yield();
    EXPECT_TRUE(baton.HeldByCurrentThread());
    EXPECT_FALSE(baton.HasWaiters());
    std::atomic<bool> ran{false};
    std::thread asker([&] {
        baton.Acquire();
        ran = true;
        baton.Release();
    });
    for (int i = 0; i < 2000 && !baton.HasWaiters(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(baton.HasWaiters());
    EXPECT_FALSE(ran);
    Thread::Yield();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(baton.HeldByCurrentThread());
    EXPECT_FALSE(baton.HasWaiters());
    baton.Release();
    EXPECT_FALSE(baton.HeldByCurrentThread());
    asker.join();
}

// A thread the system cannot start must not keep its place in the queue.
class UnstartableThread : public Thread {
protected:
    std::thread StartNativeThread(std::function<void()>) override {
        throw std::system_error(EAGAIN, std::generic_category(), "no thread left");
    }
};

TEST(CooperativeThread, AThreadThatCannotStartGivesItsTurnBack) {
    RunBaton::instance().Acquire();
    {
        UnstartableThread broken;
        EXPECT_THROW(broken.Run(), std::system_error);
        EXPECT_FALSE(broken.IsRunning());
    }
    ASSERT_FALSE(RunBaton::instance().HasWaiters()) << "the failed start still holds a ticket";
    // Also when others queued behind it.
    std::atomic<int> ran{0};
    Thread first([&] { ++ran; });
    first.Run();
    {
        UnstartableThread broken;
        EXPECT_THROW(broken.Run(), std::system_error);
    }
    Thread second([&] { ++ran; });
    second.Run();
    RunBaton::instance().Release();
    for (int i = 0; i < 400 && ran < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ran, 2);
}

TEST(CooperativeThread, TakingTheBatonTwiceIsAnErrorNotADeadlock) {
    RunBaton::instance().Acquire();
    EXPECT_THROW(RunBaton::instance().Acquire(), std::logic_error);
    EXPECT_TRUE(RunBaton::instance().HeldByCurrentThread());
    EXPECT_FALSE(RunBaton::instance().HasWaiters()) << "the refused call kept a ticket";
    {
        platform::BatonHold nested;  // the way to make sure of the baton
    }
    EXPECT_TRUE(RunBaton::instance().HeldByCurrentThread());
    RunBaton::instance().Release();
}

// Counts the system threads it starts.
class CountingThread : public Thread {
public:
    using Thread::Thread;
    int started = 0;

protected:
    std::thread StartNativeThread(std::function<void()> entry) override {
        ++started;
        return Thread::StartNativeThread(std::move(entry));
    }
};

TEST(CooperativeThread, RunsAfterTheFirstReuseItsSystemThreadAlsoAfterAKill) {
    std::atomic<int> runs{0};
    std::atomic<bool> loop{false};
    std::vector<std::thread::id> ids;
    CountingThread worker([&] {
        ids.push_back(std::this_thread::get_id());
        ++runs;
        while (loop) Thread::Yield();
    });
    for (int i = 0; i < 3; ++i) {
        worker.Run();
        while (worker.IsRunning()) std::this_thread::yield();
    }
    RunBaton::instance().Acquire();
    loop = true;
    worker.Run();
    Thread::Yield();
    worker.Kill();
    loop = false;
    worker.Run();
    RunBaton::instance().Release();
    while (worker.IsRunning()) std::this_thread::yield();

    EXPECT_EQ(runs, 5);
    EXPECT_EQ(worker.started, 1);
    ASSERT_EQ(ids.size(), 5u);
    for (const auto& id : ids) EXPECT_EQ(id, ids.front());
    EXPECT_NE(ids.front(), std::this_thread::get_id());
}

TEST(CooperativeThread, CurrentNamesTheWorkerAndIsNullOnTheMainThread) {
    Thread* seen = reinterpret_cast<Thread*>(1);
    Thread worker([&] { seen = Thread::Current(); });
    worker.SetPriority(10);
    worker.Run();
    while (worker.IsRunning()) std::this_thread::yield();
    EXPECT_EQ(seen, &worker);
    EXPECT_EQ(Thread::Current(), nullptr);
    EXPECT_EQ(worker.Priority(), 10);
}

}  // namespace
