/*
 * Drives the main window's category tree through its window hooks and through simulated mouse, key
 * and drag events, then checks the rows shown, the snippet list beside the tree and the stored
 * tables. Each test seeds categories and snippets with the CategoryFixture helpers before Open,
 * because the tree is built from tblCategories when the window opens. Settings that shape the top
 * level, such as SnipplrApi, must be set before Open or before RefreshCategorii. The selected
 * category is read back through the mSnippet globals pIDCategorieSelectata and
 * pCategorieSelectata. Confirmations and error boxes are scripted and recorded by the fixture's
 * dialogs member.
 */
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "category_fixture.h"
#include "editor/control/code_editor.h"
#include "store/m_snippet.h"
#include "support/fake_context_menu.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/snippet_list_box.h"
#include "ui/mainwindow/win_edit_category.h"
#include "ui/mainwindow/win_new_category.h"

namespace {

using mainwindow::winMain;

// Adds tree helpers on top of CategoryFixture. Each helper finds its row by caption through RowOf,
// so a missing caption gives -1. Select and Expand stop the test on a missing caption.
class CategoryTree : public testing_support::CategoryFixture {
protected:
    // Both accessors dereference window, so they can be used only after Open has set it.
    controls::ZListbox& tree() { return *window->lstCategorii(); }
    controls::ZListbox& list() { return *window->lstContinutFolder(); }

    void Open() { window = OpenMain(); }

    // processEvents runs the pending events a selection change queues, so the list and the
    // mSnippet globals are up to date before the test reads them.
    void Select(const std::string& caption) {
        const int row = RowOf(tree(), caption);
        ASSERT_GE(row, 0) << caption;
        tree().SetListIndex(row);
        QApplication::processEvents();
    }

    // Unlike Select, this flushes no events; the tests read the new child rows straight after the
    // call.
    void Expand(const std::string& caption) {
        const int row = RowOf(tree(), caption);
        ASSERT_GE(row, 0) << caption;
        tree().SetExpanded(row, true);
    }

    // A row counts as expandable when it shows the child indicator before it is expanded. This is
    // how the tests tell a category with children from a leaf.
    bool Expandable(const std::string& caption) {
        QTreeWidgetItem* item = tree().ItemAt(RowOf(tree(), caption));
        return item && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    }

    // An empty caption clears the selection, so the menu is built with no row selected. The menu
    // goes through the window's construction hook into a fake menu, so no popup appears, and its
    // item texts come back in order.
    std::vector<std::string> MenuFor(const std::string& caption) {
        if (caption.empty())
            tree().SetListIndex(-1);
        else
            Select(caption);
        testing_support::FakeContextMenu menu;
        EXPECT_TRUE(window->lstCategorii_ConstructContextualMenu(menu, 0, 0));
        return menu.Texts();
    }

    // Drops the text on the middle of the row, through the tree's own drop event.
    void DropOn(const std::string& text, QPoint at) {
        // The payload is the snippet id as text, under the window's own drag kind. The enter event
        // must be accepted before the drop is sent, which the ASSERT checks.
        QMimeData data;
        data.setData(mainwindow::kSnippetDragKind, QByteArray::fromStdString(text));
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &drop);
    }
    // Centre of the row's visual rectangle in viewport coordinates, which DropOn and the viewport
    // mouse clicks expect.
    QPoint MiddleOf(const std::string& caption) {
        return tree().visualItemRect(tree().ItemAt(RowOf(tree(), caption))).center();
    }

    // Reads CatID straight from tblSnippets, so the drop tests check the stored category rather
    // than the list. CatID is the only column selected.
    std::int64_t CategoryOf(std::int64_t snippet) {
        return db()
            .SQLSelect("SELECT CatID FROM tblSnippets WHERE SnipID = ?", {snippet})
            ->IdxField(1)
            .Int64Value();
    }

    // Null until Open. The refresh test uses this to tell its first pass, which opens the window,
    // from the second, which rebuilds it.
    winMain* window = nullptr;
};

