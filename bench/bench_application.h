#pragma once

// The application a window benchmark runs in.

#include <QApplication>
#include <string>

#include "platform/debug_output.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"

namespace bench {

// Made once per program: offscreen unless a platform is set, the real graphics, and no log
// lines (the database's would drown the table).
inline QApplication& OffscreenApplication(const char* name) {
    static std::string stored = name;
    static int argc = 1;
    static char* argv[] = {stored.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: torn down among the exit handlers, after Qt's thread storage, it crashed.
    static auto& app = *new platform_qt::ZorvikApplication(argc, argv);
    static platform_qt::QtGraphicsSystem graphics;
    platform::setGraphicsSystem(&graphics);
    platform::setDebugSink([](const std::string&) {});
    return app;
}

}  // namespace bench
