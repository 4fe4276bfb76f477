/*
 * Tests what selecting a row of the main window's snippet list does. The snippet is read from the
 * database into mSnippet::Snippet and mSnippet::AttachedFileContent, shown in the details panel
 * and in the viewer with its syntax definition, copied to the clipboard when the setting asks for
 * it, and its last-access time is stamped in the store. Further tests cover cells that give no
 * usable id, fractional cells, a failing query, a row whose snippet was deleted, local rows while
 * the online favourites are shown, very long content, and how much memory the SQLite connection
 * keeps after showing a long row. SnippetIdOfCell, which turns a cell's text into the id that is
 * loaded, is tested on its own.
 */
#include <sqlite3.h>

#include <QDate>
#include <QTest>

#include "browsing_fixture.h"
#include "ui/mainwindow/snippet_record.h"

namespace {

using mainwindow::winMain;
using SnippetSelection = testing_support::BrowsingFixture;

// The leading number is cut toward zero, so "12.7" gives 12 and "-0.9" gives 0. Trailing text is
// ignored, so "7 dwarfs" gives 7. Text without a leading number, such as "abc", "<nothing>" or an
// empty cell, gives 0, and "1e400" gives 0 as well rather than a huge id.
TEST(SnippetIdOfCell, TakesTheLeadingNumberCutTowardZero) {
    const std::pair<std::string, std::int64_t> cases[] = {
        {"", 0},    {"0", 0},        {"-3", -3},   {"abc", 0},       {"12.7", 12},
        {"42", 42}, {"7 dwarfs", 7}, {"1e400", 0}, {"<nothing>", 0}, {"-0.9", 0},
    };
    for (const auto& [cell, id] : cases) EXPECT_EQ(mainwindow::SnippetIdOfCell(cell), id) << cell;
}

TEST_F(SnippetSelection, ALocalRowFillsRecordPanelAndViewerAndStampsItsAccess) {
    // Each field holds something easy to mangle (an ampersand, apostrophes, a newline, bytes
    // including a NUL) so the test shows every value arriving unchanged.
    Row row;
    row.name = "a & b";
    row.content = "it's\nline two";
    row.syntax = "C";
    row.notes = "my note's text";
    row.tags = "tag1 tag2";
    row.url = "https://example.org/x";
    row.shell = "ls -l";
    row.attachedName = "data.bin";
    // The length argument keeps the leading NUL byte, which the constructor taking only a C string
    // would stop at.
    row.attachedContent = std::string("\0\1\2", 3);
    row.catID = 3;
    const std::int64_t id = AddSnippet(row);
    // A definition named "C" must exist in the syntax folder for the viewer to pick one for this
    // row's syntax.
    WriteSyntax("c.lst", "C", true);
    winMain* window = OpenListed();
    Select(window, id);

    const mSnippet::strucSnippet& s = mSnippet::Snippet;
    EXPECT_EQ(s.SnipID, id);
    EXPECT_EQ(s.CatID, 3);
    EXPECT_EQ(s.Name, "a & b");
    EXPECT_EQ(s.Content, "it's\nline two");
    EXPECT_EQ(s.Notes, "my note's text");
    EXPECT_EQ(s.Syntax, "C");
    EXPECT_EQ(s.Tags, "tag1 tag2");
    EXPECT_EQ(s.URL, "https://example.org/x");
    EXPECT_EQ(s.ShellCommand, "ls -l");
    EXPECT_EQ(s.AttachedFileName, "data.bin");
    EXPECT_EQ(s.DateCreated, "2021-05-13");
    // The in-memory record keeps the access date read from the row, while the new stamp is written
    // only to the database.
    EXPECT_EQ(s.DateLastAccess, "2021-01-01");
    EXPECT_EQ(mSnippet::AttachedFileContent, std::string("\0\1\2", 3));

    controls::ccSnipDetails& panel = *window->SnippetDetails();
    // The label shows plain text: its caption holds the one ampersand the user sees.
    EXPECT_EQ(panel.lblTitle()->text(), "a & b");
    EXPECT_EQ(panel.lblDate()->text(), "2021-05-13");
    EXPECT_EQ(panel.lblLink()->text(), "https://example.org/x");
    // Link carries the same address the label shows, so a click opens what the user reads.
    EXPECT_EQ(panel.lblLink()->Link, "https://example.org/x");
    EXPECT_EQ(panel.lblTags()->text(), "tag1 tag2");
    EXPECT_TRUE(panel.CopySnippetButton()->isEnabled());
    EXPECT_TRUE(panel.EditSnippetButton()->isEnabled());
    // Both buttons show because this row has an attachment name and a shell command.
    EXPECT_FALSE(panel.FileAttachementButton()->isHidden());
    EXPECT_EQ(panel.FileAttachementButton()->Caption(), "data.bin");
    EXPECT_FALSE(panel.RunShellAppButton()->isHidden());
    EXPECT_EQ(panel.NotesInfoButton()->HelpTag(), "my note's text");

    CodeEditor& viewer = Viewer(window);
    EXPECT_EQ(viewer.Text(), "it's\nline two");
    // ASSERT stops the test before the next line could dereference a null definition.
    ASSERT_NE(viewer.SyntaxDefinition(), nullptr);
    EXPECT_EQ(viewer.SyntaxDefinition()->Name(), "C");
    EXPECT_TRUE(viewer.EnableLineFoldings());

    const std::string stamped = StoredText(id, "DateLastAccess");
    EXPECT_EQ(stamped.substr(0, 10), QDate::currentDate().toString("yyyy-MM-dd").toStdString());
    // The stamp is today's date followed by a time part, 19 characters in all.
    EXPECT_EQ(stamped.size(), 19u) << stamped;
    // autoClipboard is off in this test, so selecting copies nothing.
    EXPECT_FALSE(clipboard.HasText());
}

TEST_F(SnippetSelection, TheAccessStampIsStoredWhenTheStoreClosesRightAfterTheSelection) {
    // Access stamps may be written later than the selection, since other tests flush them on
    // purpose. Closing the store right away must still write the pending one, and reopening shows
    // whether it reached the file.
    const std::int64_t id = AddSnippet(Row{});
    winMain* window = OpenListed();
    Select(window, id);
    modBazaDeDate::DBClose();
    OpenDatabase();
    EXPECT_EQ(StoredText(id, "DateLastAccess").substr(0, 10),
              QDate::currentDate().toString("yyyy-MM-dd").toStdString());
}

TEST_F(SnippetSelection, WithoutAttachmentOrShellCommandTheirButtonsHide) {
    Row with;
    with.attachedName = "a.txt";
    with.shell = "echo";
    const std::int64_t first = AddSnippet(with);
    const std::int64_t plain = AddSnippet(Row{});
    winMain* window = OpenListed();
    Select(window, first);
    Select(window, plain);
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    EXPECT_TRUE(panel.FileAttachementButton()->isHidden());
    EXPECT_TRUE(panel.RunShellAppButton()->isHidden());
    EXPECT_EQ(panel.NotesInfoButton()->HelpTag(), "");
}

TEST_F(SnippetSelection, AutoClipboardCopiesTheContentWithCrLf) {
    modSetari::Setari.autoClipboard = true;
    Row row;
    row.content = "one\ntwo\rthree";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, id);
    // Both "\n" and a lone "\r" become "\r\n": "one\ntwo\rthree" turns into "one\r\ntwo\r\nthree".
    EXPECT_EQ(clipboard.Text(), "one\r\ntwo\r\nthree");
    // The copy leaves no read open that would keep the access stamp from being written.
    EXPECT_EQ(StoredText(id, "DateLastAccess").substr(0, 10),
              QDate::currentDate().toString("yyyy-MM-dd").toStdString());
}

