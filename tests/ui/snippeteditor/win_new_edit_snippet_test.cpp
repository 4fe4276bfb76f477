/*
 * Drives the snippet editor window through the editor fixture: one window at a time, stored
 * bounds, folding its details panel, layout, the category and syntax chosen on opening, and where
 * edit commands go. It also covers saving by button, Ctrl+S and Return, refused saves,
 * attachments, and the focus handler removed on destruction. Open() shows the window the way the
 * openers do, and the key helpers send raw key events so a press can be marked as auto-repeated. A
 * window closes itself after a save and is deleted later, so tests hold it in a QPointer and wait
 * for that to become null.
 */
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "editor/control/code_editor.h"
#include "editor/syntax/highlight_definition.h"
#include "editor/widget/code_editor_view.h"
#include "editor_fixture.h"
#include "store/snippet_storing.h"
#include "support/fifo_reader_probe.h"
#include "support/qt/eventually.h"
#include "support/qt/layout_check.h"
#include "support/qt/popup_choice.h"

namespace {

using snippeteditor::DetailsArrow;
using snippeteditor::winNewEditSnippet;

class WinNewEditSnippet : public testing_support::EditorFixture {
protected:
    // Sends one key press straight to the target; autoRepeat marks it as a press repeated while
    // the key is held.
    static void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                    bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(target, &press);
    }
    static void Release(QWidget* target, Qt::Key key) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // A press then a release, as one stroke of the key.
    static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        Key(target, key, modifiers);
        Release(target, key);
    }

    static int EditorBottom(winNewEditSnippet& window) {
        return window.cZ()->y() + window.cZ()->height();
    }

    // Folding moves the editor by the panel's change in height: 182 - 15 = 167, just as 249 - 82 =
    // 167. The 17 folding controls hide when folded and show when unfolded, while the arrow stays
    // shown either way.
    static void ExpectFolded(winNewEditSnippet& window, bool folded) {
        EXPECT_EQ(window.IsDetailsBoxVisible(), !folded);
        EXPECT_EQ(window.canvasSnipDetailsBG()->height(), folded ? 15 : 182);
        EXPECT_EQ(window.cZ()->y(), folded ? 82 : 249);
        EXPECT_EQ(window.btnShowCloseDetails()->Facing(),
                  folded ? DetailsArrow::kFacingDown : DetailsArrow::kFacingUp);
        ASSERT_EQ(window.FoldingControls().size(), 17u);
        for (QWidget* control : window.FoldingControls())
            EXPECT_EQ(control->isHidden(), folded) << control->objectName().toStdString();
        EXPECT_FALSE(window.btnShowCloseDetails()->isHidden());
    }

    void Type(winNewEditSnippet& window, const QString& text) {
        window.cZ()->SetFocus();
        QTest::keyClicks(window.cZ()->view(), text);
    }

    snippetStoring::StoredSnippet Stored(std::int64_t id) {
        auto row = snippetStoring::ReadSnippet(id);
        EXPECT_TRUE(row);
        return row.value_or(snippetStoring::StoredSnippet{});
    }
};

TEST_F(WinNewEditSnippet, OneWindowAtATimeAndItsModeEndsWithIt) {
    winNewEditSnippet* window = Open();
    EXPECT_EQ(window->windowTitle(), "New Snippet");
    EXPECT_EQ(window->ContentSize(), QSize(812, 623));
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
    // While a window is open, another opener returns nullptr and leaves the edit mode flag unset.
    EXPECT_EQ(controls::OpenSnippetEditor(true), nullptr) << "a second opener does nothing";
    EXPECT_FALSE(mSnippet::pSnippetEditMode) << "nor changes the open window's mode";
    EXPECT_EQ(controls::openers().winNewEditSnippet(), nullptr);
    window->close();
    // Closing clears the visibility flag, so the next opener may open again.
    EXPECT_FALSE(modExtra::pWinNewEditVisible);

    // An id with no stored row still opens the window in edit mode.
    mSnippet::Snippet.SnipID = 12345;
    winNewEditSnippet* edit = Open(true);
    EXPECT_EQ(edit->windowTitle(), "Snippet Edit Mode");
    // A later opener that sets the flag again changes nothing of the open window.
    mSnippet::pSnippetEditMode = false;
    EXPECT_TRUE(edit->EditMode());
    edit->close();
    // Closing also clears the edit mode flag, so the next plain open is in new mode.
    EXPECT_FALSE(mSnippet::pSnippetEditMode);
    EXPECT_FALSE(modExtra::pWinNewEditVisible);
    EXPECT_EQ(Open()->windowTitle(), "New Snippet");
}

