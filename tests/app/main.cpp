#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "support/stamp_workers.h"

int main(int argc, char** argv) {
    // Test listing at build time runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    DebugTools::AppVersionData beta = DebugTools::BuildVersion();
    beta.stageCode = DebugTools::kStageBeta;
    App app(argc, argv, beta);
    // The viewer's editor runs its timers and deferred work on the toolkit's loop.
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
