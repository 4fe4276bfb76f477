/*
 * Tests the advanced search window, which lists the snippet library, runs a search on each key
 * release over tags, names and contents, copies or mails the selected snippet and keeps its bounds
 * for the next opening. ZSearchTest installs a ManualEventLoop, and the tests advance it to show
 * that no delayed search runs later. The helpers read the list's first column row by row and click
 * rows through the viewport as a user would. Snippets are added through the fixture's AddSnippet
 * or AddStoredSnippet and read back through db().
 */
#include "ui/tools/win_z_search.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "support/fake_context_menu.h"
#include "support/manual_event_loop.h"
#include "support/qt/layout_check.h"
#include "ui/tools/register_openers.h"
#include "z_tools_fixture.h"

namespace {

using tools::winZSearch;

class ZSearchTest : public testing_support::ToolWindowFixture {
protected:
    void SetUp() override {
        ToolWindowFixture::SetUp();
        // The search's quiet time runs on virtual time.
        toolkitLoop_ = &platform::eventLoop();
        platform::setEventLoop(&time);
    }
    void TearDown() override {
        ToolWindowFixture::TearDown();
        platform::setEventLoop(toolkitLoop_);
    }

    static std::vector<std::string> Names(const winZSearch& window) {
        std::vector<std::string> names;
        const controls::ZListbox& list = *window.lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row) names.push_back(list.CellText(row, 0));
        return names;
    }

    static int RowOf(const winZSearch& window, const std::string& name) {
        const controls::ZListbox& list = *window.lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.CellText(row, 0) == name) return row;
        return -1;
    }

    static void ClickRow(winZSearch& window, int row) {
        controls::ZListbox& list = *window.lstContinutFolder();
        const QRect place = list.visualItemRect(list.ItemAt(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    }

    std::string LastAccessOf(std::int64_t id) {
        // Reads the stored last-access time, so a test can prove that a click leaves it unchanged.
        auto row = db().SQLSelect("SELECT DateLastAccess FROM tblSnippets WHERE SnipID = ?", {id});
        return row->IdxField(1).StringValue();
    }

    testing_support::ManualEventLoop time;

private:
    platform::EventLoop* toolkitLoop_ = nullptr;
};

TEST_F(ZSearchTest, OpensOnTheWholeLibraryAndEscapeListsItAgain) {
    AddSnippet("beta", "b", "", "2021-02-01 10:00:00");
    // Names written in their stored form come back converted on the list: the doubled quote and
    // the two marker words each become a single quote.
    AddStoredSnippet("it''s alpha", "a", "", "2021-03-01 10:00:00");
    AddStoredSnippet("gamma safe-single_quotes apostrofulaches", "g", "", "2021-01-01 10:00:00");
    // With sortType false the window opens listing by name.
    modSetari::Setari.sortType = false;
    winZSearch* window = winZSearch::Instance();
    EXPECT_EQ(winZSearch::Instance(), window);
    EXPECT_EQ(window->windowTitle().toStdString(), "Advanced Search");
    EXPECT_EQ(window->txtSearchField()->placeholderText().toStdString(), "Find a snippet");
    EXPECT_EQ(Names(*window), (std::vector<std::string>{"beta", "gamma ' '", "it's alpha"}));

    // Escape lists by last use when sortType says so, at once and without a search.
    modSetari::Setari.sortType = true;
    window->txtSearchField()->setFocus();
    // Each key release runs one search, so two letters give two searches.
    QTest::keyClicks(window->txtSearchField(), "zz");
    EXPECT_EQ(window->SearchesRun(), 2);
    // Escape empties the field and lists by last use at once, newest first (March, February,
    // January); SearchesRun does not change, and advancing time adds no search.
    QTest::keyClick(window->txtSearchField(), Qt::Key_Escape);
    EXPECT_EQ(window->txtSearchField()->text().toStdString(), "");
    const std::vector<std::string> byLastUse{"it's alpha", "beta", "gamma ' '"};
    EXPECT_EQ(Names(*window), byLastUse);
    time.Advance(1000);
    EXPECT_EQ(window->SearchesRun(), 2);
    EXPECT_EQ(Names(*window), byLastUse);
}

TEST_F(ZSearchTest, NothingOverlapsOrIsCutFromItsSmallestSizeToALargeOne) {
    AddSnippet("a snippet whose name is far wider than the window it is listed in", "x", "",
               "2021-02-01 10:00:00");
    winZSearch* window = winZSearch::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const QSize size : {window->size(), window->minimumSize(), QSize(900, 700)}) {
        window->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), size);
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
    }
}