// With no category there is no row at all, not even All Categories, although a SnipplrApi key is
// set. The fixed geometry and the 48-pixel row height pin the tree's layout.
TEST_F(CategoryTree, AnEmptyTableShowsNoRowEvenWithAKey) {
    modSetari::Setari.SnipplrApi = "key";
    Open();
    EXPECT_EQ(tree().RowCount(), 0);
    EXPECT_EQ(tree().geometry(), QRect(0, 0, 159, 613));
    EXPECT_EQ(tree().RowHeight(), 48);
}

// Roots come in ascending id order, not by name: Zed is added before Bob's, so it is listed first.
// The favourites pseudo-row, tag -2, follows the roots only when SnipplrApi is non-empty; All
// Categories, tag -1, comes first in both passes.
TEST_F(CategoryTree, TopLevelHoldsThePseudoRowsAndTheRootsInIdOrder) {
    const std::int64_t zed = AddCategory("Zed");
    const std::int64_t bob = AddCategory("Bob's");
    AddCategory("child", zed);
    // The first pass opens with no key. The second sets a key and rebuilds the same window through
    // RefreshCategorii, so the favourites row must also appear on a rebuild.
    for (const std::string key : {"", "key"}) {
        SCOPED_TRACE(key);
        modSetari::Setari.SnipplrApi = key;
        if (window)
            window->RefreshCategorii();
        else
            Open();
        std::vector<std::string> captions = {"All Categories", "Zed", "Bob's"};
        std::vector<std::int64_t> tags = {-1, zed, bob};
        if (!key.empty()) {
            captions.push_back("Snipplr Favorites");
            tags.push_back(-2);
        }
        EXPECT_EQ(Captions(tree()), captions);
        EXPECT_EQ(Tags(tree()), tags);
        EXPECT_TRUE(Expandable("Zed"));
        EXPECT_TRUE(Expandable("Bob's"));
        EXPECT_FALSE(Expandable("All Categories"));
    }
}

// A fresh window selects row 0, All Categories, which sets pIDCategorieSelectata to -1 and lists
// the snippets of every category. Captions(list(), 1) reads the title column.
TEST_F(CategoryTree, OpeningSelectsAllCategoriesAndListsEverySnippet) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddCategory("B");
    AddSnippet(a, "one");
    AddSnippet(b, "two");
    Open();
    EXPECT_EQ(tree().ListIndex(), 0);
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, -1);
    EXPECT_EQ(Captions(list(), 1), (std::vector<std::string>{"one", "two"}));
}

// Children are fetched on expansion and inserted right under their parent, before the next root. A
// child gets the indicator only when it has children itself: parent has one, leaf's has none.
TEST_F(CategoryTree, ExpandingAddsChildrenExpandableOnlyWithChildrenOfTheirOwn) {
    const std::int64_t root = AddCategory("root");
    const std::int64_t parent = AddCategory("parent", root);
    const std::int64_t leaf = AddCategory("leaf's", root);
    const std::int64_t grandchild = AddCategory("grandchild", parent);
    AddCategory("other root");
    Open();
    Expand("root");
    EXPECT_EQ(Captions(tree()), (std::vector<std::string>{"All Categories", "root", "parent",
                                                          "leaf's", "other root"}));
    EXPECT_TRUE(Expandable("parent"));
    EXPECT_FALSE(Expandable("leaf's"));
    Expand("parent");
    EXPECT_EQ(tree().RowTag(RowOf(tree(), "grandchild")), grandchild);
    EXPECT_EQ(tree().RowTag(RowOf(tree(), "leaf's")), leaf);

    // Selecting a child lists its snippets and keeps its stored name form.
    AddSnippet(leaf, "in the leaf");
    Select("leaf's");
    // The row shows the apostrophe, while pCategorieSelectata holds the name in its stored form
    // with the apostrophe replaced.
    EXPECT_EQ(mSnippet::pCategorieSelectata, "leafsafe-single_quotess");
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, leaf);
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"in the leaf"});

    // "All Categories" rebuilds the tree collapsed and lists everything, also when clicked.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                      MiddleOf("All Categories"));
    // The single click selects All Categories and the double click goes to the same row. After
    // both, the tree holds the roots alone, so the expanded children are gone.
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                       MiddleOf("All Categories"));
    EXPECT_EQ(Captions(tree()), (std::vector<std::string>{"All Categories", "root", "other root"}));
    EXPECT_EQ(tree().ListIndex(), 0);
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, -1);
    // "in the leaf" is the only snippet stored, so listing every category yields just that one.
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"in the leaf"});
    (void)parent;
}

