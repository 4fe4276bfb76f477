#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/zorvik_application.h"
#include "platform/system.h"
#include "store/debug_tools.h"

namespace controls {
class clsSystemTray;
}

// The application object: one per process, made by main with the build's version data.
class App : public platform_qt::ZorvikApplication {
public:
    App(int& argc, char** argv, const DebugTools::AppVersionData& version);
    ~App() override;

    // Runs the open event from the event loop, the loop until a quit, then closes the windows
    // and runs the close event. The process's exit status.
    int Run();

    // Start-up: analytics, tray icon, preferences, settings, then the first window.
    void Event_Open();
    // Shut-down: removes the tray icon, stores the settings, writes the preferences file,
    // closes the database and sends the close hit.
    void Event_Close();

    // Whether Shift is held at start-up; tests replace it.
    std::function<bool()> shiftHeld;
    // Whether the desktop can show a tray icon; tests replace it.
    std::function<bool()> trayAvailable;

    controls::clsSystemTray* TrayIcon() const { return tray_.get(); }

    // The three-line report of an escaped exception, each line ended by the platform's line
    // end: "UnhandledException", the exception's full class name, its (empty) call stack.
    static std::string UnhandledExceptionReport(const std::string& className);

protected:
    bool UnhandledException(std::exception_ptr error) override;

private:
    std::unique_ptr<platform::NamedMutex> zMutex_;
    std::unique_ptr<controls::clsSystemTray> tray_;
};
