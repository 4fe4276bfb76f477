#include "app/app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "editor/syntax/load_syntaxes.h"
#include "net/app_analytics.h"
#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "ui/controls/cls_system_tray.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/picture_pixmap.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/menu_bar.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_welcome.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/tools/register_openers.h"

namespace {

constexpr int kSystemLogLevel = 1003;

void showPlainMessage(const std::string& message) {
    platform::MessageBoxRequest request;
    request.message = message;
    platform::dialogs().ShowMessage(request);
}

}  // namespace

App::App(int& argc, char** argv, const DebugTools::AppVersionData& version)
    : platform_qt::ZorvikApplication(argc, argv) {
    DebugTools::SetCurrentAppVersion(version);
    setApplicationName("Zorvik");
    setOrganizationName("Zorvik");
    setApplicationVersion(QString::fromStdString(DebugTools::GetAppVersion()));
    // The application's default bar exists from start-up on.
    mainwindow::EditMenuBar();
    shiftHeld = [] {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    };
    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    mainwindow::RegisterOpeners();
    snippeteditor::RegisterOpeners();
    tools::RegisterOpeners();
}

App::~App() {
    tools::UnregisterOpeners();
    snippeteditor::UnregisterOpeners();
    mainwindow::UnregisterOpeners();
}

int App::Run() {
    bool closing = false;
    // A logout quits as File > Exit does. Once the loop has ended, a signal ends the box the
    // close event waits on (a file it could not write), so that a logout is never held up.
    platform_qt::TerminationSignals termination([&closing] {
        if (closing) {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
            return;
        }
        platform::dialogs().Quit();
    });
    // From the loop, so a quit during start-up unwinds like any other.
    QTimer::singleShot(0, this, [this] { Event_Open(); });
    const int status = exec();
    closing = true;
    // Windows close before the settings are written, so their places reach the file.
    closeAllWindows();
    // Past the loop nothing else catches: what escapes is reported as from an event.
    try {
        Event_Close();
    } catch (...) {
        UnhandledException(std::current_exception());
    }
    // What a quit writes is written: a desktop's second signal during the teardown that
    // follows ends the process as this quit would, never as killed.
    termination.EndProcessFromNowOn(status);
    return status;
}

void App::Event_Open() {
    AppAnalytics::Create();
    setQuitOnLastWindowClosed(false);
    // A second copy starts like the first: the outcome is not used.
    zMutex_ = platform::system().CreateNamedMutex(platform::system().ExecutableName());
    if (zMutex_) zMutex_->TryLock();

    tray_ = std::make_unique<controls::clsSystemTray>();
    const QPixmap logo = controls::ToPixmap(pictures::_x_zorvik_logo20px());
    if (!logo.isNull()) tray_->setIcon(QIcon(logo));
    tray_->setToolTip(QString::fromStdString("Zorvik " + DebugTools::GetAppVersion()));
    // A desktop without a notification area is normal; only a tray that refuses the icon is not.
    mainwindow::trayIconShown = false;
    if (trayAvailable && trayAvailable()) {
        tray_->show();
        mainwindow::trayIconShown = tray_->isVisible();
        if (!mainwindow::trayIconShown)
            showPlainMessage(
                std::string("There was a small problem creating the system tray icon of Zorvik.") +
                std::string(platform::EndOfLine) +
                "Don't worry. This error will not break the main functionality of Zorvik.");
    }

    // The profile gets the shipped syntax definitions it lacks, as an installer would.
    modExtra::InstallShippedSyntaxes();

    VellEasyPrefs::InitPrefFile();
    modSetari::LoadSettings();

    const std::string& location = modSetari::Setari.LocatieDB;
    if ((shiftHeld && shiftHeld()) || location.empty()) {
        mainwindow::winWelcome::Instance();
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(location), error)) {
        modBazaDeDate::DBInit();
        mainwindow::winMain::Instance();
        return;
    }
    showPlainMessage(
        "The database file couldn't be found at the previous set location. Press OK and select "
        "a new location.");
    mainwindow::winWelcome::Instance();
}

void App::Event_Close() {
    if (tray_) {
        tray_->hide();
        tray_.reset();
    }
    mainwindow::trayIconShown = false;
    modSetari::StoreSettings(DebugTools::CurrentAppVersion().stageCode == DebugTools::kStageFinal);
    // The close hit goes out after the write: its client id must be in the file already.
    LogToAnalytics::KeepClientID();
    VellEasyPrefs::WritePrefFile();
    modBazaDeDate::DBClose();
    AppAnalytics::AppClose();
}

std::string App::UnhandledExceptionReport(const std::string& className) {
    const std::string end(platform::EndOfLine);
    // The C++ runtime gives no call stack for an exception: its line stays empty.
    return "UnhandledException" + end + className + end + end;
}

bool App::UnhandledException(std::exception_ptr error) {
    if (!error) return false;
    const std::string className = AppAnalytics::ExceptionClassName(error);
    const std::string report = UnhandledExceptionReport(className);
    platform::DebugOutput(report);
    platform::SystemLog(kSystemLogLevel, report);
    AppAnalytics::UnhandledException(className);
    return true;
}
