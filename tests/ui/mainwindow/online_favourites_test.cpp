/*
 * Tests the main window's online favourites against a local XML-RPC server, reached through the Qt
 * HTTP implementation. SetUp points the service URL variable at that server, sets an API key and
 * selects the favourites category; TearDown undoes the global HTTP and the variable. Open wraps
 * the window's client events so that each test can wait on running counts of answers and failures
 * while the window's own handlers still run. The tests then ask for the list or select rows, and
 * compare the rows, the global SnipplrSnipet record, the viewer, the details panel, the clipboard
 * and the dialogs shown.
 */
#include <cstdlib>

#include "browsing_fixture.h"
#include "local_server.h"
#include "platform/qt/qt_http.h"
#include "support/qt/calls_freed.h"

namespace {

using mainwindow::winMain;

// The main window against the local XML-RPC server, through the toolkit's HTTP.
class OnlineFavourites : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, so the HTTP, the service URL and the key are laid over
        // its state and not reset by it.
        BrowsingFixture::SetUp();
        platform::setHttp(&qtHttp);
        setenv("ZORVIK_SNIPPET_SERVICE_URL", server.base().c_str(), 1);
        modSetari::Setari.SnipplrApi = "key";
        // Selecting the favourites category here means each test's LoadSnippets call goes to the
        // service and not to the local library.
        SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    }

    void TearDown() override {
        BrowsingFixture::TearDown();
        // The global HTTP and the URL are cleared because the server and qtHttp die with the
        // fixture, and a later test must not reach them.
        platform::setHttp(nullptr);
        unsetenv("ZORVIK_SNIPPET_SERVICE_URL");
    }

    // Opens the window and counts the client's answers and failures as they arrive.
    winMain* Open() {
        winMain* window = OpenMain();
        XMLRPC::Client::Events& events = window->Snipplr().events;
        // The window's own handler is copied by value before it is replaced, so the wrapper can
        // still call it.
        auto received = events.ResponseReceived;
        events.ResponseReceived = [this, received](const std::string& method,
                                                   const XMLRPC::Variant& value) {
            received(method, value);
            // The answer is counted only after the window's handler has run, so a wait that sees
            // the count also sees the handler's effects on the window.
            ++answers;
        };
        auto error = events.Error;
        events.Error = [this, error](std::int64_t code, const std::string& message) {
            ++failures;
            // The window's return value is passed on, so the wrapper does not change how a failure
            // is handled.
            return error(code, message);
        };
        return window;
    }

    // qWaitFor keeps processing events until the count is reached, and gives false after 10 s. The
    // counts add up from Open on, so a second answer is awaited with WaitForAnswers(2).
    bool WaitForAnswers(int count) {
        return QTest::qWaitFor([&] { return answers >= count; }, 10000);
    }
    bool WaitForFailures(int count) {
        return QTest::qWaitFor([&] { return failures >= count; }, 10000);
    }

    // Appends a row as if an online list had given it: id in column 0, title "row <id>" in column
    // 1, and the online row tag. No call is made until the row is selected, which then asks for
    // that id.
    static void AddOnlineRow(winMain* window, const std::string& id) {
        controls::ZListbox& list = *window->lstContinutFolder();
        list.AddRow(id);
        list.SetCellText(list.RowCount() - 1, 1, "row " + id);
        list.SetRowTag(list.RowCount() - 1, mSnippet::kOnlineSnippetRow);
    }

    // Reads columns 0 to 2 of every row. A row without the online tag fails the test but does not
    // stop it.
    std::vector<std::vector<std::string>> Rows(winMain* window) {
        std::vector<std::vector<std::string>> rows;
        controls::ZListbox& list = *window->lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row) {
            rows.push_back({list.CellText(row, 0), list.CellText(row, 1), list.CellText(row, 2)});
            EXPECT_EQ(list.RowTag(row), mSnippet::kOnlineSnippetRow);
        }
        return rows;
    }

    LocalServer server;
    platform_qt::QtHttp qtHttp;
    // Reset only between the cases of ItsCallsAreFreedHoweverTheyEnd; each other test counts from
    // zero.
    int answers = 0;
    int failures = 0;
};