TEST_F(WinNewEditSnippet, StoredBoundsAreRaisedToTheMinimumAndEveryMoveAndCloseStoresThem) {
    // Stored bounds of 500x300 are raised to 812x543: the width to the default 812, the height to
    // a minimum below the default 623.
    VellEasyPrefs::SetPrefString("editSnip", "10,10,500,300");
    winNewEditSnippet* window = Open();
    EXPECT_EQ(window->ContentSize(), QSize(812, 543));
    window->move(40, 50);
    // The stored string starts with x,y,width,height; rfind at position 0 tests that prefix.
    EXPECT_EQ(VellEasyPrefs::GetPrefString("editSnip", "").rfind("40,50,812,543", 0), 0u)
        << "a move stores the bounds at once";
    window->SetContentSize({900, 700});
    window->close();
    const std::string stored = VellEasyPrefs::GetPrefString("editSnip", "");
    EXPECT_NE(stored.find(",900,700"), std::string::npos) << stored;
}

TEST_F(WinNewEditSnippet, F4FoldsOncePerPressOnlyWhileTheWindowIsActive) {
    winNewEditSnippet* window = Open();
    ExpectFolded(*window, true);
    // Folded, the editor ends at the content's bottom edge, 623.
    EXPECT_EQ(EditorBottom(*window), 623);

    QWidget* focus = window->txtSnippetTitle();
    focus->setFocus();
    // The key goes to the title field: F4 is handled wherever the focus is inside the window.
    Key(focus, Qt::Key_F4, Qt::NoModifier);
    ExpectFolded(*window, false);
    // The unfolded editor stops at the window's bottom edge rather than 2 beyond it.
    EXPECT_EQ(EditorBottom(*window), 623);
    // Held down, the key repeats its press: the panel does not move again.
    for (int i = 0; i < 3; ++i) Key(focus, Qt::Key_F4, Qt::NoModifier, true);
    // Repeated presses do not toggle; only a fresh press after the release does.
    ExpectFolded(*window, false);
    Release(focus, Qt::Key_F4);
    Press(focus, Qt::Key_F4);
    ExpectFolded(*window, true);
    EXPECT_EQ(EditorBottom(*window), 623);

    // The arrow takes any mouse button.
    QTest::mouseClick(window->btnShowCloseDetails(), Qt::RightButton);
    ExpectFolded(*window, false);
    QTest::mouseClick(window->btnShowCloseDetails(), Qt::LeftButton);
    ExpectFolded(*window, true);

    // With another window active, neither F4 nor Ctrl+S reaches the editor: it stays folded and
    // open.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Press(&other, Qt::Key_F4);
    Key(&other, Qt::Key_S, Qt::ControlModifier);
    ExpectFolded(*window, true);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WinNewEditSnippet, TheArrowFollowsTheResize) {
    winNewEditSnippet* window = Open();
    window->SetContentSize({900, 623});
    window->SetContentSize({812, 623});
    EXPECT_EQ(window->btnShowCloseDetails()->x(), 381) << "772 / 2 - 5 while resizing";
    // Once the resize is over, the arrow settles at 370.
    ASSERT_EVENTUALLY(window->btnShowCloseDetails()->x() == 370);
    window->SetContentSize({815, 623});
    // The same rule as during the resize, in integer pixels: (815 - 40) / 2 - 5 = 382.
    EXPECT_EQ(window->btnShowCloseDetails()->x(), 382);
}

