#pragma once

#include "platform/qt/zorvik_application.h"
#include "store/debug_tools.h"

// The application object: one per process, made by main with the build's version data.
class App : public platform_qt::ZorvikApplication {
public:
    App(int& argc, char** argv, const DebugTools::AppVersionData& version);
};
