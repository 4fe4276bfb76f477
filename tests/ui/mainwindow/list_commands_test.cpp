/*
 * Exercises the snippet list's commands: the context menu, keys, double click, delete, copy, the
 * mail link, saving an online favourite locally, and dragging. The fixture replaces the openers'
 * editor hooks with recorders. Opening an editor then logs mSnippet::pSnippetEditMode and the
 * SnipID at that moment instead of building a real editor. CloseEditor resets the flags an open
 * editor leaves set, so that the next command may open one again. Keys reach
 * lstContinutFolder_KeyUp as character codes: in these tests 5 opens a new snippet, 201 edits and
 * 127 deletes.
 */
#include <QMenu>
#include <QMimeData>
#include <QUrlQuery>

#include "browsing_fixture.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/snippet_list_box.h"

namespace {

using mainwindow::winMain;

// The snippet editor's openers, recording what they were asked.
class ListCommands : public testing_support::BrowsingFixture {
protected:
    // The recorders are installed after the base SetUp has run. The editor hook returns the same
    // widget on every call.
    void SetUp() override {
        BrowsingFixture::SetUp();
        controls::openers().winNewEditSnippet = [this]() -> QWidget* {
            editorModes.push_back(mSnippet::pSnippetEditMode);
            editedIds.push_back(mSnippet::Snippet.SnipID);
            return editor;
        };
        controls::openers().fillSnippetEditor =
            [this](QWidget*, const controls::SnippetEditorFields& f) { filled.push_back(f); };
    }

    // The editor window closed again.
    void CloseEditor() {
        // While pWinNewEditVisible is set, New, Insert and double click open nothing, as the
        // edit-once test shows.
        modExtra::pWinNewEditVisible = false;
        mSnippet::pSnippetEditMode = false;
    }

    // Flattens the menu into objectName:text entries, with "-" for a separator. One comparison
    // then covers both the command each item sends to ContextualMenuAction and its caption.
    static std::vector<std::string> MenuOf(winMain* window) {
        QMenu menu;
        EXPECT_TRUE(window->lstContinutFolder_ConstructContextualMenu(menu));
        std::vector<std::string> items;
        for (QAction* action : menu.actions())
            items.push_back(action->isSeparator() ? "-"
                                                  : action->objectName().toStdString() + ":" +
                                                        action->text().toStdString());
        return items;
    }

    // A favourite listed as the favourites' answer lists it.
    static void AddOnlineRow(winMain* window, const std::string& id, const std::string& title) {
        controls::ZListbox& list = *window->lstContinutFolder();
        list.AddRow(id);
        list.SetCellText(list.RowCount() - 1, 1, title);
        // The online tag makes the row count as not local, so it can be neither edited nor
        // dragged.
        list.SetRowTag(list.RowCount() - 1, mSnippet::kOnlineSnippetRow);
    }

