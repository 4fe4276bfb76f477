/*
 * Tests the window that stores several dropped files as snippets at once, over the editor
 * fixture's database. It covers its single instance and pop-ups, storing on OK with a failure
 * midway, Cancel, the opener's reload request, and the order of syntax names it shares with the
 * snippet editor. The files come from modExtra::arDroppedFiles, filled with File() paths before
 * the window opens, and SQLite triggers make chosen inserts fail. Names() reads the stored names
 * in id order, so each check shows both which files were stored and in what order.
 */
#include "ui/snippeteditor/win_dropped_files.h"

#include <QPushButton>
#include <QTimer>

#include "editor/syntax/load_syntaxes.h"
#include "editor_fixture.h"
#include "store/snippet_storing.h"
#include "support/fake_popup_menu.h"

namespace {

using snippeteditor::winDroppedFiles;

class WinDroppedFiles : public testing_support::EditorFixture {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        auto rows = db().SQLSelect("SELECT Name FROM tblSnippets ORDER BY SnipID");
        for (; rows && !rows->AtEnd(); rows->MoveNext())
            names.push_back(rows->IdxField(1).StringValue());
        return names;
    }
};

TEST_F(WinDroppedFiles, OpensWithTheCategoriesAndSyntaxes) {
    AddCategory("Alpha", "C");
    winDroppedFiles* window = winDroppedFiles::Instance(nullptr);
    // Instance hands back the same window while it exists.
    EXPECT_EQ(window, winDroppedFiles::Instance(nullptr)) << "one window at a time";
    EXPECT_EQ(window->windowTitle(), "Multiple files operation");
    EXPECT_EQ(window->size(), QSize(441, 200));
    EXPECT_EQ(window->popCategories()->RowCount(), 2);
    // Alpha is the current row of two; the fixture's Work category is the other.
    EXPECT_EQ(window->popCategories()->currentText(), "Alpha");
    EXPECT_EQ(window->popSyntaxes()->currentText(), "None");
    EXPECT_EQ(window->popSyntaxes()->RowCount(), 4);
    EXPECT_TRUE(window->OKCancelControl1()->LeftButton()->isEnabled());
    // With no category chosen, OK is disabled.
    window->popCategories()->SetListIndex(-1);
    EXPECT_FALSE(window->OKCancelControl1()->LeftButton()->isEnabled());
}

TEST_F(WinDroppedFiles, OKStoresEveryFileRetriesOnlyTheRestAndClosesEmptied) {
    modExtra::arDroppedFiles = {File("one.c", "1"), File("two.c", "2"), File("three.c", "3")};
    // The trigger aborts only the insert of two.c, so one.c is stored first.
    db().SQLExecute(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblSnippets WHEN NEW.Name = 'two.c' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    winDroppedFiles* window = winDroppedFiles::Instance(nullptr);
    window->popSyntaxes()->setCurrentText("C");
    window->show();
    window->OKCancelControl1()->LeftButton()->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, snippetStoring::kAddFailed);
    // Storing stops at the failed file: three.c is not tried, and one dialog reports the failure.
    EXPECT_EQ(Names(), std::vector<std::string>{"one.c"});
    EXPECT_TRUE(window->isVisible());
    // The dropped list stays whole while the window stays open, yet the second OK stores one.c
    // only once.
    EXPECT_EQ(modExtra::arDroppedFiles.size(), 3u);

    db().SQLExecute("DROP TRIGGER refuse");
    window->OKCancelControl1()->LeftButton()->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.c", "two.c", "three.c"}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(modExtra::arDroppedFiles.empty());
    // Every snippet took the chosen syntax and the fixture's category, the only one; only the
    // first distinct pair is read.
    auto syntaxes = db().SQLSelect("SELECT DISTINCT Syntax, CatID FROM tblSnippets");
    EXPECT_EQ(syntaxes->IdxField(1).StringValue(), "C");
    EXPECT_EQ(syntaxes->IdxField(2).Int64Value(), category);
}

TEST_F(WinDroppedFiles, CancelStoresNothingAndTheOpenerReloadsOnlyAfterStoring) {
    modExtra::arDroppedFiles = {File("a.txt", "a"), File("b.txt", "b")};
    // The opener shows the window modally and returns only when it closes, so the button is
    // clicked from a zero-delay timer that fires inside that modal loop.
    QTimer::singleShot(0, [] {
        if (auto* window = qobject_cast<winDroppedFiles*>(QApplication::activeModalWidget()))
            window->OKCancelControl1()->RightButton()->click();
    });
    controls::openers().winDroppedFiles(nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{});
    // Cancel empties the dropped list too, and asks for no reload.
    EXPECT_TRUE(modExtra::arDroppedFiles.empty());
    EXPECT_EQ(reloads, 0);

    modExtra::arDroppedFiles = {File("a.txt", "a"), File("b.txt", "b")};
    QTimer::singleShot(0, [] {
        if (auto* window = qobject_cast<winDroppedFiles*>(QApplication::activeModalWidget()))
            window->OKCancelControl1()->LeftButton()->click();
    });
    controls::openers().winDroppedFiles(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Only the stored batch asks for a reload, and just one.
    EXPECT_EQ(reloads, 1);
}

}  // namespace

TEST_F(WinDroppedFiles, BothSyntaxPopUpsListTheDefinitionsInTheOrderOfEveryOther) {
    // A capital letter sorts after small ones when letter case is ignored, before them by bytes.
    std::ofstream(syntaxes / "Zeta.lst") << "<highlightDefinition><name>Zeta</name>"
                                            "</highlightDefinition>";
    testing_support::FakePopupMenu expected;
    // The fake pop-up filled by LoadSyntaxes sets the order both windows must follow; the assert
    // pins the added definition to its end before the windows are compared.
    modExtra::LoadSyntaxes(expected);
    ASSERT_EQ(expected.Texts().back(), "Zeta");
    const auto texts = [](const controls::PopupMenuBox& popup) {
        std::vector<std::string> rows;
        for (int row = 0; row < popup.RowCount(); ++row) rows.push_back(popup.RowText(row));
        return rows;
    };
    winDroppedFiles* dropped = winDroppedFiles::Instance(nullptr);
    EXPECT_EQ(texts(*dropped->popSyntaxes()), expected.Texts());
    EXPECT_EQ(dropped->popSyntaxes()->currentText(), "None");
    dropped->close();

    // The editor preselects its category's default syntax whatever its letter case.
    db().SQLExecute("UPDATE tblCategories SET DefSyntax = 'zeta'");
    mSnippet::pIDCategorieSelectata = category;
    snippeteditor::winNewEditSnippet* editor = Open();
    EXPECT_EQ(texts(*editor->cmbSyntaxHighlight()), expected.Texts());
    EXPECT_EQ(editor->cmbSyntaxHighlight()->currentText(), "Zeta");
}
