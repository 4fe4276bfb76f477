#include "platform/qt/zorvik_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QWidget>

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

}  // namespace platform_qt