    // A stand-in window; the fixture deletes the top-level windows it leaves.
    QWidget* editor = new QWidget();
    std::vector<bool> editorModes;
    std::vector<std::int64_t> editedIds;
    std::vector<controls::SnippetEditorFields> filled;
};

// The items a selected local row adds. New comes before them only under a real category.
const std::vector<std::string> kRowItems = {"Edit:Edit selected snippet",
                                            "Delete:Delete selected snippet", "-",
                                            "Copy:Copy to Clipboard", "Mail:Mail this snippet..."};

TEST_F(ListCommands, TheContextMenuFollowsTheTreeAndTheSelectedRow) {
    const std::int64_t id = AddSnippet(Row{});
    const std::int64_t category = 1;
    struct Case {
        std::string caption;
        std::int64_t tag;
        bool rowSelected;
        std::vector<std::string> items;
    };
    std::vector<std::string> withNew = {"New:New Snippet"};
    withNew.insert(withNew.end(), kRowItems.begin(), kRowItems.end());
    // With no row selected, a real category offers New alone, while All Categories and no category
    // offer nothing. A selected row adds the row items. The favourites category offers only the
    // save item.
    const Case cases[] = {
        {"Work", category, false, {"New:New Snippet"}},
        {"Work", category, true, withNew},
        {mSnippet::kAllCategories, mSnippet::kAllCategoriesTag, false, {}},
        {mSnippet::kAllCategories, mSnippet::kAllCategoriesTag, true, kRowItems},
        {"", 0, false, {}},
        {"", 0, true, kRowItems},
        {mSnippet::kSnipplrFavorites,
         mSnippet::kSnipplrFavoritesTag,
         false,
         {"snipplrSave:Save snippet locally"}},
    };
    winMain* window = OpenMain();
    for (const Case& c : cases) {
        // The list is reloaded under All Categories first, so the snippet's row exists for Select
        // in every case.
        SelectCategory(mSnippet::kAllCategories, mSnippet::kAllCategoriesTag);
        mSnippet::LoadSnippets(*window->lstContinutFolder());
        SelectCategory(c.caption, c.tag);
        if (c.rowSelected) Select(window, id);
        EXPECT_EQ(MenuOf(window), c.items) << c.caption << " " << c.rowSelected;
    }
    // An online row: saving alone, offered once its favourite is on show.
    SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    window->lstContinutFolder()->DeleteAllRows();
    AddOnlineRow(window, "77", "online");
    window->lstContinutFolder()->SetListIndex(0);
    QMenu menu;
    window->lstContinutFolder_ConstructContextualMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    // The save item stays disabled until SnipplrSnipet.id is set to the row's id, "77".
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    mSnippet::SnipplrSnipet.id = "77";
    QMenu again;
    window->lstContinutFolder_ConstructContextualMenu(again);
    EXPECT_TRUE(again.actions()[0]->isEnabled());
}

// Edit reloads the record by id when the command runs, so the renamed name reaches
// mSnippet::Snippet. Editor mode true marks an edit and false a new snippet.
TEST_F(ListCommands, NewAndEditOpenTheEditorOnceAndEditRereadsTheSelectedRow) {
    Row row;
    row.name = "first";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, id);
    // Changed behind the list's back: the editor gets the row as stored now.
    modBazaDeDate::ZorvikDB->SQLExecute("UPDATE tblSnippets SET Name = 'renamed'");
    window->lstContinutFolder_ContextualMenuAction("Edit");
    EXPECT_EQ(editorModes, std::vector<bool>{true});
    EXPECT_EQ(mSnippet::Snippet.Name, "renamed");
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
    // While an editor is open nothing else opens one.
    window->lstContinutFolder_ContextualMenuAction("New");
    window->lstContinutFolder_KeyUp(5);
    window->lstContinutFolder_DoubleClick();
    EXPECT_EQ(editorModes.size(), 1u);

    CloseEditor();
    window->lstContinutFolder_ContextualMenuAction("New");
    EXPECT_EQ(editorModes, (std::vector<bool>{true, false}));
}

// Insert opens a new-snippet editor even under the pseudo categories, whose menus offer no New
// item.
TEST_F(ListCommands, InsertOpensANewSnippetWhateverIsSelected) {
    winMain* window = OpenMain();
    for (std::int64_t tag : {mSnippet::kAllCategoriesTag, mSnippet::kSnipplrFavoritesTag}) {
        SelectCategory(tag == mSnippet::kAllCategoriesTag ? mSnippet::kAllCategories
                                                          : mSnippet::kSnipplrFavorites,
                       tag);
        window->lstContinutFolder_KeyUp(5);
        CloseEditor();
    }
    EXPECT_EQ(editorModes, (std::vector<bool>{false, false}));
}

TEST_F(ListCommands, F2AndDoubleClickEditOnlyASelectedLocalRow) {
    const std::int64_t id = AddSnippet(Row{});
    winMain* window = OpenListed();
    Select(window, id);
    // Selected, then gone from the selection: the earlier record is not edited.
    window->lstContinutFolder()->SetListIndex(-1);
    window->lstContinutFolder_KeyUp(201);
    window->lstContinutFolder_DoubleClick();
    AddOnlineRow(window, "5", "online");
    // RowOf finds the online row by the id it was added with.
    window->lstContinutFolder()->SetListIndex(RowOf(window, 5));
    window->lstContinutFolder_KeyUp(201);
    window->lstContinutFolder_DoubleClick();
    EXPECT_TRUE(editorModes.empty());

    Select(window, id);
    window->lstContinutFolder_KeyUp(201);
    CloseEditor();
    window->lstContinutFolder_DoubleClick();
    EXPECT_EQ(editorModes, (std::vector<bool>{true, true}));
    EXPECT_EQ(editedIds, (std::vector<std::int64_t>{id, id}));
}

