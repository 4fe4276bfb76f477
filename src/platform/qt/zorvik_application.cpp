#include "platform/qt/zorvik_application.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/run_baton.h"

namespace platform_qt {

ZorvikApplication::ZorvikApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The loop is about to wait: let the workers run meanwhile, nested loops included.
    connect(
        QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
        [] { platform::RunBaton::instance().Release(); }, Qt::DirectConnection);
}

ZorvikApplication::~ZorvikApplication() {
    platform::RunBaton::instance().Release();
}

bool ZorvikApplication::notify(QObject* receiver, QEvent* event) {
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);

    platform::RunBaton& baton = platform::RunBaton::instance();
    ++deliveryDepth_;
    if (!baton.HeldByCurrentThread()) baton.Acquire();
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (const platform::QuitRequested&) {
        // The quit is already queued; the handler just stops here.
    } catch (...) {
        if (!UnhandledException(std::current_exception())) {
            --deliveryDepth_;
            throw;
        }
    }
    if (--deliveryDepth_ == 0) baton.Release();
    return result;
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
