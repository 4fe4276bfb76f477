#include "app/app.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_mouse_settings.h"
#include "platform/qt/qt_printer_setup.h"

int main(int argc, char** argv) {
    App app(argc, argv, DebugTools::BuildVersion());
    platform_qt::QtEventLoop eventLoop;
    platform_qt::QtDialogs dialogs;
    platform_qt::QtClipboard clipboard;
    platform_qt::QtGraphicsSystem graphics;
    platform_qt::QtMouseSettings mouseSettings;
    platform_qt::QtPrinterSetup printerSetup;
    platform::setEventLoop(&eventLoop);
    platform::setDialogs(&dialogs);
    platform::setClipboard(&clipboard);
    platform::setGraphicsSystem(&graphics);
    platform::setMouseSettings(&mouseSettings);
    platform::setPrinterSetup(&printerSetup);

    // The start-up sequence and the windows are not built yet: the program ends here.
    const int status = 0;

    platform::setPrinterSetup(nullptr);
    platform::setMouseSettings(nullptr);
    platform::setGraphicsSystem(nullptr);
    platform::setClipboard(nullptr);
    platform::setDialogs(nullptr);
    platform::setEventLoop(nullptr);
    return status;
}