TEST_F(OnlineFavourites, TheListAnswerFillsRowsWithDefaultsAndCleanedTexts) {
    modSetari::Setari.SnipplrApi = "odd";
    winMain* window = Open();
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    ASSERT_TRUE(WaitForAnswers(1));
    const std::vector<std::vector<std::string>> expected = {
        {"11", "a < b", "C&quot;"},
        {"<nothing>", "<nothing>", "Snipplr Fav"},
        {"12", "\"q\" & <t>", "Snipplr Fav"},
        {"1000000000000000000000", "big", "Snipplr Fav"},
    };
    EXPECT_EQ(Rows(window), expected);
    // The row without an id asks nothing and empties the viewer.
    Viewer(window).SetText("before");
    window->lstContinutFolder()->SetListIndex(1);
    EXPECT_EQ(Viewer(window).Text(), "");
    QTest::qWait(100);
    // The total is still the list's single answer after 100 ms, so selecting the row without an id
    // sent no call.
    EXPECT_EQ(answers + failures, 1);
}

TEST_F(OnlineFavourites, AGetFillsRecordViewerAndPanelAndHighlightsByTheMappedLanguage) {
    WriteSyntax("c.lst", "C");
    WriteSyntax("php.lst", "PHP");
    winMain* window = Open();
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    ASSERT_TRUE(WaitForAnswers(1));
    ASSERT_EQ(Rows(window).size(), 3u);
    EXPECT_EQ(Rows(window)[0], (std::vector<std::string>{"1000", "Snippet 0 & more", "PHP"}));

    window->lstContinutFolder()->SetListIndex(0);
    ASSERT_TRUE(WaitForAnswers(2));
    // A reference to the global record, read after the second answer, which is the get for row 0.
    const mSnippet::strucSnipplr& online = mSnippet::SnipplrSnipet;
    EXPECT_EQ(online.id, "1000");
    EXPECT_EQ(online.user_id, "77");
    EXPECT_EQ(online.username, "maria");
    EXPECT_EQ(online.title, "Swap <T>");
    EXPECT_EQ(online.language, "C");
    EXPECT_EQ(online.comment, "A \"classic\"");
    EXPECT_EQ(online.created, "2009-02-13 23:31:30");
    EXPECT_EQ(online.updated, "2009-02-14 10:00:00");
    EXPECT_EQ(online.source, "std::swap(a, b); // a && b");
    EXPECT_EQ(online.tags, "swap");
    EXPECT_EQ(online.snipplr_url, "https://snipplr.example/view/1000");

    EXPECT_EQ(Viewer(window).Text(), "std::swap(a, b); // a && b");
    ASSERT_NE(Viewer(window).SyntaxDefinition(), nullptr);
    EXPECT_EQ(Viewer(window).SyntaxDefinition()->Name(), "C");
    EXPECT_EQ(SelectedSyntax(window), "C");
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    EXPECT_EQ(panel.lblTitle()->text(), "Swap <T>");
    EXPECT_EQ(panel.NotesInfoButton()->HelpTag(), "A \"classic\"");
    EXPECT_EQ(panel.lblLink()->text(), "https://snipplr.example/view/1000");
    EXPECT_EQ(panel.lblLink()->Link, "https://snipplr.example/view/1000");
    EXPECT_EQ(panel.lblDate()->text(), "2009-02-13 23:31:30");
    EXPECT_EQ(panel.lblTags()->text(), "swap");
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_TRUE(dialogs.shown.empty());
    // The local snippet record stays empty, so an online get fills only SnipplrSnipet.
    EXPECT_TRUE(mSnippet::Snippet.Name.empty());  // the local record is not touched
}