TEST_F(WinNewEditSnippet, UnfoldedNothingOverlapsOrIsCutFromTheSmallestSizeToALargeOne) {
    winNewEditSnippet* window = Open();
    // It opens folded; unfolded with the arrow, the panel's controls show and ask for room.
    ASSERT_TRUE(window->VS11TextFieldTags()->isHidden());
    QTest::mouseClick(window->btnShowCloseDetails(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(window->VS11TextFieldTags()->isVisible()) << "the details panel is unfolded";
    // The unfolded layout is checked at the minimum, at the default width with more height, and at
    // a large size.
    for (const QSize size : {window->minimumSize(), QSize(812, 680), QSize(1500, 1000)}) {
        window->resize(size);
        QApplication::processEvents();
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
    }
    // The pop-ups write in the same font as the fields beside them.
    EXPECT_EQ(window->cmbSyntaxHighlight()->font(), window->VS11TextFieldTags()->font());
    EXPECT_EQ(window->cmbCategories()->font(), window->VS11TextFieldTags()->font());
}

TEST_F(WinNewEditSnippet, NewModePreselectsTheMainWindowsCategoryAndItsDefaultSyntax) {
    AddCategory("Alpha", "Python");
    const std::int64_t twin = AddCategory("Work", "C");
    // Two categories are named Work; the one preselected is found by its id tag, not by its name.
    mSnippet::pIDCategorieSelectata = twin;
    winNewEditSnippet* window = Open();
    controls::PopupMenuBox& categories = *window->cmbCategories();
    ASSERT_EQ(categories.RowCount(), 3);
    EXPECT_EQ(categories.RowTag(categories.ListIndex()), platform::PopupTag(twin));
    EXPECT_EQ(window->Syntaxa(), "C");
    controls::PopupMenuBox& syntaxes = *window->cmbSyntaxHighlight();
    EXPECT_EQ(syntaxes.RowText(syntaxes.ListIndex()), "C");
    CodeEditor& editor = window->cZ()->TheEditor();
    ASSERT_TRUE(editor.SyntaxDefinition());
    EXPECT_EQ(editor.SyntaxDefinition()->Name(), "C");
    // Highlighting C also turns on line folding.
    EXPECT_TRUE(editor.EnableLineFoldings());

    // "None" removes the highlighting.
    syntaxes.SetListIndex(0);
    EXPECT_FALSE(editor.SyntaxDefinition());
    EXPECT_FALSE(editor.EnableLineFoldings());
    window->close();

    // With all categories selected in the main window, both pop-ups start at their first row and
    // nothing is highlighted.
    mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
    winNewEditSnippet* all = Open();
    EXPECT_EQ(all->cmbSyntaxHighlight()->ListIndex(), 0);
    EXPECT_EQ(all->cmbCategories()->ListIndex(), 0);
    EXPECT_FALSE(all->cZ()->TheEditor().SyntaxDefinition());
}

TEST_F(WinNewEditSnippet, ACategoryRowShowsItsNameEscapedAndStillFilesTheSnippetThere) {
    // Sorted after "Work", so that choosing it changes the row.
    const std::string disguised = "Year \xE2\x80\xAEgpj.exe\nnotes";
    const std::int64_t year = AddCategory(disguised, "None");
    QPointer<winNewEditSnippet> window = Open();
    controls::PopupMenuBox& categories = *window->cmbCategories();
    ASSERT_EQ(categories.RowCount(), 2);
    ASSERT_EQ(categories.RowTag(1), platform::PopupTag(year));
    // The row's display text spells out the invisible control character and the line break, as the
    // expected string shows, while RowText keeps the stored bytes.
    EXPECT_EQ(categories.itemText(1).toStdString(), "Year <U+202E>gpj.exe\\nnotes");
    EXPECT_EQ(categories.RowText(1), disguised) << "the row keeps the stored name";

    // Choosing the row makes the pop-up show the same escaped text.
    ASSERT_TRUE(testing_support::ChooseFromPopup(categories, 1));
    EXPECT_EQ(categories.currentText().toStdString(), "Year <U+202E>gpj.exe\\nnotes");
    window->txtSnippetTitle()->setText("filed");
    Type(*window, "x");
    QTest::mouseClick(window->btnSave(), Qt::LeftButton);
    // The save closes and deletes the window, which turns the QPointer null.
    ASSERT_EVENTUALLY(!window);
    // The snippet is filed under the category's id.
    EXPECT_EQ(Stored(lastRowID()).catID, year);
}

TEST_F(WinNewEditSnippet, UndoAndRedoFollowTheCodeEditor) {
    winNewEditSnippet* window = Open();
    // Menu items are found by name, and their enabled state changes only when
    // Event_EnableMenuItems runs, so it is called after each edit.
    QAction* undo = winNewEditSnippet::MenuItem("EditUndo");
    QAction* redo = winNewEditSnippet::MenuItem("EditRedo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    Type(*window, "abc");
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "abc");
    window->Event_EnableMenuItems();
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "");
    window->Event_EnableMenuItems();
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "abc");

    // The keys act on the code editor while it has the focus.
    QTest::keyClick(window->cZ()->view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "");
    // Ctrl+Shift+Z redoes.
    QTest::keyClick(window->cZ()->view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "abc");
}

