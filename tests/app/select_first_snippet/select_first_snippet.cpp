// Linked with the program's own main: a user who clicks the first snippet of the list once the
// main window shows it, and then leaves the program to the test. Where ZORVIK_CLICK_SECOND_WHEN
// names a file, the user clicks the second snippet once that file exists, after making
// "<file>.clicking".
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "ui/controls/zlistbox.h"
#include "ui/mainwindow/win_main.h"

namespace {

void clickRow(controls::ZListbox& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.ItemAt(row)).center());
}

void clickTheSecondSnippetWhenAsked(const QString& when) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, when] {
        mainwindow::winMain* window = mainwindow::winMain::Existing();
        if (!window || !QFile::exists(when)) return;
        controls::ZListbox& list = *window->lstContinutFolder();
        if (list.RowCount() < 2) return;
        poll->stop();
        QFile(when + ".clicking").open(QIODevice::WriteOnly);
        clickRow(list, 1);
    });
    poll->start(20);
}

void clickTheFirstSnippetOnceListed() {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        mainwindow::winMain* window = mainwindow::winMain::Existing();
        if (!window || !window->isVisible()) return;
        controls::ZListbox& list = *window->lstContinutFolder();
        if (list.RowCount() == 0) return;
        poll->stop();
        clickRow(list, 0);
        const QString when = qEnvironmentVariable("ZORVIK_CLICK_SECOND_WHEN");
        if (!when.isEmpty()) clickTheSecondSnippetWhenAsked(when);
    });
    poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(clickTheFirstSnippetOnceListed)