TEST_F(OnlineFavourites, AGetWithAutoClipboardCopiesWithCrLfAndRefusesOddLinks) {
    modSetari::Setari.autoClipboard = true;
    winMain* window = Open();
    AddOnlineRow(window, "777");
    AddOnlineRow(window, "555");
    window->lstContinutFolder()->SetListIndex(0);
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(clipboard.Text(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(window->SnippetDetails()->lblLink()->text(), "javascript:alert(1)");
    // The answered URL is shown as text but not set as the label's link, so clicking it opens
    // nothing.
    EXPECT_EQ(window->SnippetDetails()->lblLink()->Link, "");

    // Without a source the viewer shows the default.
    window->lstContinutFolder()->SetListIndex(1);
    ASSERT_TRUE(WaitForAnswers(2));
    EXPECT_EQ(Viewer(window).Text(), "<nothing>");
    EXPECT_EQ(mSnippet::SnipplrSnipet.id, "555");
}

TEST_F(OnlineFavourites, AFaultOrADeadServerChangesAndShowsNothing) {
    winMain* window = Open();
    AddOnlineRow(window, "404");
    Viewer(window).SetText("before");
    window->SnippetDetails()->lblTitle()->setText("title before");
    window->lstContinutFolder()->SetListIndex(0);
    // The get for "404" ends in a failure and not an answer, and the viewer, the title and the
    // record id keep their earlier values.
    ASSERT_TRUE(WaitForFailures(1));
    EXPECT_EQ(Viewer(window).Text(), "before");
    EXPECT_EQ(window->SnippetDetails()->lblTitle()->text(), "title before");
    EXPECT_EQ(mSnippet::SnipplrSnipet.id, "");

    setenv("ZORVIK_SNIPPET_SERVICE_URL",
           ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    ASSERT_TRUE(WaitForFailures(2));
    EXPECT_EQ(Rows(window).size(), 1u);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(answers, 0);
}

TEST_F(OnlineFavourites, AnswersTheUserHasMovedAwayFromChangeNothing) {
    const std::int64_t local = AddSnippet(Row{});
    winMain* window = Open();
    // A list asked for, then "All Categories" chosen before it arrived.
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    SelectCategory(mSnippet::kAllCategories, mSnippet::kAllCategoriesTag);
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    // The marker row sits last in the syntax popup; had the late answer refilled the popup, the
    // marker would no longer be last.
    window->cmbSyntaxHighlight()->AddRow("marker");
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_EQ(Titles(window), std::vector<std::string>{"snippet"});
    EXPECT_EQ(PopupTexts(window).back(), "marker");  // no syntax refill either

    // A favourite asked for, then its row no longer selected.
    SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    AddOnlineRow(window, "1001");
    window->lstContinutFolder()->SetListIndex(RowOf(window, 1001));
    Select(window, local);
    ASSERT_EQ(Viewer(window).Text(), "content");
    window->cmbSyntaxHighlight()->AddRow("marker");
    ASSERT_TRUE(WaitForAnswers(2));
    EXPECT_EQ(mSnippet::SnipplrSnipet.id, "");
    EXPECT_EQ(Viewer(window).Text(), "content");
    EXPECT_EQ(PopupTexts(window).back(), "marker");

    // Of two lists asked for, the earlier answer is dropped and the later one applies.
    window->lstContinutFolder()->DeleteAllRows();
    modSetari::Setari.SnipplrApi = "slow";
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    modSetari::Setari.SnipplrApi = "odd";
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    // The counter already holds the 2 earlier answers, so 4 means both list answers have arrived.
    // Four rows is the size of the "odd" list seen in the first test.
    ASSERT_TRUE(WaitForAnswers(4));
    EXPECT_EQ(Rows(window).size(), 4u);
}

TEST_F(OnlineFavourites, AnOnlineRowLeavesNoButtonActingOnTheEarlierLocalSnippet) {
    Row row;
    row.shell = "rm -rf build";
    row.attachedName = "a.txt";
    const std::int64_t local = AddSnippet(row);
    winMain* window = Open();
    SelectCategory(mSnippet::kAllCategories, mSnippet::kAllCategoriesTag);
    mSnippet::LoadSnippets(*window->lstContinutFolder());
    Select(window, local);
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    ASSERT_FALSE(panel.RunShellAppButton()->isHidden());
    AddOnlineRow(window, "1000");
    window->lstContinutFolder()->SetListIndex(RowOf(window, 1000));
    EXPECT_FALSE(panel.CopySnippetButton()->isEnabled());
    EXPECT_FALSE(panel.EditSnippetButton()->isEnabled());
    EXPECT_TRUE(panel.RunShellAppButton()->isHidden());
    EXPECT_TRUE(panel.FileAttachementButton()->isHidden());
    ASSERT_TRUE(WaitForAnswers(1));
    EXPECT_FALSE(panel.EditSnippetButton()->isEnabled());
}

TEST_F(OnlineFavourites, ACheckKeyAnswerShowsItsNumber) {
    modSetari::Setari.SnipplrApi = "good";
    winMain* window = Open();
    window->SendSnipplrRequest(3, "");
    ASSERT_TRUE(WaitForAnswers(1));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "1");
}

// The window's calls to the service, however they end, are freed once their last event has
// run: while the window stays open, and when it is closed with a call still out.
TEST_F(OnlineFavourites, ItsCallsAreFreedHoweverTheyEnd) {
    using testing_support::CallEnd;
    LocalServer mute({"--mute"});
    const struct {
        CallEnd end;
        std::string service;
        std::string key;
    } cases[] = {
        {CallEnd::Answer, server.base(), "key"},
        {CallEnd::Fault, server.base(), "revoked"},
        {CallEnd::Failure, "http://127.0.0.1:" + std::to_string(ClosedPort()), "key"},
        // Not the XML-RPC path, so the mute server holds the call without an answer.
        {CallEnd::CallerGone, mute.base() + "/rpc", "key"},
    };
    // The tree lists the favourites only beside a category of the library.
    if (!modBazaDeDate::ZorvikDB) OpenDatabase();
    DatabaseRecord category;
    category.Column("Name", "own");
    category.Column("DefSyntax", "None");
    modBazaDeDate::ZorvikDB->InsertRecord("tblCategories", category);
    ASSERT_FALSE(modBazaDeDate::ZorvikDB->Error());
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.end));
        // Each case records the calls made through qtHttp from here on, so the expiry checks cover
        // only this case's window.
        testing_support::RecordingHttp calls(qtHttp);
        answers = failures = 0;
        setenv("ZORVIK_SNIPPET_SERVICE_URL", c.service.c_str(), 1);
        modSetari::Setari.SnipplrApi = c.key;
        // The mute server's request count before the click, so that the CallerGone case waits for
        // a new request and not an earlier one.
        const std::size_t heard = mute.Requests().size();
        // The user asks for the list by clicking the favourites in the category tree.
        controls::ZListbox& tree = *Open()->lstCategorii();
        int favourites = -1;
        for (int row = 0; row < tree.RowCount(); ++row)
            if (tree.RowTag(row) == mSnippet::kSnipplrFavoritesTag) favourites = row;
        ASSERT_GE(favourites, 0);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualItemRect(tree.ItemAt(favourites)).center());
        // The mute server never answers, so this case only waits until the request has reached it,
        // and then closes the window with the call still out.
        if (c.end == CallEnd::CallerGone) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return mute.Requests().size() > heard; }, 10000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answers + failures == 1; }, 10000));
            EXPECT_TRUE(testing_support::AllExpired(calls.calls))
                << calls.Alive() << " calls held with the window open";
        }
        testing_support::DeleteTopLevelWindows();
        EXPECT_TRUE(testing_support::AllExpired(calls.calls))
            << calls.Alive() << " calls held after the window";
        // With the window closed while the call was still out, no event runs, so the count stays
        // 0; every other case ends in exactly one event.
        EXPECT_EQ(answers + failures, c.end == CallEnd::CallerGone ? 0 : 1);
    }
}

}  // namespace
