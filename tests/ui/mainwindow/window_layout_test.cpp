#include <QTest>

#include "browsing_fixture.h"
#include "support/qt/layout_check.h"
#include "ui/controls/cc_snip_details.h"

namespace {

using mainwindow::winMain;
using testing_support::BrowsingFixture;
using testing_support::LayoutFaults;

class WindowLayout : public BrowsingFixture {
protected:
    // A snippet that shows every button of the details panel, selected with a click.
    winMain* OpenWithFullDetails() {
        Row row;
        row.name = "Rotate the nightly backups";
        row.tags = "backup cron";
        row.url = "https://example.org/backups";
        row.shell = "ls -l";
        row.attachedName = "rotate.sh";
        row.attachedContent = std::string("#!/bin/sh\n");
        const std::int64_t id = AddSnippet(row);
        winMain* window = OpenListed();
        controls::ZListbox& list = *window->lstContinutFolder();
        const QRect cell = list.visualItemRect(list.ItemAt(RowOf(window, id)));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        return window;
    }
};

TEST_F(WindowLayout, NothingOverlapsOrIsCutFromTheSmallestSizeToALargeOne) {
    winMain* window = OpenWithFullDetails();
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    ASSERT_TRUE(panel.RunShellAppButton()->isVisible());
    ASSERT_TRUE(panel.FileAttachementButton()->isVisible());
    const QSize smallest = window->minimumSize();
    for (const QSize size : {smallest, QSize(860, 500), QSize(1001, 700), QSize(1600, 1000)}) {
        window->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), size);
        for (const std::string& fault : LayoutFaults(*window))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
        // The viewer starts under the panel, whatever room the panel's buttons took.
        EXPECT_GT(window->cZ()->y(), panel.geometry().bottom()) << size.width();
        EXPECT_GT(window->cZ()->height(), 100) << size.width();
    }
}

TEST_F(WindowLayout, ThePanelKeepsItsDesignWhereItsButtonsFitOnOneLine) {
    winMain* window = OpenWithFullDetails();
    window->SetContentSize({1600, 658});
    QApplication::processEvents();
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    EXPECT_EQ(panel.height(), 103);
    EXPECT_EQ(window->cZ()->y(), 115);
    const int row = panel.CopySnippetButton()->y();
    for (QWidget* button : {static_cast<QWidget*>(panel.EditSnippetButton()),
                            static_cast<QWidget*>(panel.RunShellAppButton()),
                            static_cast<QWidget*>(panel.FileAttachementButton())})
        EXPECT_EQ(button->y(), row);
    EXPECT_EQ(panel.CopySnippetButton()->x(), 20);
}

}  // namespace