// The stored-name rule seen for a child also holds for a root, and listing by the stored form
// still finds the snippet.
TEST_F(CategoryTree, AnApostropheShowsAndSelectsAsTheStoredName) {
    const std::int64_t bob = AddCategory("Bob's");
    AddSnippet(bob, "his");
    Open();
    Select("Bob's");
    EXPECT_EQ(mSnippet::pCategorieSelectata, "Bobsafe-single_quotess");
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, bob);
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"his"});
}

// All Categories is row 0 on open, so the first Down reaches "first" and the second reaches
// "second". Each key move by itself must reload the list.
TEST_F(CategoryTree, ArrowKeysListEachNewlySelectedCategory) {
    AddSnippet(AddCategory("first"), "one");
    AddSnippet(AddCategory("second"), "two");
    Open();
    tree().setFocus();
    for (const char* expected : {"one", "two"}) {
        QTest::keyClick(&tree(), Qt::Key_Down);
        EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{expected});
    }
}

// No key is set, so the only row captioned Snipplr Favorites is the category itself. Categories
// whose names match the pseudo captions behave like any other category: each lists its own
// snippets and the full three-item menu.
TEST_F(CategoryTree, CategoriesBearingThePseudoCaptionsAreOrdinaryCategories) {
    const std::int64_t all = AddCategory("all categories");
    const std::int64_t favorites = AddCategory("Snipplr Favorites");
    AddSnippet(all, "own snippet");
    AddSnippet(favorites, "favourite snippet");
    AddSnippet(AddCategory("other"), "elsewhere");
    std::vector<std::pair<std::int64_t, std::string>> requests;
    // Records every favourites request, so the test can show that none was made.
    mSnippet::SnipplrRequests = [&](std::int64_t kind, const std::string& id) {
        requests.emplace_back(kind, id);
    };
    Open();
    Select("all categories");
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, all);
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"own snippet"});
    Select("Snipplr Favorites");
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"favourite snippet"});
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(MenuFor("Snipplr Favorites").size(), 3u);
}

// Row 1 is root, right after All Categories. Its child shows at row 2 when expanded and is gone
// when collapsed again. On the favourites pseudo-row, a double click adds no row and leaves the
// row collapsed.
TEST_F(CategoryTree, DoubleClickTogglesARootButNotAPseudoRow) {
    const std::int64_t root = AddCategory("root");
    AddCategory("child", root);
    modSetari::Setari.SnipplrApi = "key";
    Open();
    Select("root");
    window->lstCategorii_DoubleClick();
    EXPECT_TRUE(tree().Expanded(1));
    EXPECT_EQ(RowOf(tree(), "child"), 2);
    window->lstCategorii_DoubleClick();
    EXPECT_FALSE(tree().Expanded(1));
    EXPECT_EQ(RowOf(tree(), "child"), -1);

    // A no-op request hook is installed before the favourites row is selected, as every test here
    // that selects that row does.
    mSnippet::SnipplrRequests = [](std::int64_t, const std::string&) {};
    const std::size_t rows = tree().RowCount();
    Select("Snipplr Favorites");
    window->lstCategorii_DoubleClick();
    EXPECT_EQ(static_cast<std::size_t>(tree().RowCount()), rows);
    EXPECT_FALSE(tree().Expanded(RowOf(tree(), "Snipplr Favorites")));
}

// Expansion cost is measured in prepared statements. Expanding a thousand children must prepare as
// many as expanding two, so the statement count does not grow with the number of children.
TEST_F(CategoryTree, ExpandingAThousandChildrenCostsWhatTwoDo) {
    const std::int64_t small = AddCategory("small");
    AddCategory("a", small);
    AddCategory("b", small);
    const std::int64_t big = AddCategory("big");
    // One transaction keeps the thousand inserts fast.
    db().SQLExecute("begin transaction");
    for (int i = 0; i < 1000; ++i) AddCategory("child " + std::to_string(i), big);
    db().Commit();
    Open();
    auto cost = [&](const std::string& caption) {
        const std::int64_t before = db().StatementsPrepared();
        Expand(caption);
        return db().StatementsPrepared() - before;
    };
    // The order in which the two cost calls run is unspecified. Each expands a different root, so
    // either order gives the same counts.
    EXPECT_EQ(cost("big"), cost("small"));
    // 1005 rows: All Categories, the two roots, small's two children and big's thousand.
    EXPECT_EQ(tree().RowCount(), 1 + 2 + 1000 + 2);
}

