#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "net/cls_auto_update.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_http.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_mouse_settings.h"
#include "platform/qt/qt_printer_setup.h"
#include "platform/qt/qt_process.h"
#include "platform/qt/qt_save_file_dialog.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/qt_url_opener.h"
#include "platform/url_opener.h"
#include "store/access_stamps.h"

namespace {

bool hasValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

int runProgram(int argc, char** argv) {
    App app(argc, argv, DebugTools::BuildVersion());
    platform_qt::QtEventLoop eventLoop;
    platform_qt::QtDialogs dialogs;
    platform_qt::QtClipboard clipboard;
    platform_qt::QtGraphicsSystem graphics;
    platform_qt::QtMouseSettings mouseSettings;
    platform_qt::QtPrinterSetup printerSetup;
    platform_qt::QtHttp http;
    platform_qt::QtUrlOpener urlOpener;
    platform_qt::QtSaveFileDialog saveFileDialog;
    platform_qt::QtScreen screen;
    platform_qt::QtLauncher launcher;
    platform_qt::QtProcesses processes;
    platform::setEventLoop(&eventLoop);
    platform::setDialogs(&dialogs);
    platform::setClipboard(&clipboard);
    platform::setGraphicsSystem(&graphics);
    platform::setMouseSettings(&mouseSettings);
    platform::setPrinterSetup(&printerSetup);
    platform::setHttp(&http);
    platform::setUrlOpener(&urlOpener);
    platform::setSaveFileDialog(&saveFileDialog);
    platform::setScreen(&screen);
    platform::setLauncher(&launcher);
    platform::setProcesses(&processes);
    net::updateHooks().OpenUrl = [](const std::string& url) { platform::urlOpener().OpenURL(url); };

    const int status = app.Run();

    net::updateHooks().OpenUrl = nullptr;
    platform::setProcesses(nullptr);
    platform::setLauncher(nullptr);
    platform::setScreen(nullptr);
    platform::setSaveFileDialog(nullptr);
    platform::setUrlOpener(nullptr);
    platform::setHttp(nullptr);
    platform::setPrinterSetup(nullptr);
    platform::setMouseSettings(nullptr);
    platform::setGraphicsSystem(nullptr);
    platform::setClipboard(nullptr);
    platform::setDialogs(nullptr);
    platform::setEventLoop(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the toolkit would abort with a long message; say what is needed.
    if (!hasValue("QT_QPA_PLATFORM") && !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY")) {
        std::fputs(
            "Zorvik needs a graphical display; without one, run it under a virtual one: "
            "xvfb-run -a scripts/run\n",
            stderr);
        return 1;
    }
    const int status = runProgram(argc, argv);
    // The settings are written and the library closed. A proxy script whose server never
    // answers holds a thread of the system's proxy library, and the toolkit's own teardown at
    // exit would wait for it for ever; an access stamp still being written uses the
    // encryption library, which the exit handlers tear down under it. The process ends here
    // instead; the library's journal undoes a stamp half written.
    if (platform_qt::QtHttp::ProxyQuestionsOpen() > 0 || AccessStamps::WorkersLeftRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
