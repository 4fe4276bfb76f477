#include "app/app.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"

int main(int argc, char** argv) {
    App app(argc, argv, DebugTools::BuildVersion());
    platform_qt::QtEventLoop eventLoop;
    platform_qt::QtDialogs dialogs;
    platform_qt::QtClipboard clipboard;
    platform_qt::QtGraphicsSystem graphics;
    platform::setEventLoop(&eventLoop);
    platform::setDialogs(&dialogs);
    platform::setClipboard(&clipboard);
    platform::setGraphicsSystem(&graphics);

    // The start-up sequence and the windows are not built yet: the program ends here.
    const int status = 0;

    platform::setGraphicsSystem(nullptr);
    platform::setClipboard(nullptr);
    platform::setDialogs(nullptr);
    platform::setEventLoop(nullptr);
    return status;
}
