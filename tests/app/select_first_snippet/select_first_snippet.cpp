// Linked with the program's own main: a user who clicks the first snippet of the list once the
// main window shows it, and then leaves the program to the test.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ui/controls/zlistbox.h"
#include "ui/mainwindow/win_main.h"

namespace {

void clickTheFirstSnippetOnceListed() {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        mainwindow::winMain* window = mainwindow::winMain::Existing();
        if (!window || !window->isVisible()) return;
        controls::ZListbox& list = *window->lstContinutFolder();
        if (list.RowCount() == 0) return;
        poll->stop();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.ItemAt(0)).center());
    });
    poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(clickTheFirstSnippetOnceListed)