TEST_F(ZSearchTest, SearchesTagsNamesAndContentsWithBoundWildcardPatterns) {
    AddSnippet("editor", "it's saved in the editor");
    // The marker words in this content come back as a quote, so searching for "it's" finds this
    // snippet as well as the one typed directly.
    AddStoredSnippet("dropped", "itsafe-single_quotess from a file");
    AddSnippet("tagged", "nothing", "wildcards");
    AddSnippet("injection", "x' OR 1=1 --");
    AddSnippet("zed", "abc");
    AddSnippet("empty", "");
    modSetari::Setari.sortType = true;
    winZSearch* window = winZSearch::Instance();
    // Quotes and SQL text are matched literally as bound parameters, the tag search ignores case,
    // and % and _ act as wildcards; the row count checked after the loop shows that the table
    // still holds all six snippets.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"it's", {"dropped", "editor"}},
        {"' OR 1=1 --", {"injection"}},
        {"WILDCARD", {"tagged"}},
        {"a%c", {"zed"}},
        {"a_c", {"zed"}},
        // An empty text lists every snippet by name, whatever sortType says.
        {"", {"dropped", "editor", "empty", "injection", "tagged", "zed"}},
        // A lone "_" wants at least one character somewhere.
        {"_", {"dropped", "editor", "empty", "injection", "tagged", "zed"}},
        {"nowhere", {}},
    };
    for (const auto& [text, names] : cases) {
        window->PerformSearch(text);
        EXPECT_EQ(Names(*window), names) << text;
    }
    // No search showed an error dialog.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(db().SQLSelect("SELECT COUNT(*) FROM tblSnippets")->IdxField(1).Int64Value(), 6);
}

TEST_F(ZSearchTest, EveryKeyReleaseSearchesAtOnceAndEscapeActsOnItsRelease) {
    AddSnippet("abc", "1");
    AddSnippet("abd", "2");
    modSetari::Setari.sortType = true;
    winZSearch* window = winZSearch::Instance();
    QLineEdit* field = window->txtSearchField();
    field->setFocus();

    // One search per released key, with no wait, whether or not the key changed the text.
    QTest::keyClicks(field, "abc");
    // Three released keys give three searches, and "abc" matches only one name.
    EXPECT_EQ(window->SearchesRun(), 3);
    EXPECT_EQ(Names(*window), (std::vector<std::string>{"abc"}));
    // An arrow key leaves the text as it was and still runs a search.
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(window->SearchesRun(), 4);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    // End and Backspace add two more searches, and "ab" matches both names.
    EXPECT_EQ(window->SearchesRun(), 6);
    EXPECT_EQ(Names(*window), (std::vector<std::string>{"abc", "abd"}));

    // Escape does nothing while held; its release empties the field and lists the library.
    QTest::keyPress(field, Qt::Key_Escape);
    EXPECT_EQ(field->text().toStdString(), "ab");
    EXPECT_EQ(window->SearchesRun(), 6);
    QTest::keyRelease(field, Qt::Key_Escape);
    EXPECT_EQ(field->text().toStdString(), "");
    EXPECT_EQ(window->SearchesRun(), 6);
    EXPECT_EQ(Names(*window).size(), 2u);
    time.Advance(1000);
    EXPECT_EQ(window->SearchesRun(), 6);
}

TEST_F(ZSearchTest, AClickCopiesWithAutoClipboardAndLeavesTheDatabaseAlone) {
    const std::int64_t id = AddSnippet("one", "first line\nsecond's line");
    modSetari::Setari.autoClipboard = true;
    winZSearch* window = winZSearch::Instance();
    ClickRow(*window, 0);
    EXPECT_EQ(window->idSnippetSelectat, std::to_string(id));
    EXPECT_EQ(window->pContinutSnippet, "first line\nsecond's line");
    // The clipboard gets CRLF line ends while the loaded content keeps LF.
    EXPECT_EQ(clipboard.Text(), "first line\r\nsecond's line");
    // The click leaves the last-access date as it was when the snippet was added.
    EXPECT_EQ(LastAccessOf(id), "2021-01-01 10:00:00");

    // Without the setting a click only loads the content.
    modSetari::Setari.autoClipboard = false;
    clipboard.SetText("kept");
    ClickRow(*window, 0);
    EXPECT_EQ(clipboard.Text(), "kept");
}

