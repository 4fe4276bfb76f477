#include "platform/qt/zorvik_application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/qt/qt_event_loop.h"
#include "platform/run_baton.h"
#include "platform/thread.h"

namespace {

using platform::Thread;

struct StepLog {
    std::mutex mutex;
    std::vector<int> values;
    void Step(int id, int length) {
        for (int i = 0; i < length; ++i) {
            std::lock_guard lock(mutex);
            values.push_back(id);
        }
    }
    // Every step of every writer stayed whole.
    bool StepsWhole(int length) {
        for (size_t start = 0; start + length <= values.size(); start += length)
            for (int i = 1; i < length; ++i)
                if (values[start + i] != values[start]) return false;
        return values.size() % length == 0;
    }
};

// A worker and a 1 ms timer with a nested loop inside share a log; the baton must keep each
// step of either whole, and the worker must still get turns while the loop waits.
TEST(ZorvikApplication, MainThreadEventsAndWorkerStepsNeverInterleave) {
    StepLog log;
    std::atomic<bool> stop{false};
    std::atomic<int> workerSteps{0};
    Thread worker([&] {
        while (!stop) {
            log.Step(1, 4);
            ++workerSteps;
            Thread::Yield();
        }
    });
    worker.Run();

    int timerSteps = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        log.Step(2, 4);
        ++timerSteps;
        if (timerSteps % 50 == 0) {
            // A nested loop, as a modal dialog runs one.
            QEventLoop nested;
            QTimer::singleShot(5, &nested, &QEventLoop::quit);
            nested.exec();
            log.Step(2, 4);
        }
    });
    timer.start();
    QEventLoop outer;
    QTimer::singleShot(400, &outer, &QEventLoop::quit);
    outer.exec();
    timer.stop();

    {
        platform::BatonHold hold;
        stop = true;
        worker.Kill();
    }
    EXPECT_TRUE(log.StepsWhole(4));
    EXPECT_GT(timerSteps, 20);
    EXPECT_GT(workerSteps, 20);
}

TEST(QtEventLoop, TimersAndPostsRunOnTheMainThread) {
    platform_qt::QtEventLoop loop;
    std::vector<bool> onMain;
    auto timer = loop.CreateTimer([&] { onMain.push_back(loop.IsMainThread()); });
    timer->Start(0, platform::Timer::Mode::Single);
    std::thread other([&] { loop.Post([&] { onMain.push_back(loop.IsMainThread()); }); });
    other.join();
    QElapsedTimer clock;
    clock.start();
    while (onMain.size() < 2 && clock.elapsed() < 2000) QCoreApplication::processEvents();
    ASSERT_EQ(onMain.size(), 2u);
    EXPECT_TRUE(onMain[0] && onMain[1]);
    EXPECT_FALSE(timer->IsActive());
}

}  // namespace