TEST_F(WinNewEditSnippet, EditCommandsFromOtherControlsActOnTheCodeEditor) {
    winNewEditSnippet* window = Open();
    window->ShowHideSnippetDetails();
    CodeEditor& editor = window->cZ()->TheEditor();
    editor.SetText("int main;");
    // With the focus on the shell checkbox, the menu's edit commands act on the code editor.
    window->chkShellApp()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->chkShellApp());

    clipboard.SetText("kept");
    winNewEditSnippet::MenuItem("EditCut")->trigger();
    // Cut with nothing selected leaves the clipboard as it was.
    EXPECT_EQ(clipboard.Text(), "kept") << "Cut without a selection";
    EXPECT_EQ(editor.Text(), "int main;");

    winNewEditSnippet::MenuItem("EditSelectAll")->trigger();
    winNewEditSnippet::MenuItem("EditClear")->trigger();
    EXPECT_EQ(editor.Text(), "");
    window->Event_EnableMenuItems();
    winNewEditSnippet::MenuItem("EditUndo")->trigger();
    EXPECT_EQ(editor.Text(), "int main;");
    // The commands leave the focus where it was.
    EXPECT_EQ(QApplication::focusWidget(), window->chkShellApp());
}

TEST_F(WinNewEditSnippet, TextFieldsTakeTheEditCommandsThemselves) {
    winNewEditSnippet* window = Open();
    window->ShowHideSnippetDetails();
    window->cZ()->TheEditor().SetText("content");
    // Each line field, and then the notes, takes Select All and Clear itself while focused, and
    // the code editor keeps its text.
    for (QLineEdit* field :
         {window->txtSnippetTitle(), window->VS11TextFieldTags(), window->VS11TextFieldLink()}) {
        field->setText("field");
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        winNewEditSnippet::MenuItem("EditSelectAll")->trigger();
        winNewEditSnippet::MenuItem("EditClear")->trigger();
        EXPECT_EQ(field->text(), "");
    }
    window->txtComments()->SetText("notes");
    window->txtComments()->setFocus();
    winNewEditSnippet::MenuItem("EditSelectAll")->trigger();
    winNewEditSnippet::MenuItem("EditClear")->trigger();
    EXPECT_EQ(window->txtComments()->Text(), "");
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "content");
}

TEST_F(WinNewEditSnippet, ControlSSavesANewSnippetOnceAndClosesTheWindow) {
    QPointer<winNewEditSnippet> window = Open();
    window->txtSnippetTitle()->setText("it's mine");
    Type(*window, "x");
    QWidget* focus = QApplication::focusWidget();
    Key(focus, Qt::Key_S, Qt::ControlModifier);
    // An auto-repeated Ctrl+S after the first stores no second snippet.
    Key(focus, Qt::Key_S, Qt::ControlModifier, true);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(reloads, 1);
    // The visibility flag drops at once, before the window is deleted.
    EXPECT_FALSE(modExtra::pWinNewEditVisible);
    ASSERT_EVENTUALLY(!window);
    const snippetStoring::StoredSnippet stored = Stored(lastRowID());
    // The apostrophe survives the store.
    EXPECT_EQ(stored.name, "it's mine");
    EXPECT_EQ(stored.catID, category);
    // With the main window on all categories, the new window chose the first category row, the
    // only one, and the first syntax row, None.
    EXPECT_EQ(stored.syntax, "None");
}

TEST_F(WinNewEditSnippet, AnIncompleteFormMovesTheFocusAndStoresNothing) {
    winNewEditSnippet* window = Open();
    window->ShowHideSnippetDetails();
    window->cZ()->TheEditor().SetText("content");
    // A title of spaces counts as empty: the save moves the focus to the title field instead.
    window->txtSnippetTitle()->setText("   ");
    window->cZ()->SetFocus();
    window->btnSave()->click();
    EXPECT_EQ(QApplication::focusWidget(), window->txtSnippetTitle());

    window->txtSnippetTitle()->setText("title");
    // Empty content also stops the save.
    window->cZ()->TheEditor().SetText("");
    window->btnSave()->click();
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(reloads, 0);
}