TEST_F(SnippetSelection, ACellWithoutAUsableIdEmptiesViewerAndPanelAndKeepsTheRecord) {
    Row row;
    row.name = "kept";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    controls::ZListbox& list = *window->lstContinutFolder();
    // Each of these cells gives an id of 0 or below, so none names a snippet.
    for (const char* cell : {"", "0", "-3", "abc"}) {
        Select(window, id);
        // Reselecting the real row first shows its default content, so the emptying below is
        // caused by the new cell.
        ASSERT_EQ(Viewer(window).Text(), "content");
        list.AddRow(cell);
        // Tagging the row as local sends the selection down the database path rather than to the
        // online service.
        list.SetRowTag(list.RowCount() - 1, mSnippet::kLocalSnippetRow);
        list.SetListIndex(list.RowCount() - 1);
        EXPECT_EQ(Viewer(window).Text(), "") << cell;
        EXPECT_EQ(window->SnippetDetails()->lblTitle()->text(), "") << cell;
        EXPECT_FALSE(window->SnippetDetails()->CopySnippetButton()->isEnabled());
        // The viewer and panel are emptied, but the record loaded before is left as it was.
        EXPECT_EQ(mSnippet::Snippet.SnipID, id);
        EXPECT_EQ(mSnippet::Snippet.Name, "kept");
        // Removing the added row leaves the list as it was for the next cell.
        list.RemoveRow(list.RowCount() - 1);
    }
    // No row at all.
    Select(window, id);
    // Index -1 means no row is selected at all.
    list.SetListIndex(-1);
    EXPECT_EQ(Viewer(window).Text(), "");
    EXPECT_EQ(mSnippet::Snippet.Name, "kept");
}

TEST_F(SnippetSelection, AFractionalCellLoadsItsWholePart) {
    AddSnippet(Row{});
    Row twelfth;
    twelfth.name = "twelve";
    std::int64_t id = 0;
    while (id < 12) id = AddSnippet(twelfth);
    ASSERT_EQ(id, 12);
    winMain* window = OpenMain();
    controls::ZListbox& list = *window->lstContinutFolder();
    // OpenMain lists nothing, so the only row is this cell, and its text gives id 12.
    list.AddRow("12.7");
    list.SetListIndex(0);
    EXPECT_EQ(mSnippet::Snippet.SnipID, 12);
    EXPECT_EQ(window->SnippetDetails()->lblTitle()->text(), "twelve");
}

