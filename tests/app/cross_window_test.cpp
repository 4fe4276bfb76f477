// The windows of every area together, as the program wires them at start-up.
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <functional>
#include <optional>

#include "editor/widget/code_editor_view.h"
#include "platform/qt/qt_process.h"
#include "support/library_lock.h"
#include "support/qt/eventually.h"
#include "ui/controls/bevel_button.h"
#include "ui/controls/label_button.h"
#include "ui/mainwindow/browsing_fixture.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/snippeteditor/win_dropped_files.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"
#include "ui/tools/register_openers.h"
#include "ui/tools/win_preferences.h"
#include "ui/tools/win_shell_app.h"
#include "ui/tools/win_z_search.h"

namespace {

using mainwindow::winMain;
using snippeteditor::winDroppedFiles;
using snippeteditor::winNewEditSnippet;

// Builds on the browsing fixture by registering the openers of all three areas, so a menu item,
// shortcut or drop in one window can open a window of another, as at start-up. It also installs
// real Qt processes, so shell snippets really run.
class CrossWindow : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        BrowsingFixture::SetUp();
        // Shell snippets run through the member's processes. The pointer is cleared only after the
        // base teardown has run.
        platform::setProcesses(&processes);
        mainwindow::RegisterOpeners();
        snippeteditor::RegisterOpeners();
        tools::RegisterOpeners();
    }

    void TearDown() override {
        BrowsingFixture::TearDown();
        platform::setProcesses(nullptr);
    }

    // Inserts a category with DefSyntax 'None', placed under parent (stored in sID) when one is
    // given, and returns its row id from last_insert_rowid. A failed insert counts as a test
    // failure, but the id query still runs.
    std::int64_t AddCategory(const std::string& name, std::optional<std::int64_t> parent = {}) {
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        if (parent)
            db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax, sID) VALUES (?, 'None', ?)",
                          {name, *parent});
        else
            db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES (?, 'None')", {name});
        EXPECT_FALSE(db.Error()) << db.ErrorReport();
        return db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
    }

    // Fails the test when the toolkit never reports the window active. Key clicks sent to the
    // focus widget, or to no widget, reach only the active window.
    static void Activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The tree's row of the category or pseudo-row with that tag; -1 when none shows.
    static int TreeRow(winMain* window, std::int64_t tag) {
        controls::ZListbox& tree = *window->lstCategorii();
        for (int row = 0; row < tree.RowCount(); ++row)
            if (tree.RowTag(row) == tag) return row;
        return -1;
    }

    // Clicks at the centre of the row's cell in the list's viewport, where an item view takes its
    // mouse events.
    static void DoubleClickRow(controls::ZListbox& list, int row) {
        const QRect cell = list.visualItemRect(list.ItemAt(row));
        // A double click follows the press of its first click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Real processes for shell snippets, installed anew for each test in SetUp.
    platform_qt::QtProcesses processes;
};