TEST_F(WinNewEditSnippet, AFailedStoreKeepsTheWindowAndWhatWasEntered) {
    // The trigger refuses every insert.
    db().SQLExecute(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblSnippets BEGIN SELECT RAISE(ABORT, 'no'); END");
    winNewEditSnippet* window = Open();
    window->txtSnippetTitle()->setText("title");
    window->cZ()->TheEditor().SetText("content");
    // metSaveSnippet reports the refusal by returning false and showing one dialog; the form keeps
    // everything and asks for no reload.
    EXPECT_FALSE(window->metSaveSnippet());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, snippetStoring::kAddFailed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->txtSnippetTitle()->text(), "title");
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "content");
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
}

TEST_F(WinNewEditSnippet, EditModeKeepsLongValuesWholeThroughSave) {
    snippetStoring::SnippetForm form;
    form.catID = category;
    form.title = "big";
    // 2 MiB of content, a 300-character address tail and a 64-character attachment name check that
    // nothing is cut short.
    form.content = std::string(2 * 1024 * 1024, 'a');
    form.syntax = "C";
    form.tags = " t ";
    form.url = "https://example.org/" + std::string(300, 'u');
    form.attachedFileName = std::string(60, 'n') + ".txt";
    form.attachedFileContents = "attached";
    ASSERT_TRUE(snippetStoring::metAdaugaSnippet(form, "2020-01-01 00:00:00"));
    const std::int64_t id = lastRowID();
    // The selection's record holds values cut short; the form reads the row.
    mSnippet::Snippet.SnipID = id;
    mSnippet::Snippet.Name = "cut";
    mSnippet::Snippet.AttachedFileName = "cut";

    winNewEditSnippet* window = Open(true);
    // The title comes from the stored row, not from the Name set to cut above.
    EXPECT_EQ(window->txtSnippetTitle()->text(), "big");
    EXPECT_EQ(window->cmbSyntaxHighlight()->currentText(), "C");
    EXPECT_EQ(window->btnAttachedFile()->text().toStdString(), form.attachedFileName);
    EXPECT_TRUE(window->btnAttachedFile()->font().bold());
    // Wider than its field, the address shows from its start.
    EXPECT_EQ(window->VS11TextFieldLink()->text().toStdString(), form.url);
    // The cursor at 0 shows the address from its start.
    EXPECT_EQ(window->VS11TextFieldLink()->cursorPosition(), 0);
    window->VS11TextFieldTags()->setText(" changed ");
    ASSERT_TRUE(window->metSaveSnippet());
    const snippetStoring::StoredSnippet stored = Stored(id);
    EXPECT_EQ(stored.content, form.content);
    EXPECT_EQ(stored.attachedFileName, form.attachedFileName);
    EXPECT_EQ(stored.attachedFileContent, "attached");
    // Tags are stored trimmed: " changed " becomes "changed".
    EXPECT_EQ(stored.tags, "changed");
    EXPECT_EQ(stored.syntax, "C");
}

TEST_F(WinNewEditSnippet, EditingADeletedSnippetSaysSoAndKeepsTheWindow) {
    snippetStoring::SnippetForm form;
    form.catID = category;
    form.title = "gone soon";
    form.content = "x";
    form.syntax = "None";
    ASSERT_TRUE(snippetStoring::metAdaugaSnippet(form, "2020-01-01 00:00:00"));
    mSnippet::Snippet.SnipID = lastRowID();
    winNewEditSnippet* window = Open(true);
    // The row is deleted while the window is open.
    db().SQLExecute("DELETE FROM tblSnippets");
    EXPECT_FALSE(window->metSaveSnippet());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, snippetStoring::kModifyFailed);
    EXPECT_TRUE(window->isVisible());
    // A failed modify does not insert the snippet anew.
    EXPECT_EQ(Count(), 0);
}

