/*
 * Runs every test here with a Qt application and Qt-backed platform services installed as
 * process-wide globals. They are set once before the tests and cleared afterwards in reverse
 * order, while each object still exists.
 */
#include <gtest/gtest.h>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_mouse_settings.h"
#include "platform/qt/zorvik_application.h"
#include "widget_test_support.h"

int main(int argc, char** argv) {
    // Test listing at build time runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Built after InitGoogleTest has taken its own flags out of argv, so Qt sees only the rest.
    platform_qt::ZorvikApplication app(argc, argv);
    platform_qt::QtEventLoop eventLoop;
    platform_qt::QtGraphicsSystem graphics;
    platform_qt::QtClipboard clipboard;
    platform_qt::QtMouseSettings mouseSettings;
    widget_test::FixedPrinterSetup printerSetup;
    platform::setEventLoop(&eventLoop);
    platform::setClipboard(&clipboard);
    platform::setMouseSettings(&mouseSettings);
    platform::setGraphicsSystem(&graphics);
    platform::setScreen(&widget_test::RealScreen());
    platform::setPrinterSetup(&printerSetup);
    const int status = RUN_ALL_TESTS();
    platform::setPrinterSetup(nullptr);
    platform::setScreen(nullptr);
    platform::setGraphicsSystem(nullptr);
    platform::setMouseSettings(nullptr);
    platform::setClipboard(nullptr);
    platform::setEventLoop(nullptr);
    return status;
}