// Only a real category row adds Modify and Delete. No selection, All Categories and the favourites
// row all offer New Category alone.
TEST_F(CategoryTree, TheMenuOffersModifyAndDeleteForACategoryOnly) {
    AddCategory("work");
    modSetari::Setari.SnipplrApi = "key";
    mSnippet::SnipplrRequests = [](std::int64_t, const std::string&) {};
    Open();
    const std::vector<std::string> alone = {"New Category"};
    EXPECT_EQ(MenuFor(""), alone);
    EXPECT_EQ(MenuFor("All Categories"), alone);
    EXPECT_EQ(MenuFor("Snipplr Favorites"), alone);
    EXPECT_EQ(MenuFor("work"), (std::vector<std::string>{"New Category", "Modify Selected Category",
                                                         "Delete Selected Category"}));
}

// A right click shows the menu of the row already selected, not of the row under the pointer.
// "second" is clicked, yet "first" stays selected in the tree and in pIDCategorieSelectata.
TEST_F(CategoryTree, ARightClickOnAnotherRowMovesNoTarget) {
    const std::int64_t first = AddCategory("first");
    AddCategory("second");
    Open();
    Select("first");
    // The menu that comes up is the selected row's; it is read and closed while it shows.
    QStringList shown;
    // A zero-delay timer fires once events are processed while the popup is up. It reads the
    // action texts and closes the menu so the test can go on.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) shown << action->text();
            menu->close();
        }
    });
    // Through the window, as the system delivers it, so that the toolkit asks for the menu.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      tree().viewport()->mapTo(window, MiddleOf("second")));
    QApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{"New Category", "Modify Selected Category",
                                  "Delete Selected Category"}));
    EXPECT_EQ(tree().RowTag(tree().ListIndex()), first);
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, first);
    // A left click still selects.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, MiddleOf("second"));
    EXPECT_EQ(tree().CellText(tree().ListIndex(), 0), "second");
}

// On a pseudo-row, F2 and Delete open nothing: no CategoryDialog child and no message box. Delete
// with no selection also opens nothing. Insert opens the new-category dialog whatever is selected,
// and F2 on a real category opens the edit dialog for its id.
TEST_F(CategoryTree, KeysOpenTheDialogsForTheSelectedRowOnly) {
    const std::int64_t work = AddCategory("work");
    modSetari::Setari.SnipplrApi = "key";
    mSnippet::SnipplrRequests = [](std::int64_t, const std::string&) {};
    Open();
    // The local lambda hides the fixture's dialogs member, so the recorded message boxes are
    // reached as this->dialogs.
    auto dialogs = [&] { return window->findChildren<mainwindow::CategoryDialog*>(); };

    for (const char* pseudo : {"All Categories", "Snipplr Favorites"}) {
        Select(pseudo);
        QTest::keyClick(&tree(), Qt::Key_F2);
        QTest::keyClick(&tree(), Qt::Key_Delete);
        EXPECT_TRUE(dialogs().isEmpty()) << pseudo;
        EXPECT_TRUE(this->dialogs.shown.empty()) << pseudo;
    }
    tree().SetListIndex(-1);
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_TRUE(this->dialogs.shown.empty());

    QTest::keyClick(&tree(), Qt::Key_Insert);
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_NE(qobject_cast<mainwindow::winNewCategory*>(dialogs()[0]), nullptr);
    // Deleting the new-category dialog keeps the later count of dialogs at one.
    delete dialogs()[0];

    Select("work");
    QTest::keyClick(&tree(), Qt::Key_F2);
    ASSERT_EQ(dialogs().size(), 1);
    auto* edit = qobject_cast<mainwindow::winEditCategory*>(dialogs()[0]);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->CategoryID(), work);
}