TEST_F(WinNewEditSnippet, AttachingReadsTheFileOrSaysWhyNot) {
    winNewEditSnippet* window = Open();
    std::filesystem::path chosen = folders.root() / "missing.bin";
    // The hook returns the path held in chosen, captured by reference, so assigning chosen below
    // changes the next choice.
    winNewEditSnippet::chooseFile = [&](QWidget*) { return std::optional(chosen); };
    QTest::mouseClick(window->btnAttachedFile(), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].message.find("missing.bin"), std::string::npos);
    // The dialog names the file and gives the system's reason.
    EXPECT_EQ(dialogs.shown[0].explanation, "No such file or directory");
    EXPECT_EQ(window->tempAttachedFileName(), "");
    EXPECT_EQ(window->btnAttachedFile()->text(), "Click to attach a file");

    // An empty file is a valid attachment with empty contents.
    chosen = File("empty.txt", "");
    window->btnAttachedFile_Action();
    EXPECT_EQ(window->tempAttachedFileName(), "empty.txt");
    EXPECT_EQ(window->tempAttachedFileContents(), "");
    EXPECT_EQ(window->btnAttachedFile()->text(), "empty.txt");
    EXPECT_TRUE(window->btnAttachedFile()->font().bold());

    QMenu menu;
    // The attachment's contextual menu offers only its removal, whose action clears the name, the
    // button text and the bold font.
    window->btnAttachedFile_ConstructContextualMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Delete Attachement");
    EXPECT_TRUE(window->btnAttachedFile_ContextualMenuAction("Delete Attachement"));
    EXPECT_EQ(window->tempAttachedFileName(), "");
    EXPECT_EQ(window->btnAttachedFile()->text(), "Click to attach a file");
    EXPECT_FALSE(window->btnAttachedFile()->font().bold());
}

TEST_F(WinNewEditSnippet, APipeChosenToAttachIsRefusedAtOnceAndAttachesNothing) {
    winNewEditSnippet* window = Open();
    testing_support::FifoReaderProbe fifo(folders.root() / "pipe");
    ASSERT_TRUE(fifo.Made());
    winNewEditSnippet::chooseFile = [&](QWidget*) { return std::optional(fifo.Path()); };
    QTest::mouseClick(window->btnAttachedFile(), Qt::LeftButton);
    // A true result from Stop fails the test as a window that waited for a writer.
    EXPECT_FALSE(fifo.Stop()) << "the window waited for a writer";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "This file could not be attached: pipe");
    EXPECT_EQ(dialogs.shown[0].explanation, "Not a regular file");
    EXPECT_EQ(window->btnAttachedFile()->text(), "Click to attach a file");

    window->txtSnippetTitle()->setText("title");
    Type(*window, "content");
    QTest::mouseClick(window->btnSave(), Qt::LeftButton);
    // After the refused pipe, a save stores NULL, not an empty value, in both attachment columns.
    ASSERT_EQ(Count(), 1);
    auto row = db().SQLSelect(
        "SELECT AttachedFileName IS NULL, AttachedFileContent IS NULL FROM tblSnippets");
    EXPECT_EQ(row->IdxField(1).Int64Value(), 1) << "no name stored";
    EXPECT_EQ(row->IdxField(2).Int64Value(), 1) << "no bytes stored";
}

TEST_F(WinNewEditSnippet, OpenersFillTheFormAfterOpening) {
    controls::SnippetEditorFields fields;
    fields.txtSnippetTitle = std::string(200, 't');
    fields.cmbSyntaxHighlight = "python";
    fields.VS11TextFieldLink = "https://example.org";
    fields.VS11TextFieldTags = "a b";
    fields.cZ = "print(1)";
    fields.txtComments = "notes";
    winNewEditSnippet* window = Open(false, &fields);
    // A 200-character title is handed over whole, and the lower-case syntax name selects the
    // Python row.
    EXPECT_EQ(window->txtSnippetTitle()->text().size(), 200) << "nothing handed over is cut";
    EXPECT_EQ(window->cmbSyntaxHighlight()->currentText(), "Python");
    EXPECT_EQ(window->VS11TextFieldLink()->text(), "https://example.org");
    EXPECT_EQ(window->VS11TextFieldTags()->text(), "a b");
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "print(1)");
    EXPECT_EQ(window->txtComments()->Text(), "notes");
}

}  // namespace

