#include "platform/qt/zorvik_application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/qt/qt_event_loop.h"
#include "platform/run_baton.h"
#include "platform/thread.h"
#include "test_application.h"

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

// Program code on the main thread runs only with the baton: from start-up, after a loop
// returns and at teardown; the baton goes to workers only while a loop waits or yields.
TEST(ZorvikApplication, MainThreadHoldsTheBatonWheneverItRunsProgramCode) {
    platform::RunBaton& baton = platform::RunBaton::instance();
    EXPECT_TRUE(baton.HeldByCurrentThread()) << "before any loop ran";

    std::atomic<bool> ran{false};
    Thread worker([&] { ran = true; });
    worker.Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(ran) << "a worker started outside the loop ran beside the main thread";

    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ran) << "the worker did not run while the loop waited";
    EXPECT_TRUE(baton.HeldByCurrentThread()) << "after a loop returned";

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    platform_qt::ZorvikApplication::exec();
    EXPECT_TRUE(baton.HeldByCurrentThread()) << "after the application's loop returned";
}

class Thrower : public QObject {
public:
    static constexpr QEvent::Type kThrow = QEvent::User;
    bool event(QEvent* event) override {
        if (event->type() == kThrow) throw std::runtime_error("escaped");
        return QObject::event(event);
    }
};

// However a delivery ends, the next one ends like any other: a waiting worker gets its turn.
TEST(ZorvikApplication, ADeliveryThatEndsInAnExceptionLeavesNothingBehind) {
    using testing_support::TestApplication;
    TestApplication& app = TestApplication::Instance();
    Thrower thrower;
    QEvent throwing(Thrower::kThrow);
    app.unhandled = TestApplication::Unhandled::LetThrough;
    EXPECT_THROW(QCoreApplication::sendEvent(&thrower, &throwing), std::runtime_error);
    app.unhandled = TestApplication::Unhandled::FailWhileReporting;
    EXPECT_THROW(QCoreApplication::sendEvent(&thrower, &throwing), std::logic_error);
    app.unhandled = TestApplication::Unhandled::Handle;
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&thrower, &throwing));

    std::atomic<bool> ran{false};
    Thread worker([&] { ran = true; });
    worker.Run();
    QEvent plain(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&thrower, &plain);
    for (int i = 0; i < 200 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ran) << "the worker got no turn when the delivery ended";
    EXPECT_TRUE(platform::RunBaton::instance().HeldByCurrentThread());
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