TEST_F(CrossWindow, ASnippetWrittenFromTheMainWindowIsListedAndItsEditIsStored) {
    const std::int64_t work = AddCategory("Work");
    winMain* window = OpenMain();
    // The one added category must show at row 1, after the tree's first row. Selecting it must
    // make it the current category.
    ASSERT_EQ(TreeRow(window, work), 1);
    window->lstCategorii()->SetListIndex(1);
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, work);

    // Control+T opens a new snippet's editor for the selected category; EditMode false marks it as
    // new.
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    QPointer<winNewEditSnippet> editor = TopLevel<winNewEditSnippet>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->EditMode());
    Activate(editor);
    QTest::keyClicks(editor->txtSnippetTitle(), "First snippet");
    editor->cZ()->SetFocus();
    QTest::keyClicks(editor->cZ()->view(), "int x;");
    // The save shortcut goes to whichever widget has focus, here the code view, so it must work
    // from inside the editor's text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The editor closes itself once saved. The QPointer becomes null when the window is deleted,
    // and the test waits for that.
    ASSERT_EVENTUALLY(!editor);

    const std::vector<std::string> titles = Titles(window);
    ASSERT_EQ(titles, std::vector<std::string>{"First snippet"});
    // The list's first column holds the SnipID, which is used to read the stored row back.
    const std::int64_t id = std::stoll(window->lstContinutFolder()->CellText(0, 0));
    EXPECT_EQ(StoredText(id, "Content"), "int x;");
    EXPECT_EQ(StoredText(id, "CatID"), std::to_string(work));

    Activate(window);
    // A double click on the listed row opens the same snippet's editor, this time in edit mode.
    DoubleClickRow(*window->lstContinutFolder(), 0);
    editor = TopLevel<winNewEditSnippet>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->EditMode());
    Activate(editor);
    EXPECT_EQ(editor->txtSnippetTitle()->text(), "First snippet");
    // The tags lie in the folded details panel: F4 shows it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(editor->IsDetailsBoxVisible());
    editor->VS11TextFieldTags()->setFocus();
    QTest::keyClicks(editor->VS11TextFieldTags(), "alpha beta");
    // Saved by the button rather than the shortcut: the tags must be stored, with the name and the
    // listing left as they were.
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!editor);

    EXPECT_EQ(StoredText(id, "Tags"), "alpha beta");
    EXPECT_EQ(StoredText(id, "Name"), "First snippet");
    EXPECT_EQ(Titles(window), std::vector<std::string>{"First snippet"});
}

TEST_F(CrossWindow, AdvancedSearchCopiesTheClickedRowAndTheDetailsPanelRunsAShellSnippet) {
    Row row;
    row.name = "greeting";
    row.content = "line one\nline two";
    row.shell = "printf 'hello from sh'";
    const std::int64_t id = AddSnippet(row);
    Row other;
    other.name = "other";
    other.content = "nothing here";
    AddSnippet(other);
    // With autoClipboard on, a click on a found row copies that snippet's content.
    modSetari::Setari.autoClipboard = true;
    winMain* window = OpenListed();

    ASSERT_TRUE(window->MenuItem("ToolsZSearch"));
    window->MenuItem("ToolsZSearch")->trigger();
    QPointer<tools::winZSearch> search = TopLevel<tools::winZSearch>();
    ASSERT_TRUE(search);
    Activate(search);
    // The search runs as the text is typed; the single match is awaited because the list may fill
    // later.
    QTest::keyClicks(search->txtSearchField(), "line two");
    controls::ZListbox& found = *search->lstContinutFolder();
    ASSERT_EVENTUALLY(found.RowCount() == 1);
    const QRect cell = found.visualItemRect(found.ItemAt(0));
    QTest::mouseClick(found.viewport(), Qt::LeftButton, {}, cell.center());
    // The stored LF line ends come back as CRLF: "line one\nline two" is copied as "line
    // one\r\nline two".
    EXPECT_EQ(clipboard.Text(), "line one\r\nline two");
    search->close();

    // The shell window is modal: it is checked and closed from inside its own loop.
    Activate(window);
    Select(window, id);
    QPointer<tools::winShellApp> shell;
    std::string output;
    // Posted before the click that opens the shell window. The click enters that window's modal
    // loop and this timer runs inside it: it waits for the command, keeps the output and closes
    // the window.
    QTimer::singleShot(0, [&] {
        shell = TopLevel<tools::winShellApp>();
        // When no shell window shows, nothing is closed, and the output checks below fail on an
        // empty string.
        if (!shell) return;
        ASSERT_EVENTUALLY(shell->Completed());
        output = shell->txtResult()->toPlainText().toStdString();
        QTest::mouseClick(shell->btnClose(), Qt::LeftButton);
    });
    QTest::mouseClick(window->SnippetDetails()->RunShellAppButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!shell);
    // The output must hold both the command's own text and the window's completion line.
    EXPECT_NE(output.find("hello from sh"), std::string::npos) << output;
    EXPECT_NE(output.find("Command completed successfully."), std::string::npos) << output;
}