// Return saves from each of these four controls: each pass opens a new window, unfolds it so the
// details controls are shown, and waits for the window to go after its save.
TEST_F(WinNewEditSnippet, ReturnSavesFromThePopUpsAndTheShellBoxButNotWhereItTypesALineEnd) {
    using Control = QWidget* (*)(winNewEditSnippet&);
    const std::pair<const char*, Control> saving[] = {
        {"category", [](winNewEditSnippet& w) -> QWidget* { return w.cmbCategories(); }},
        {"syntax", [](winNewEditSnippet& w) -> QWidget* { return w.cmbSyntaxHighlight(); }},
        {"shell box", [](winNewEditSnippet& w) -> QWidget* { return w.chkShellApp(); }},
        {"Save", [](winNewEditSnippet& w) -> QWidget* { return w.btnSave(); }},
    };
    int stored = 0;
    for (const auto& [name, control] : saving) {
        QPointer<winNewEditSnippet> window = Open();
        QTest::mouseClick(window->btnShowCloseDetails(), Qt::LeftButton);
        window->txtSnippetTitle()->setText(name);
        window->cZ()->TheEditor().SetText("content");
        control(*window)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control(*window), Qt::Key_Return);
        // stored counts the snippets so far, one per control.
        EXPECT_EQ(Count(), ++stored) << name;
        ASSERT_EVENTUALLY(!window) << name;
    }

    // The notes and the code editor take Return as a line end.
    winNewEditSnippet* window = Open();
    QTest::mouseClick(window->btnShowCloseDetails(), Qt::LeftButton);
    window->txtSnippetTitle()->setText("title");
    window->cZ()->TheEditor().SetText("content");
    window->txtComments()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->txtComments(), Qt::Key_Return);
    // The notes gain a line break instead of saving.
    EXPECT_EQ(window->txtComments()->Text(), "\n");
    window->cZ()->SetFocus();
    QTest::keyClick(window->cZ()->view(), Qt::Key_Return);
    // Nothing was saved: the count is still that of the four controls.
    EXPECT_EQ(Count(), stored);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WinNewEditSnippet, SavingInALibraryWithoutCategoriesSaysWhyAndANewCategoryAppears) {
    db().SQLExecute("DELETE FROM tblCategories");
    QPointer<winNewEditSnippet> window = Open();
    EXPECT_EQ(window->cmbCategories()->RowCount(), 0);
    window->txtSnippetTitle()->setText("kept");
    Type(*window, "typed");
    window->btnSave()->click();
    // Saving without a category shows one dialog naming the category, stores nothing and puts the
    // focus on the category pop-up.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].message.find("category"), std::string::npos)
        << dialogs.shown[0].message;
    EXPECT_EQ(Count(), 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(QApplication::focusWidget(), window->cmbCategories());

    // A category made meanwhile reaches the open editor, which keeps what was typed.
    const std::int64_t made = AddCategory("Made later", "None");
    // RegisterOpeners installed this hook; calling it refreshes the open editor's categories.
    ASSERT_TRUE(controls::openers().categoriesChanged);
    controls::openers().categoriesChanged();
    ASSERT_EQ(window->cmbCategories()->RowCount(), 1);
    EXPECT_EQ(window->cmbCategories()->RowText(0), "Made later");
    EXPECT_EQ(window->txtSnippetTitle()->text(), "kept");
    EXPECT_EQ(window->cZ()->TheEditor().Text(), "typed");
    window->btnSave()->click();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Stored(lastRowID()).catID, made);
    // The second save shows no further dialog.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

namespace {

// How many handlers a signal of that object has; the count is protected, but a pointer to it
// formed through a subclass may be called on any object.
struct ReceiverCount : QObject {
    static int Of(const QObject* sender, const char* signal) {
        return (sender->*(&ReceiverCount::receivers))(signal);
    }
};

}  // namespace

TEST_F(WinNewEditSnippet, DestroyedWhileOpenItRunsNoFocusHandlerOfItsOwn) {
    // receivers takes a signal in the SIGNAL() string form, so the name is built with that macro.
    const char* const focusChanged = SIGNAL(focusChanged(QWidget*, QWidget*));
    bool destroying = false;
    std::vector<int> handlersWhileDestroying;
    // The watching connection is made before before is counted, so before includes it.
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged, qApp, [&] {
        if (destroying) handlersWhileDestroying.push_back(ReceiverCount::Of(qApp, focusChanged));
    });
    const int before = ReceiverCount::Of(qApp, focusChanged);

    QWidget other;
    other.show();
    winNewEditSnippet* window = Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->txtSnippetTitle()->setFocus();
    // The open window adds one focusChanged handler of its own.
    EXPECT_EQ(ReceiverCount::Of(qApp, focusChanged), before + 1);
    // As a teardown destroys the windows still open: the focus leaves it from ~QWidget, once
    // the window's own members are gone.
    destroying = true;
    // Each focus change during the delete must see only the handlers present before the window
    // opened.
    delete window;
    destroying = false;
    QObject::disconnect(watch);
    // An empty record would mean the focus never moved during the delete, so nothing was checked.
    ASSERT_FALSE(handlersWhileDestroying.empty()) << "the focus did not move meanwhile";
    for (int handlers : handlersWhileDestroying) EXPECT_EQ(handlers, before);
}
