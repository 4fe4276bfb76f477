/*
 * Gives the program timers and posted functions through Qt: each timer wraps a QTimer that calls
 * its action on timeout, and posted functions are queued to the application object and run later
 * on its thread.
 */
#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace platform_qt {

namespace {

class QtTimer : public platform::Timer {
public:
    explicit QtTimer(std::function<void()> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { action_(); });
    }
    void Start(int periodMs, Mode mode) override {
        // Stopping first lets a call restart a running timer with a new period or mode.
        timer_.stop();
        if (mode == Mode::Off) return;
        timer_.setSingleShot(mode == Mode::Single);
        // A negative period runs as zero.
        timer_.start(periodMs < 0 ? 0 : periodMs);
    }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    std::function<void()> action_;
    QTimer timer_;
};

}  // namespace

std::unique_ptr<platform::Timer> QtEventLoop::CreateTimer(std::function<void()> action) {
    return std::make_unique<QtTimer>(std::move(action));
}

void QtEventLoop::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

bool QtEventLoop::IsMainThread() const {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace platform_qt
