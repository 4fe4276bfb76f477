// The main of the test programs that open the program's windows.
#include <gtest/gtest.h>

#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "support/stamp_workers.h"

int main(int argc, char** argv) {
    // Test listing at build time runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform_qt::ZorvikApplication app(argc, argv);
    // The editors run their timers and deferred work on the toolkit's loop.
    platform_qt::QtEventLoop eventLoop;
    platform::setEventLoop(&eventLoop);
    // The windows draw their pictures through the toolkit.
    platform_qt::QtGraphicsSystem graphics;
    platform::setGraphicsSystem(&graphics);
    const int status = RUN_ALL_TESTS();
    platform::setGraphicsSystem(nullptr);
    platform::setEventLoop(nullptr);
    return testing_support::EndTestProgram(status);
}