TEST_F(CrossWindow, AdvancedSearchFromItsShortcutTakesTheWordTypedRightAfter) {
    for (const char* name : {"alpha", "beta", "gamma"}) {
        Row row;
        row.name = name;
        AddSnippet(row);
    }
    winMain* window = OpenListed();
    // The second time the window is still open, behind the main window; each time a word
    // typed at once lists just its snippet.
    const std::pair<const char*, std::string> openings[] = {{"first opening", "alpha"},
                                                            {"open already", "beta"}};
    for (const auto& [name, word] : openings) {
        SCOPED_TRACE(name);
        Activate(window);
        // Control+Shift+F opens the advanced search, or brings it forward on the second pass when
        // it is already open behind the main window.
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<tools::winZSearch> search = TopLevel<tools::winZSearch>();
        ASSERT_TRUE(search);
        ASSERT_TRUE(QTest::qWaitFor([&] { return search->isActiveWindow(); }));
        // Keys go where the keyboard is, as a person's would: no widget is named.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QString::fromStdString(word));
        EXPECT_EQ(search->txtSearchField()->text().toStdString(), word);
        controls::ZListbox& found = *search->lstContinutFolder();
        std::vector<std::string> listed;
        for (int row = 0; row < found.RowCount(); ++row) listed.push_back(found.CellText(row, 0));
        EXPECT_EQ(listed, std::vector<std::string>{word});
        EXPECT_TRUE(window->txtSearchField()->text().isEmpty());
    }
}

TEST_F(CrossWindow, PreferencesOkSelectsTheSameSubCategoryAndSnippetAgainQuietly) {
    const std::int64_t parent = AddCategory("Languages");
    const std::int64_t child = AddCategory("C", parent);
    Row row;
    row.name = "hello";
    row.content = "puts(\"hi\");";
    row.catID = child;
    const std::int64_t id = AddSnippet(row);
    Row sibling;
    sibling.name = "another";
    sibling.catID = child;
    AddSnippet(sibling);
    modSetari::Setari.autoClipboard = true;
    winMain* window = OpenMain();
    controls::ZListbox& tree = *window->lstCategorii();
    // The parent is expanded so that its child has a row to select.
    tree.SetExpanded(TreeRow(window, parent), true);
    ASSERT_GE(TreeRow(window, child), 0);
    tree.SetListIndex(TreeRow(window, child));
    // Selecting the snippet stamps its last access and, with autoClipboard on, copies it.
    Select(window, id);
    ASSERT_EQ(mSnippet::Snippet.SnipID, id);

    // What selecting set is put back, so a second stamp or copy would show.
    const std::string old = "2020-02-02 02:02:02";
    // Pending stamps are written first, so a queued one cannot overwrite the old date set next.
    modBazaDeDate::FlushAccessStamps();
    modBazaDeDate::ZorvikDB->SQLExecute(
        "UPDATE tblSnippets SET DateLastAccess = ? WHERE SnipID = ?", {old, id});
    // A marker on the clipboard: a fresh copy on reselecting would replace it.
    clipboard.SetText("kept");

    ASSERT_TRUE(window->MenuItem("mnuPreferences"));
    window->MenuItem("mnuPreferences")->trigger();
    QPointer<tools::winPreferences> preferences = tools::winPreferences::Existing();
    ASSERT_TRUE(preferences);
    // OK is called directly. Afterwards the window may be either deleted or only hidden, hence
    // both conditions.
    preferences->OKCancelControl1_OKButtonClicked();
    ASSERT_EVENTUALLY(!preferences || !preferences->isVisible());

    // After OK, the same sub-category and snippet are selected again, the parent is still
    // expanded, and there is no new stamp and no copy.
    const int treeRow = tree.ListIndex();
    ASSERT_GE(treeRow, 0);
    EXPECT_EQ(tree.RowTag(treeRow), child);
    EXPECT_TRUE(tree.Expanded(TreeRow(window, parent)));
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, child);
    controls::ZListbox& list = *window->lstContinutFolder();
    ASSERT_GE(list.ListIndex(), 0);
    EXPECT_EQ(list.CellText(list.ListIndex(), 0), std::to_string(id));
    EXPECT_EQ(StoredText(id, "DateLastAccess"), old);
    EXPECT_EQ(clipboard.Text(), "kept");
}

