#include "platform/qt/zorvik_application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>

#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/qt/modal_stacking.h"
#include "platform/run_baton.h"

namespace platform_qt {

namespace {

void holdBaton() {
    platform::RunBaton& baton = platform::RunBaton::instance();
    if (!baton.HeldByCurrentThread()) baton.Acquire();
}

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};

// Read end and write end; made once and kept, so a late signal never writes to a closed one.
int signalPipe[2] = {-1, -1};
struct sigaction formerActions[std::size(kTerminationSignals)];

void drainSignalPipe() {
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

volatile sig_atomic_t lateExitStatus = 0;

extern "C" void onLateTerminationSignal(int) {
    ::_exit(lateExitStatus);
}

extern "C" void onTerminationSignal(int) {
    // Only async-signal-safe calls here.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

ZorvikApplication::ZorvikApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Start-up is program code too: a worker started now waits for the loop to wait.
    holdBaton();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    // The loop is about to wait: let the workers run meanwhile, nested loops included.
    connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
        [] { platform::RunBaton::instance().Release(); }, Qt::DirectConnection);
    // Not every dispatcher says when it wakes; where it does, take the baton back at once.
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, holdBaton, Qt::DirectConnection);
}

// The baton stays with the main thread: teardown and what follows are program code too.
ZorvikApplication::~ZorvikApplication() = default;

int ZorvikApplication::exec() {
    const int status = QApplication::exec();
    holdBaton();
    return status;
}

bool ZorvikApplication::notify(QObject* receiver, QEvent* event) {
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);

    // The loop may have waited without the baton; the handler needs it.
    holdBaton();
    // However the delivery ends, the outermost one gives waiting workers their turn.
    struct Delivery {
        explicit Delivery(int& counter) : depth(++counter) {}
        ~Delivery() {
            if (--depth == 0) platform::RunBaton::instance().LetWaitersRun();
        }
        int& depth;
    } delivery(deliveryDepth_);
    // A modal window shown while a topmost one is open goes above it, not out of sight.
    if (event->type() == QEvent::Show && receiver->isWidgetType())
        KeepAboveTopmost(*static_cast<QWidget*>(receiver));
    try {
        return QApplication::notify(receiver, event);
    } catch (const platform::QuitRequested&) {
        // The quit is already queued; the handler just stops here.
    } catch (...) {
        if (!UnhandledException(std::current_exception())) throw;
    }
    return false;
}

bool ZorvikApplication::UnhandledException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        platform::DebugOutput(std::string("Unhandled exception: ") + e.what());
    } catch (...) {
        platform::DebugOutput("Unhandled exception of an unknown kind");
    }
    return true;
}

TerminationSignals::TerminationSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot watch for signals");
    // A signal that came after the last watch ended belongs to no run of this one.
    drainSignalPipe();
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        drainSignalPipe();
        quit_();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
        ::sigaction(kTerminationSignals[i], &action, &formerActions[i]);
}

void TerminationSignals::EndProcessFromNowOn(int status) {
    lateExitStatus = status;
    struct sigaction action {};
    action.sa_handler = onLateTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kTerminationSignals) ::sigaction(signal, &action, nullptr);
    restore_ = false;
}

TerminationSignals::~TerminationSignals() {
    if (!restore_) return;
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
        ::sigaction(kTerminationSignals[i], &formerActions[i], nullptr);
}

}  // namespace platform_qt
