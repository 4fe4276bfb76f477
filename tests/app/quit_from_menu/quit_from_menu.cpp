// Linked with the program's own main: a user who chooses File > Exit from the keyboard once the
// main window shows.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ui/mainwindow/win_main.h"

namespace {

void chooseExitOnceTheMainWindowShows() {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        mainwindow::winMain* window = mainwindow::winMain::Existing();
        if (!window || !window->isVisible()) return;
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        // Not open yet while the window is still being activated: tried again on the next tick.
        if (!menu) return;
        poll->stop();
        QTest::keyClick(menu, Qt::Key_X);
    });
    poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(chooseExitOnceTheMainWindowShows)