// Every way a new snippet's window opens, while another connection holds the library's lock.
TEST_F(CrossWindow, NewSnippetWhoseCategoriesCannotBeReadSaysSoAndOpensNothing) {
    AddCategory("Work");
    winMain* window = OpenMain();
    // Shortens the wait on a busy library, so each locked attempt fails quickly.
    ASSERT_NO_FATAL_FAILURE(testing_support::ShortenBusyTimeout());
    // Writes a small file into the temporary tree and returns its file URL; "one.txt" holds "int
    // o;".
    const auto textFile = [&](const std::string& name) {
        const std::filesystem::path file = folders.root() / name;
        std::ofstream(file) << "int " << name.front() << ";";
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    };
    // Files dropped on the window as the system delivers them.
    const auto drop = [&](const QList<QUrl>& files) {
        QMimeData data;
        data.setUrls(files);
        const QPoint at(600, 300);
        // The drag enter is sent before the drop, in the order the system delivers them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
    };
    struct Way {
        const char* name;
        std::function<void()> ask;
        bool droppedFiles;  // the dropped-files window opens, not the editor
    };
    // One dropped file opens the editor directly, while two open the dropped-files window.
    const Way ways[] = {
        {"Control+T", [&] { QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier); }, false},
        {"Insert on the list",
         [&] { QTest::keyClick(window->lstContinutFolder(), Qt::Key_Insert); }, false},
        {"one file dropped", [&] { drop({textFile("one.txt")}); }, false},
        {"two files dropped",
         [&] {
             drop({textFile("a.txt"), textFile("b.txt")});
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The dropped-files window is modal: it is noted and closed from inside its own loop.
        bool droppedFilesShown = false;
        // Posts the closer before asking, so it runs inside any modal loop the request starts.
        // When no modal loop starts, processEvents runs it.
        const auto askAndClose = [&] {
            droppedFilesShown = false;
            QTimer::singleShot(0, [&] {
                if (auto* files = TopLevel<winDroppedFiles>()) {
                    droppedFilesShown = true;
                    files->reject();
                }
            });
            Activate(window);
            way.ask();
            QApplication::processEvents();
        };
        // Cleared so that only the boxes of this attempt are counted.
        dialogs.shown.clear();
        {
            // Another connection holds the library's lock for this block only; leaving the block
            // releases it before the second attempt.
            testing_support::LibraryLock lock;
            askAndClose();
        }
        // Exactly one error box must show.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, "We got an error while loading the categories.");
        // rfind with position 0 checks for a prefix, so the explanation must start with "database
        // is locked (5)", the database's report.
        EXPECT_EQ(dialogs.shown[0].explanation.rfind("database is locked (5)", 0), 0u)
            << dialogs.shown[0].explanation;
        EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
        EXPECT_FALSE(TopLevel<winNewEditSnippet>());
        EXPECT_FALSE(droppedFilesShown);
        // Neither window opened, and the editor's visible flag stayed false.
        EXPECT_FALSE(modExtra::pWinNewEditVisible);
        // No debug line may report an unhandled exception, so the failed read must be handled
        // where the categories are loaded.
        for (const std::string& line : debug)
            EXPECT_EQ(line.find("UnhandledException"), std::string::npos) << line;

        // Once the library answers, the same way opens its window.
        dialogs.shown.clear();
        // The same way again, now with the library unlocked.
        askAndClose();
        EXPECT_TRUE(dialogs.shown.empty());
        // Two dropped files stop at the dropped-files window, which the timer already closed, so
        // no editor is checked.
        if (way.droppedFiles) {
            EXPECT_TRUE(droppedFilesShown);
            continue;
        }
        winNewEditSnippet* editor = TopLevel<winNewEditSnippet>();
        ASSERT_TRUE(editor);
        // The editor read the categories and shows the only one.
        EXPECT_EQ(editor->cmbCategories()->currentText(), "Work");
        // Closing the editor must clear the flag, so the next way starts with no editor open.
        editor->close();
        EXPECT_FALSE(modExtra::pWinNewEditVisible);
    }
}

}  // namespace