// Delete asks once, then removes the stored row and its list row, clears the selection, empties
// the viewer and disables the copy button. With nothing selected, neither the key nor the menu
// asks again.
TEST_F(ListCommands, DeleteRemovesTheRowAndASecondDeleteDoesNothing) {
    const std::int64_t id = AddSnippet(Row{});
    const std::int64_t other = AddSnippet(Row{});
    winMain* window = OpenListed();
    Select(window, id);
    dialogs.ScriptAnswer("Delete");
    window->lstContinutFolder_KeyUp(127);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(StoredText(id, "Name"), "<none>");
    EXPECT_EQ(RowOf(window, id), -1);
    EXPECT_EQ(window->lstContinutFolder()->ListIndex(), -1);
    EXPECT_EQ(Viewer(window).Text(), "");
    EXPECT_FALSE(window->SnippetDetails()->CopySnippetButton()->isEnabled());

    window->lstContinutFolder_KeyUp(127);
    window->lstContinutFolder_ContextualMenuAction("Delete");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(StoredText(other, "Name"), "snippet");

    // Cancelled: the row stays.
    Select(window, other);
    dialogs.ScriptAnswer("Cancel");
    window->lstContinutFolder_ContextualMenuAction("Delete");
    EXPECT_EQ(RowOf(window, other), 0);
    EXPECT_EQ(StoredText(other, "Name"), "snippet");
}

// Copy takes the row selected at that moment. Line feeds go to the clipboard as CR LF, and with no
// selection the clipboard keeps its text.
TEST_F(ListCommands, CopyTakesTheSelectedRowsSnippet) {
    Row first;
    first.content = "first\nbody";
    Row second;
    second.content = "second";
    const std::int64_t a = AddSnippet(first);
    const std::int64_t b = AddSnippet(second);
    winMain* window = OpenListed();
    Select(window, a);
    Select(window, b);
    window->lstContinutFolder_ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "second");
    Select(window, a);
    window->lstContinutFolder_ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "first\r\nbody");
    window->lstContinutFolder()->SetListIndex(-1);
    clipboard.SetText("kept");
    window->lstContinutFolder_ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "kept");
}

// A name and content holding &, #, ?, % and line breaks must round-trip through the mailto query.
// The link must contain no raw CR or LF and exactly two query items, and decoding them yields the
// subject prefix with the name and the content unchanged.
TEST_F(ListCommands, TheMailLinkParsesBackIntoSubjectAndBodyExactly) {
    Row row;
    row.name = "x & y #1";
    row.content = "first line\r\nsecond &body=evil?\r\nthird 100%";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, id);
    window->lstContinutFolder_ContextualMenuAction("Mail");
    ASSERT_EQ(urls.opened.size(), 1u);
    const std::string link = urls.opened[0];
    EXPECT_EQ(link.find('\r'), std::string::npos);
    EXPECT_EQ(link.find('\n'), std::string::npos);
    const QUrl url(QString::fromStdString(link));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    const QUrlQuery query(url);
    ASSERT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded).toStdString(),
              "Check out this snippet: x & y #1");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded).toStdString(),
              "first line\r\nsecond &body=evil?\r\nthird 100%");
}