// The confirmation decides. Cancel leaves four categories and four snippets; Delete removes A
// together with B and C and their snippets, leaving only keep. The Delete menu action and
// mDeleteCategory reach the same deletion.
TEST_F(CategoryTree, DeletingRemovesTheSubtreeAndItsSnippetsAfterConfirmation) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddCategory("B", a);
    const std::int64_t c = AddCategory("C", b);
    AddSnippet(a, "in A");
    AddSnippet(b, "in B");
    AddSnippet(c, "in C");
    const std::int64_t keep = AddCategory("keep");
    AddSnippet(keep, "kept");
    Open();
    Select("A");

    dialogs.ScriptAnswer("Cancel");
    window->mDeleteCategory();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "ARE YOU SURE YOU WANT TO DELETE THE SELECTED CATEGORY?");
    EXPECT_EQ(Count("tblCategories"), 4);
    EXPECT_EQ(Count("tblSnippets"), 4);

    dialogs.ScriptAnswer("Delete");
    window->lstCategorii_ContextualMenuAction("Delete");
    EXPECT_EQ(Count("tblCategories"), 1);
    EXPECT_EQ(Count("tblSnippets"), 1);
    EXPECT_EQ(Captions(tree()), (std::vector<std::string>{"All Categories", "keep"}));
    // After a deletion nothing is selected and the list is emptied.
    EXPECT_EQ(tree().ListIndex(), -1);
    EXPECT_EQ(list().RowCount(), 0);

    // The last category leaves an empty tree.
    Select("keep");
    dialogs.ScriptAnswer("Delete");
    window->mDeleteCategory();
    // With keep gone no category remains, so the tree is empty as in the empty-table test, without
    // All Categories.
    EXPECT_EQ(tree().RowCount(), 0);
    EXPECT_EQ(Count("tblSnippets"), 0);
}

// A trigger makes the deletion of A fail. The first recorded box is the confirmation and the
// second the error. The counts stay at two and every row stays, including the expanded B.
TEST_F(CategoryTree, AFailedDeletionKeepsEveryRowAndSaysWhichStepFailed) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddCategory("B", a);
    AddSnippet(a, "in A");
    AddSnippet(b, "in B");
    Open();
    Expand("A");
    Select("A");
    ForceFailure("BEFORE DELETE ON tblCategories WHEN old.CatID = " + std::to_string(a));
    const std::vector<std::string> rows = Captions(tree());
    dialogs.ScriptAnswer("Delete");
    window->mDeleteCategory();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const platform::MessageBoxRequest& box = dialogs.shown[1];
    EXPECT_EQ(box.message, "There was a problem while trying to delete the selected category.");
    // rfind with position 0 checks that the explanation starts with the forced message followed by
    // its code in parentheses.
    EXPECT_EQ(box.explanation.rfind("forced (19)", 0), 0u) << box.explanation;
    EXPECT_EQ(box.icon, platform::MessageIcon::Caution);
    EXPECT_EQ(box.title, "Houston we have a problem...");
    EXPECT_EQ(Count("tblCategories"), 2);
    EXPECT_EQ(Count("tblSnippets"), 2);
    EXPECT_EQ(Captions(tree()), rows);
}

// A drop moves a snippet only when the dropped id is the list's selected row, that row is tagged
// local and the drop lands on a real category. The first five drops fail one of these conditions
// and change nothing. An accepted drop updates CatID and removes the row from the list, while the
// tree stays on "from".
TEST_F(CategoryTree, ADropMovesALocalSnippetIntoTheCategoryUnderIt) {
    const std::int64_t from = AddCategory("from");
    const std::int64_t to = AddCategory("to");
    const std::int64_t sub = AddCategory("sub", to);
    const std::int64_t moving = AddSnippet(from, "moving");
    const std::int64_t second = AddSnippet(from, "second");
    modSetari::Setari.SnipplrApi = "key";
    Open();
    Select("from");
    Expand("to");
    ASSERT_EQ(Captions(list(), 1), (std::vector<std::string>{"moving", "second"}));

    // Onto a pseudo-row, below the last row, or a row that is not the dragged local one.
    list().SetListIndex(0);
    const std::string id = std::to_string(moving);
    DropOn(id, MiddleOf("All Categories"));
    DropOn(id, MiddleOf("Snipplr Favorites"));
    // Two pixels above the tree's bottom edge lies below the last of its few rows.
    DropOn(id, QPoint(20, tree().height() - 2));
    DropOn(std::to_string(second), MiddleOf("to"));
    list().SetRowTag(0, mSnippet::kOnlineSnippetRow);
    DropOn(id, MiddleOf("to"));
    EXPECT_EQ(CategoryOf(moving), from);
    EXPECT_EQ(list().RowCount(), 2);

    list().SetRowTag(0, mSnippet::kLocalSnippetRow);
    DropOn(id, MiddleOf("sub"));
    EXPECT_EQ(CategoryOf(moving), sub);
    EXPECT_EQ(Captions(list(), 1), std::vector<std::string>{"second"});
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, from);

    list().SetListIndex(0);
    DropOn(std::to_string(second), MiddleOf("to"));
    EXPECT_EQ(CategoryOf(second), to);
    EXPECT_EQ(list().RowCount(), 0);
    // No drop here, accepted or refused, shows a message box.
    EXPECT_TRUE(dialogs.shown.empty());
}