TEST_F(ZSearchTest, CopyMailAndDragTakeTheSelectedRowsContent) {
    AddSnippet("a&b", "x#y%z\r\nnext");
    AddSnippet("clicked", "clicked content");
    modSetari::Setari.sortType = false;
    winZSearch* window = winZSearch::Instance();
    controls::ZListbox& list = *window->lstContinutFolder();

    testing_support::FakeContextMenu none;
    // With no row selected the menu is not built and gets no items.
    EXPECT_FALSE(window->lstContinutFolder_ConstructContextualMenu(none));
    EXPECT_EQ(none.ItemCount(), 0);

    // Clicked one row, then moved to the other with the keyboard.
    ClickRow(*window, RowOf(*window, "clicked"));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    ASSERT_EQ(list.ListIndex(), RowOf(*window, "a&b"));

    testing_support::FakeContextMenu menu;
    EXPECT_TRUE(window->lstContinutFolder_ConstructContextualMenu(menu));
    EXPECT_EQ(menu.Texts(), (std::vector<std::string>{"Copy to Clipboard", "Email this snippet"}));

    window->lstContinutFolder_ContextualMenuAction("Copy");
    // Copy passes the stored CRLF through unchanged.
    EXPECT_EQ(clipboard.Text(), "x#y%z\r\nnext");
    EXPECT_EQ(window->lstContinutFolder_DragRow(), "x#y%z\r\nnext");
    // What the toolkit's drag of the row carries.
    const std::unique_ptr<QMimeData> dragged(
        list.model()->mimeData(list.selectionModel()->selectedIndexes()));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->text().toStdString(), "x#y%z\r\nnext");

    window->lstContinutFolder_ContextualMenuAction("Mail");
    ASSERT_EQ(urls.opened.size(), 1u);
    const QUrl link(QString::fromStdString(urls.opened[0]));
    EXPECT_EQ(link.scheme(), "mailto");
    // Each field decodes back whole: "&", "#" and "%" neither cut it nor add a header.
    const QStringList fields = link.query(QUrl::FullyEncoded).split('&');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(QUrl::fromPercentEncoding(fields[0].toUtf8()).toStdString(),
              "subject=Check out this snippet: a&b");
    EXPECT_EQ(QUrl::fromPercentEncoding(fields[1].toUtf8()).toStdString(), "body=x#y%z\r\nnext");
}

// The row is deleted after the window has listed it, so a click still records the id but loads
// empty content, and then Copy and Mail do nothing.
TEST_F(ZSearchTest, ASnippetDeletedMeanwhileCopiesNothing) {
    const std::int64_t id = AddSnippet("soon gone", "text");
    modSetari::Setari.autoClipboard = true;
    winZSearch* window = winZSearch::Instance();
    db().SQLExecute("DELETE FROM tblSnippets WHERE SnipID = ?", {id});
    clipboard.SetText("the user's clip");
    ClickRow(*window, 0);
    EXPECT_EQ(window->idSnippetSelectat, std::to_string(id));
    EXPECT_EQ(window->pContinutSnippet, "");
    window->lstContinutFolder_ContextualMenuAction("Copy");
    window->lstContinutFolder_ContextualMenuAction("Mail");
    EXPECT_EQ(clipboard.Text(), "the user's clip");
    EXPECT_TRUE(urls.opened.empty());
}

TEST_F(ZSearchTest, ALostDatabaseIsReportedAndTheListKept) {
    AddSnippet("kept", "k");
    winZSearch* window = winZSearch::Instance();
    db().Close();
    // The new database path lies in a folder that does not exist, so the next query fails.
    db().SetDatabaseFile(folders.root() / "gone" / "zk2.db");

    // A failed search shows a Caution dialog, asks for no quit and keeps the list as it was.
    window->PerformSearch("nothing");
    EXPECT_EQ(Names(*window), (std::vector<std::string>{"kept"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Caution);
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    EXPECT_EQ(dialogs.quitRequests, 0);

    // The whole library cannot be listed without it: the program ends.
    EXPECT_THROW(window->LoadSnipps(), platform::QuitRequested);
    EXPECT_EQ(dialogs.shown.back().icon, platform::MessageIcon::Stop);
    EXPECT_EQ(dialogs.quitRequests, 1);
    EXPECT_EQ(Names(*window), (std::vector<std::string>{"kept"}));
}

TEST_F(ZSearchTest, KeepsItsBoundsForTheNextOpening) {
    tools::RegisterOpeners();
    QWidget* window = controls::openers().winZSearch();
    ASSERT_NE(window, nullptr);
    // On close the bounds are saved under advSearch as "x,y,width,height", and the next Instance
    // restores them with an empty field and no loaded content.
    window->setGeometry(120, 130, 300, 400);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(winZSearch::Existing(), nullptr);
    EXPECT_EQ(VellEasyPrefs::GetPrefString("advSearch", ""), "120,130,300,400");

    winZSearch* again = winZSearch::Instance();
    EXPECT_EQ(again->geometry(), QRect(120, 130, 300, 400));
    EXPECT_TRUE(again->txtSearchField()->text().isEmpty());
    EXPECT_TRUE(again->pContinutSnippet.empty());
    tools::UnregisterOpeners();
}

}  // namespace