// Saving locally needs SnipplrSnipet to hold the selected row's favourite. The editor then opens
// in new mode, and the form filler gets title, syntax, link, tags and code. The comments are
// prefixed by an author line ending in CR LF.
TEST_F(ListCommands, SavingLocallyHandsTheEditorTheFavouriteOnShow) {
    SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    // The syntax file written here and RefreshSyntaxe below are set up so that the form's syntax
    // field can carry C.
    WriteSyntax("c.lst", "C");
    winMain* window = OpenMain();
    AddOnlineRow(window, "77", "Swap");
    // Before its favourite arrived nothing is saved.
    window->lstContinutFolder()->SetListIndex(0);
    window->lstContinutFolder_ContextualMenuAction("snipplrSave");
    EXPECT_TRUE(editorModes.empty());

    mSnippet::strucSnipplr& online = mSnippet::SnipplrSnipet;
    online = {"77",
              "5",
              "maria",
              "Swap <T>",
              "C",
              "A comment",
              "",
              "",
              "code",
              "swap",
              "https://snipplr.example/view/77"};
    window->RefreshSyntaxe();
    window->lstContinutFolder_ContextualMenuAction("snipplrSave");
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(editorModes, std::vector<bool>{false});
    const controls::SnippetEditorFields& f = filled[0];
    EXPECT_EQ(f.txtSnippetTitle, "Swap <T>");
    EXPECT_EQ(f.cmbSyntaxHighlight, "C");
    EXPECT_EQ(f.VS11TextFieldLink, "https://snipplr.example/view/77");
    EXPECT_EQ(f.VS11TextFieldTags, "swap");
    EXPECT_EQ(f.cZ, "code");
    EXPECT_EQ(f.txtComments, "Snippet created by: maria\r\nA comment");

    // An empty comment leaves the line end at the end.
    CloseEditor();
    online.comment.clear();
    window->lstContinutFolder_ContextualMenuAction("snipplrSave");
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[1].txtComments, "Snippet created by: maria\r\n");

    // Without the editor's form filler nothing opens.
    CloseEditor();
    controls::openers().fillSnippetEditor = nullptr;
    window->lstContinutFolder_ContextualMenuAction("snipplrSave");
    EXPECT_EQ(editorModes.size(), 2u);
}

// DragRow returns the id text only for a local row; an online row and a row number past the end
// give nullopt. mimeData follows the same rule, and its payload reads back through
// DraggedSnippetId.
TEST_F(ListCommands, LocalRowsDragTheirIdAndOnlineRowsDoNotDrag) {
    const std::int64_t id = AddSnippet(Row{});
    winMain* window = OpenListed();
    AddOnlineRow(window, "900", "online");
    EXPECT_EQ(window->lstContinutFolder_DragRow(RowOf(window, id)), std::to_string(id));
    EXPECT_EQ(window->lstContinutFolder_DragRow(RowOf(window, 900)), std::nullopt);
    EXPECT_EQ(window->lstContinutFolder_DragRow(7), std::nullopt);

    // The toolkit's drag data of a row.
    controls::ZListbox& list = *window->lstContinutFolder();
    QList<QTreeWidgetItem*> local{list.ItemAt(RowOf(window, id))};
    // Probe only re-exports the protected mimeData, so the test can call it on the list.
    struct Probe : mainwindow::SnippetListBox {
        using SnippetListBox::mimeData;
    };
    auto& probe = static_cast<Probe&>(static_cast<mainwindow::SnippetListBox&>(list));
    // The unique_ptr takes ownership of the QMimeData that is returned.
    std::unique_ptr<QMimeData> data(probe.mimeData(local));
    ASSERT_TRUE(data);
    EXPECT_EQ(mainwindow::DraggedSnippetId(*data), std::to_string(id));
    QList<QTreeWidgetItem*> online{list.ItemAt(RowOf(window, 900))};
    EXPECT_EQ(probe.mimeData(online), nullptr);
}

// A real Insert key click reaches the list and opens a new-snippet editor. An auto-repeated
// release is ignored, so holding the key down opens one editor.
TEST_F(ListCommands, KeysReachTheListAsCharacterCodes) {
    winMain* window = OpenMain();
    window->lstContinutFolder()->setFocus();
    QTest::keyClick(window->lstContinutFolder(), Qt::Key_Insert);
    EXPECT_EQ(editorModes, std::vector<bool>{false});
    CloseEditor();
    // A held key's repeated releases open nothing.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window->lstContinutFolder(), &repeated);
    EXPECT_EQ(editorModes.size(), 1u);
}

// reloadSnippetList is set only while the openers are registered. The added snippet is not listed
// until the hook runs, and after unregistering the hook is empty.
TEST_F(ListCommands, OtherWindowsReloadTheListThroughTheOpeners) {
    winMain* window = OpenListed();
    mainwindow::RegisterOpeners();
    AddSnippet(Row{});
    ASSERT_TRUE(Titles(window).empty());
    controls::openers().reloadSnippetList();
    EXPECT_EQ(Titles(window), std::vector<std::string>{"snippet"});
    mainwindow::UnregisterOpeners();
    EXPECT_FALSE(controls::openers().reloadSnippetList);
}

}  // namespace