// A trigger rejects every update of tblSnippets. The drop reports the error with the trigger's
// message and code, and the snippet keeps both its category and its row.
TEST_F(CategoryTree, AFailedDropSaysSoAndKeepsTheRow) {
    const std::int64_t from = AddCategory("from");
    AddCategory("to");
    const std::int64_t snippet = AddSnippet(from, "stuck");
    Open();
    Select("from");
    list().SetListIndex(0);
    ForceFailure("BEFORE UPDATE ON tblSnippets", "read only");
    DropOn(std::to_string(snippet), MiddleOf("to"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "We got an error while trying to modify the snippet.");
    EXPECT_EQ(dialogs.shown[0].explanation.rfind("read only (19)", 0), 0u);
    EXPECT_EQ(CategoryOf(snippet), from);
    EXPECT_EQ(list().RowCount(), 1);
}

// Renaming the table makes the rebuild's query fail, and the error box's message names the table
// that is gone.
TEST_F(CategoryTree, AFailingRebuildShowsTheErrorBox) {
    AddCategory("A");
    Open();
    db().SQLExecute("ALTER TABLE tblCategories RENAME TO tblMoved");
    window->RefreshCategorii();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    EXPECT_NE(dialogs.shown[0].message.find("tblCategories"), std::string::npos);
}

// Through the openers, another window can read the tree and list selection, rebuild the tree and
// restore the selection by category tag and snippet id. A rebuild alone clears the selection.
// Restoring must reach deep, two levels down in a rebuilt tree, and reselect the row whose column
// 0 holds the snippet's id.
TEST_F(CategoryTree, SelectionIsRestoredByTagAfterARebuild) {
    const std::int64_t root = AddCategory("root");
    const std::int64_t mid = AddCategory("mid", root);
    const std::int64_t deep = AddCategory("deep", mid);
    AddSnippet(deep, "first");
    const std::int64_t wanted = AddSnippet(deep, "wanted");
    // Registration fills controls::openers() with this window's callbacks, and UnregisterOpeners
    // at the end clears them for the tests that follow.
    mainwindow::RegisterOpeners();
    Open();
    Expand("root");
    Expand("mid");
    Select("deep");
    list().SetListIndex(1);
    const controls::WindowOpeners& open = controls::openers();
    const controls::MainSelection selection = open.currentSelection();
    EXPECT_EQ(selection.categoryTag, deep);
    EXPECT_EQ(selection.snippetId, wanted);

    open.refreshCategories();
    EXPECT_EQ(tree().ListIndex(), -1);
    open.restoreSelection(selection);
    ASSERT_GE(tree().ListIndex(), 0);
    EXPECT_EQ(tree().RowTag(tree().ListIndex()), deep);
    ASSERT_GE(list().ListIndex(), 0);
    EXPECT_EQ(list().CellText(list().ListIndex(), 0), std::to_string(wanted));

    // A row gone leaves nothing selected.
    db().SQLExecute("DELETE FROM tblCategories WHERE CatID = ?", {deep});
    open.refreshCategories();
    open.restoreSelection(selection);
    EXPECT_EQ(tree().ListIndex(), -1);
    EXPECT_EQ(list().ListIndex(), -1);
    mainwindow::UnregisterOpeners();
}

}  // namespace