TEST_F(SnippetSelection, AFailingQueryReportsItsCodeAndChangesNothing) {
    const std::int64_t id = AddSnippet(Row{});
    winMain* window = OpenListed();
    // Dropping the table makes the load query fail.
    modBazaDeDate::ZorvikDB->SQLExecute("DROP TABLE tblSnippets");
    Select(window, id);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string code = std::to_string(modBazaDeDate::ZorvikDB->ErrorCode());
    // The code is appended directly to the message, with no separator.
    EXPECT_EQ(dialogs.shown[0].message, "Error while trying to load the snippet data." + code);
    // rfind from position 0 checks that the explanation starts with the driver's message followed
    // by the code in parentheses.
    EXPECT_EQ(dialogs.shown[0].explanation.rfind(
                  modBazaDeDate::ZorvikDB->ErrorMessage() + " (" + code + ")", 0),
              0u)
        << dialogs.shown[0].explanation;
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    // Nothing had been loaded before, so the record's id stays 0.
    EXPECT_EQ(mSnippet::Snippet.SnipID, 0);
}

TEST_F(SnippetSelection, ARowWhoseSnippetIsGoneIsRemovedQuietly) {
    const std::int64_t gone = AddSnippet(Row{});
    const std::int64_t stays = AddSnippet(Row{});
    winMain* window = OpenListed();
    Select(window, stays);
    // The snippet is deleted behind the list's back, so its row still shows.
    modBazaDeDate::ZorvikDB->SQLExecute("DELETE FROM tblSnippets WHERE SnipID = ?", {gone});
    Select(window, gone);
    EXPECT_TRUE(dialogs.shown.empty());
    // Its row is removed with no dialog, the list is left with no selection, and viewer and panel
    // are emptied, while the record of the snippet shown before stays.
    EXPECT_EQ(RowOf(window, gone), -1);
    EXPECT_EQ(window->lstContinutFolder()->ListIndex(), -1);
    EXPECT_EQ(Viewer(window).Text(), "");
    EXPECT_EQ(window->SnippetDetails()->lblTitle()->text(), "");
    EXPECT_EQ(mSnippet::Snippet.SnipID, stays);
}

TEST_F(SnippetSelection, ALocalRowUnderTheFavouritesLoadsFromTheDatabase) {
    const std::int64_t id = AddSnippet(Row{});
    SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    winMain* window = OpenMain();
    int requests = 0;
    mSnippet::SnipplrRequests = [&](std::int64_t, const std::string&) { ++requests; };
    // A search result: a local row while the tree shows the favourites.
    mSnippet::searchSnippet(0, "content", *window->lstContinutFolder());
    Select(window, id);
    // A local row loads from the database even under the favourites, so no request goes to the
    // service.
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(mSnippet::Snippet.SnipID, id);
    EXPECT_EQ(Viewer(window).Text(), "content");
}

TEST_F(SnippetSelection, ContentIsShownWhole) {
    Row row;
    row.content = std::string(1000000, 'x') + "end";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, id);
    // 1,000,000 characters plus "end": neither the record nor the viewer cuts the content short.
    EXPECT_EQ(mSnippet::Snippet.Content.size(), 1000003u);
    EXPECT_EQ(Viewer(window).Text().size(), 1000003u);
}

// The pages of a long row do not stay in the connection's cache beside the viewer's own copy
// of its text, for as long as the program runs.
TEST_F(SnippetSelection, ALongRowLeavesNoneOfItsPagesCachedOnceShown) {
    Row row;
    // About 200,000 short lines make the content several megabytes, far more than the allowed
    // growth below.
    for (int i = 0; i < 200000; ++i) row.content += "int value = " + std::to_string(i) + ";\n";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    // Pending stamp writes from listing are done first, so they do not count toward the
    // measurement.
    modBazaDeDate::FlushAccessStamps();
    // Storing the row cached its pages already.
    modBazaDeDate::ZorvikDB->SQLExecute("PRAGMA shrink_memory");
    // The baseline is taken after shrinking, once the cache holds none of the row's pages.
    const sqlite3_int64 before = sqlite3_memory_used();
    // Chosen as the user does: a click on its row.
    controls::ZListbox& list = *window->lstContinutFolder();
    const int listed = RowOf(window, id);
    ASSERT_GE(listed, 0);
    // Clicks the centre of the row's rectangle inside the list's viewport.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(listed)).center());
    // Writes the selection's own stamp now, so its cost falls inside the measurement.
    modBazaDeDate::FlushAccessStamps();
    ASSERT_EQ(mSnippet::Snippet.SnipID, id);
    EXPECT_EQ(Viewer(window).Text(), row.content);
    // Growth below 512 KiB, much less than the content itself, means the row's pages were not kept
    // in the connection's cache.
    EXPECT_LT(sqlite3_memory_used() - before, 512 * 1024);
}

}  // namespace
