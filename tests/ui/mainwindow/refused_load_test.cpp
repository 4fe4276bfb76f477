// Snippets chosen while another connection holds the library's lock, so that their load is
// refused, and what the user's next action then acts on.
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "browsing_fixture.h"
#include "support/library_lock.h"

namespace {

using mainwindow::winMain;
using testing_support::LibraryLock;

class RefusedLoad : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        BrowsingFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(testing_support::ShortenBusyTimeout());
        Row row;
        row.name = "first";
        row.content = "first content";
        // Listed by last access: the first row above the second.
        row.lastAccess = "2021-01-02 10:00:00";
        first = AddSnippet(row);
        row.name = "second";
        row.content = "second content";
        row.lastAccess = "2021-01-01 10:00:00";
        second = AddSnippet(row);
        window = OpenListed();
        ASSERT_EQ(Titles(window), (std::vector<std::string>{"first", "second"}));
    }

    controls::ZListbox& List() { return *window->lstContinutFolder(); }

    void Click(std::int64_t id) { ClickRow(window, id); }

    // The title of the list's selected row, of the panel and the viewer's text must name the
    // same snippet: the one expected, or none ("").
    void ExpectShown(const std::string& title, const std::string& content) {
        const int row = List().ListIndex();
        EXPECT_EQ(row < 0 ? "" : List().CellText(row, 1), title) << "the list's selection";
        EXPECT_EQ(window->SnippetDetails()->lblTitle()->text().toStdString(), title)
            << "the details panel";
        EXPECT_EQ(Viewer(window).Text(), content) << "the viewer";
        EXPECT_EQ(window->SnippetDetails()->CopySnippetButton()->isEnabled(), !title.empty());
    }

    // The load's box, as the program words it.
    void ExpectLoadRefusedBox() {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, "Error while trying to load the snippet data.5");
        EXPECT_EQ(dialogs.shown[0].explanation.rfind("database is locked (5)", 0), 0u)
            << dialogs.shown[0].explanation;
        EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
        dialogs.shown.clear();
    }

    // Opens the list's context menu as the menu key does (the selection stays) and clicks the
    // item of that name in it; false when the menu showed no such item.
    bool ChooseFromContextMenu(const QString& item) {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions()) {
                if (action->objectName() != item) continue;
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
            menu->close();
        });
        QWidget* viewport = List().viewport();
        const QPoint at = viewport->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return chosen;
    }

    std::int64_t first = 0;
    std::int64_t second = 0;
    winMain* window = nullptr;
};

TEST_F(RefusedLoad, TheListStaysOnTheSnippetShownAndDeleteTakesThatOne) {
    // Nothing shown yet: the refused row is not left selected.
    {
        LibraryLock lock;
        Click(second);
        ExpectLoadRefusedBox();
        ExpectShown("", "");
        EXPECT_EQ(mSnippet::Snippet.SnipID, 0);
        // Delete has no row to act on.
        QTest::keyClick(&List(), Qt::Key_Delete);
        EXPECT_TRUE(dialogs.shown.empty());
    }
    Click(first);
    ExpectShown("first", "first content");

    // The first shown: the list goes back to its row.
    LibraryLock lock;
    Click(second);
    ExpectLoadRefusedBox();
    ExpectShown("first", "first content");
    EXPECT_EQ(mSnippet::Snippet.SnipID, first);
    lock.Release();

    dialogs.ScriptAnswer("Delete");
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(dialogs.shown.size(), 1u) << "the confirmation";
    EXPECT_EQ(StoredText(first, "Name"), "<none>");
    EXPECT_EQ(StoredText(second, "Name"), "second");
    EXPECT_EQ(Titles(window), std::vector<std::string>{"second"});
    ExpectShown("", "");

    // Once the library answers, the same click loads the snippet.
    Click(second);
    ExpectShown("second", "second content");
}

TEST_F(RefusedLoad, TheContextMenuAndThePanelActOnTheSnippetShown) {
    Click(first);
    LibraryLock lock;
    // Chosen from the keyboard this time.
    QTest::keyClick(&List(), Qt::Key_Down);
    ExpectLoadRefusedBox();
    ExpectShown("first", "first content");
    lock.Release();

    EXPECT_TRUE(ChooseFromContextMenu("Copy"));
    EXPECT_EQ(clipboard.Text(), "first content");
    clipboard.SetText("");
    QTest::mouseClick(window->SnippetDetails()->CopySnippetButton(), Qt::LeftButton);
    EXPECT_EQ(clipboard.Text(), "first content");

    dialogs.ScriptAnswer("Delete");
    EXPECT_TRUE(ChooseFromContextMenu("Delete"));
    ASSERT_EQ(dialogs.shown.size(), 1u) << "the confirmation";
    EXPECT_EQ(StoredText(first, "Name"), "<none>");
    EXPECT_EQ(StoredText(second, "Name"), "second");
    ExpectShown("", "");
}

}  // namespace
