/*
 * Tests the New Category, Modify Category and Smart Category windows of the main window over a
 * database filled through CategoryFixture. SetUp copies two shipped syntax files into the
 * documents syntaxes folder, so the syntax popup offers None, C and Perl. A test opens a dialog
 * with ShowWithin, fills it through Type and Choose, and confirms by calling the OK handler,
 * clicking OK or pressing Return. It then checks tblCategories through Row, the rebuilt category
 * tree, and the messages recorded in dialogs.shown. Failures are forced with an aborting trigger
 * from ForceFailure.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "category_fixture.h"
#include "platform/files.h"
#include "support/qt/layout_check.h"
#include "support/qt/popup_choice.h"
#include "ui/mainwindow/win_edit_category.h"
#include "ui/mainwindow/win_new_category.h"
#include "ui/mainwindow/win_smart_category.h"

namespace {

using mainwindow::CategoryDialog;
using mainwindow::winEditCategory;
using mainwindow::winNewCategory;

class CategoryDialogs : public testing_support::CategoryFixture {
protected:
    // The dialogs list these two files as "C" and "Perl" after "None", as
    // TheParentListHasASeparatorOnlyWithCategories expects.
    void SetUp() override {
        CategoryFixture::SetUp();
        // Two syntax definitions to choose from.
        const std::filesystem::path syntaxes = folders.documents() / "Zorvik" / "syntaxes";
        std::filesystem::create_directories(syntaxes);
        const std::filesystem::path shipped =
            testing_support::SourceTree() / "resources" / "syntaxes";
        for (const char* file : {"c.lst", "perl.lst"})
            std::filesystem::copy_file(shipped / file, syntaxes / file);
    }

    // Row texts in popup order, including the empty text of a separator row.
    std::vector<std::string> Rows(controls::PopupMenuBox& popup) {
        std::vector<std::string> rows;
        for (int i = 0; i < popup.RowCount(); ++i) rows.push_back(popup.RowText(i));
        return rows;
    }

    // Selects the first row with exactly that text; when none matches, a non-fatal failure is
    // recorded and the selection is left unchanged.
    void Choose(controls::PopupMenuBox& popup, const std::string& text) {
        for (int i = 0; i < popup.RowCount(); ++i)
            if (popup.RowText(i) == text) return popup.SetListIndex(i);
        ADD_FAILURE() << "no row " << text;
    }

    void Type(CategoryDialog& dialog, const std::string& name) {
        dialog.txtCategoryName()->setText(QString::fromStdString(name));
    }

    // The Base colour of the name field's palette is what the blank-name checks compare against
    // red.
    QColor Background(CategoryDialog& dialog) {
        return dialog.txtCategoryName()->palette().color(QPalette::Base);
    }
    QColor TextColor(CategoryDialog& dialog) {
        return dialog.txtCategoryName()->palette().color(QPalette::Text);
    }

    // parent stays empty when sID is NULL, which is how a root category is stored.
    struct Stored {
        std::string name;
        std::string syntax;
        std::optional<std::int64_t> parent;
    };
    // name is the text as stored, which for category names is metSaveSAFESQL's encoding and not
    // the typed text.
    Stored Row(std::int64_t id) {
        auto row =
            db().SQLSelect("SELECT Name, DefSyntax, sID FROM tblCategories WHERE CatID = ?", {id});
        EXPECT_TRUE(row && !row->AtEnd());
        Stored stored{row->IdxField(1).StringValue(), row->IdxField(2).StringValue(), {}};
        if (!row->IdxField(3).IsNull()) stored.parent = row->IdxField(3).Int64Value();
        return stored;
    }

    // Set by each test from OpenMain before any dialog is opened.
    mainwindow::winMain* window = nullptr;
};

// Geometry is relative to the control's parent; the object name in the message tells which control
// is off.
void expectPlace(QWidget* control, QRect place) {
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
}

TEST_F(CategoryDialogs, TheNewDialogHasItsDesign) {
    window = OpenMain();
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "New Category");
    EXPECT_EQ(dialog->size(), QSize(327, 170));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_TRUE(dialog->isModal());
    // The close button is absent, so the dialog is left only through its OK or Cancel buttons.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    expectPlace(dialog->Label1(), {20, 15, 63, 20});
    expectPlace(dialog->txtCategoryName(), {95, 14, 212, 22});
    expectPlace(dialog->Label3(), {20, 48, 63, 20});
    expectPlace(dialog->popCategories(), {95, 47, 178, 20});
    expectPlace(dialog->Label2(), {20, 81, 63, 20});
    expectPlace(dialog->cmbSyntaxHighlight(), {95, 80, 212, 20});
    expectPlace(dialog->OKCancelControl1(), {57, 122, 212, 48});
    expectPlace(dialog->btnHelp211(), {285, 47, 22, 22});
    // The button's corner mapped into dialog coordinates: the control sits at (57, 122), so (77,
    // 136) puts the button 20 right and 14 down inside it.
    EXPECT_EQ(dialog->OKCancelControl1()->LeftButton()->mapTo(dialog, QPoint()), QPoint(77, 136));
    EXPECT_EQ(dialog->txtCategoryName()->placeholderText().toStdString(), "Category Name");
    EXPECT_EQ(dialog->txtCategoryName()->maxLength(), 40);
    EXPECT_EQ(dialog->Label3()->text().toStdString(), "Location:");
    EXPECT_EQ(Background(*dialog), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(TextColor(*dialog), QColor(0, 0, 0));
    // The File menu shows the open dialog again rather than a second one.
    EXPECT_EQ(winNewCategory::ShowWithin(window), dialog);
}

TEST_F(CategoryDialogs, TheParentListHasASeparatorOnlyWithCategories) {
    window = OpenMain();
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    // With no categories the parent list holds MAIN alone, tagged "-1".
    EXPECT_EQ(Rows(*dialog->popCategories()), std::vector<std::string>{"MAIN"});
    EXPECT_EQ(dialog->popCategories()->RowTag(0), platform::PopupTag(std::string("-1")));
    EXPECT_EQ(Rows(*dialog->cmbSyntaxHighlight()), (std::vector<std::string>{"None", "C", "Perl"}));
    EXPECT_EQ(dialog->SelectedSyntax(), "None");
    dialog->close();
    QApplication::processEvents();

    const std::int64_t work = AddCategory("Work's");
    dialog = winNewCategory::ShowWithin(window);
    // Once a category exists, an empty separator row at index 1 divides MAIN from the categories,
    // and the category's tag is its CatID.
    EXPECT_EQ(Rows(*dialog->popCategories()), (std::vector<std::string>{"MAIN", "", "Work's"}));
    EXPECT_EQ(dialog->popCategories()->RowTag(2), platform::PopupTag(std::to_string(work)));
    EXPECT_EQ(dialog->popCategories()->ListIndex(), 0);
    // The separator row is disabled, so it cannot be chosen.
    EXPECT_FALSE(
        dialog->popCategories()->model()->flags(dialog->popCategories()->model()->index(1, 0)) &
        Qt::ItemIsEnabled);
}

TEST_F(CategoryDialogs, ABlankNameTurnsTheFieldRedUntilTheNextKey) {
    window = OpenMain();
    // Both texts are blank once trimmed, so each is refused the same way.
    for (const std::string blank : {"", "   "}) {
        winNewCategory* dialog = winNewCategory::ShowWithin(window);
        Type(*dialog, blank);
        dialog->OKCancelControl1_OKButtonClicked();
        EXPECT_EQ(Background(*dialog), QColor(0xFF, 0, 0)) << blank;
        EXPECT_EQ(TextColor(*dialog), QColor(0xFF, 0xFF, 0xFF));
        EXPECT_TRUE(dialog->isVisible());
        // Nothing is inserted and no message box is shown; the red field is the only sign.
        EXPECT_EQ(Count("tblCategories"), 0);
        // Shift types nothing, yet any key in the field restores the normal colours.
        QTest::keyClick(dialog->txtCategoryName(), Qt::Key_Shift);
        EXPECT_EQ(Background(*dialog), QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(TextColor(*dialog), QColor(0, 0, 0));
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

TEST_F(CategoryDialogs, OkStoresTheTrimmedEncodedNameUnderItsParent) {
    const std::int64_t parent = AddCategory("parent");
    window = OpenMain();
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    // The spaces are trimmed and the apostrophe is stored encoded, so the stored name is the
    // expected literal and not " it's ".
    Type(*dialog, " it's ");
    dialog->OKCancelControl1_OKButtonClicked();
    QApplication::processEvents();
    // After the events run, the dialog is no longer a child of the main window.
    EXPECT_FALSE(dialog != nullptr && window->findChild<winNewCategory*>());
    const std::int64_t root = lastRowID();
    EXPECT_EQ(Row(root).name, "itsafe-single_quotess");
    EXPECT_EQ(Row(root).syntax, "None");
    // MAIN was left selected, so sID is NULL.
    EXPECT_FALSE(Row(root).parent);
    // The tree was rebuilt with it.
    EXPECT_GE(RowOf(*window->lstCategorii(), "it's"), 0);

    dialog = winNewCategory::ShowWithin(window);
    Type(*dialog, "child");
    Choose(*dialog->popCategories(), "parent");
    Choose(*dialog->cmbSyntaxHighlight(), "Perl");
    // Return presses OK.
    QTest::keyClick(dialog->txtCategoryName(), Qt::Key_Return);
    QApplication::processEvents();
    const Stored child = Row(lastRowID());
    EXPECT_EQ(child.name, "child");
    EXPECT_EQ(child.syntax, "Perl");
    EXPECT_EQ(child.parent, parent);
}

TEST_F(CategoryDialogs, ADisguisedNameShowsEscapedAsParentAndStaysWholeInTheNameField) {
    // A name with control bytes and a newline. The parent list shows it escaped, as the expected
    // text gives it, while the row's tag still points at the category.
    const std::string disguised = "it's \xE2\x80\xAEgpj.exe\nnotes";
    const std::int64_t parent = AddCategory(disguised);
    window = OpenMain();
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    controls::PopupMenuBox& parents = *dialog->popCategories();
    ASSERT_EQ(parents.RowCount(), 3);
    EXPECT_EQ(parents.itemText(2).toStdString(), "it's <U+202E>gpj.exe\\nnotes");
    // The row is chosen through the popup as a user would, not by SetListIndex.
    ASSERT_TRUE(testing_support::ChooseFromPopup(parents, 2));
    Type(*dialog, "child");
    QTest::mouseClick(dialog->OKCancelControl1()->LeftButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Row(lastRowID()).parent, parent);

    // The name field is where the name is edited: it holds the stored text itself, and OK
    // without a change leaves the stored name as it was.
    winEditCategory* rename = winEditCategory::ShowWithin(window, parent);
    ASSERT_NE(rename, nullptr);
    // The rename field holds the raw stored text, so the control bytes and newline are edited as
    // they are.
    EXPECT_EQ(rename->txtCategoryName()->text().toStdString(), disguised);
    QTest::mouseClick(rename->OKCancelControl1()->LeftButton(), Qt::LeftButton);
    QApplication::processEvents();
    // OK without a change stores metSaveSAFESQL of the same text, leaving the name as it was.
    EXPECT_EQ(Row(parent).name, modBazaDeDate::metSaveSAFESQL(disguised));
}

TEST_F(CategoryDialogs, AFailedInsertSaysSoAndStoresNothing) {
    window = OpenMain();
    // The trigger aborts every insert into tblCategories with the message "disk full".
    ForceFailure("BEFORE INSERT ON tblCategories", "disk full");
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    Type(*dialog, "new");
    dialog->OKCancelControl1_OKButtonClicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "We got an error while trying to add the new category.");
    // rfind from position 0 checks only that the explanation starts with the trigger's message and
    // its number.
    EXPECT_EQ(dialogs.shown[0].explanation.rfind("disk full (19)", 0), 0u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Caution);
    EXPECT_EQ(Count("tblCategories"), 0);
}

TEST_F(CategoryDialogs, HelpShowsTheThreeLines) {
    window = OpenMain();
    winNewCategory* dialog = winNewCategory::ShowWithin(window);
    QTest::mouseClick(dialog->btnHelp211(), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The three lines are joined with the platform's own line ending.
    const std::string lineEnd(platform::EndOfLine);
    EXPECT_EQ(dialogs.shown[0].message,
              "Every category can hold multiple subcategories and so on." + lineEnd +
                  "Leaving MAIN selected, means the new category will be a ROOT category." +
                  lineEnd +
                  "If you want the new category to be a subcategory, select the parent category "
                  "from the list.");
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::None);
    // The help message leaves the dialog open.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CategoryDialogs, TheModifyDialogOpensOnItsOwnCategory) {
    // Two categories share the name "utils", so the dialog must load by ID, not by name.
    const std::int64_t other = AddCategory("utils", 0, "C");
    const std::int64_t parent = AddCategory("parent");
    const std::int64_t edited = AddCategory("utils", parent, "Perl");
    AddCategory("below", edited);
    window = OpenMain();
    winEditCategory* dialog = winEditCategory::ShowWithin(window, edited);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Modify Category");
    EXPECT_EQ(dialog->size(), QSize(327, 170));
    // This layout differs from the New dialog: rows sit one or two pixels higher and the OK/Cancel
    // control is 6 pixels taller.
    expectPlace(dialog->OKCancelControl1(), {57, 116, 212, 54});
    expectPlace(dialog->cmbSyntaxHighlight(), {95, 78, 212, 20});
    expectPlace(dialog->Label2(), {20, 79, 63, 20});
    expectPlace(dialog->txtCategoryName(), {95, 12, 212, 22});
    expectPlace(dialog->Label1(), {20, 13, 63, 20});
    expectPlace(dialog->popCategories(), {95, 45, 178, 20});
    expectPlace(dialog->Label3(), {20, 46, 63, 20});
    expectPlace(dialog->btnHelp211(), {285, 45, 22, 22});

    EXPECT_EQ(dialog->txtCategoryName()->text().toStdString(), "utils");
    // The whole name starts selected and focused, so typing replaces it.
    EXPECT_EQ(dialog->txtCategoryName()->selectedText().toStdString(), "utils");
    EXPECT_EQ(dialog->focusWidget(), dialog->txtCategoryName());
    // Its own parent and syntax, though another category bears the same name; neither it nor
    // the category below it is offered as parent.
    EXPECT_EQ(dialog->SelectedParent(), parent);
    EXPECT_EQ(dialog->SelectedSyntax(), "Perl");
    // The edited category and "below", its child, are left out of the parent list; the "utils" at
    // row 3 is the other category, as its tag shows.
    EXPECT_EQ(Rows(*dialog->popCategories()),
              (std::vector<std::string>{"MAIN", "", "parent", "utils"}));
    EXPECT_EQ(dialog->popCategories()->RowTag(3), platform::PopupTag(std::to_string(other)));
}

TEST_F(CategoryDialogs, ModifyingStoresACaseChangeAndMakesARoot) {
    const std::int64_t parent = AddCategory("parent");
    const std::int64_t edited = AddCategory("utils", parent, "C");
    window = OpenMain();
    winEditCategory* dialog = winEditCategory::ShowWithin(window, edited);
    ASSERT_NE(dialog, nullptr);
    // Leading and trailing spaces are trimmed, and a change of case alone is still stored.
    Type(*dialog, " Utils ");
    // Choosing MAIN clears sID, making the category a root.
    Choose(*dialog->popCategories(), "MAIN");
    Choose(*dialog->cmbSyntaxHighlight(), "Perl");
    dialog->OKCancelControl1_OKButtonClicked();
    QApplication::processEvents();
    const Stored stored = Row(edited);
    EXPECT_EQ(stored.name, "Utils");
    EXPECT_EQ(stored.syntax, "Perl");
    EXPECT_FALSE(stored.parent);
    // A successful OK closes the dialog, and the tree is rebuilt with the new caption.
    EXPECT_EQ(window->findChild<winEditCategory*>(), nullptr);
    EXPECT_GE(RowOf(*window->lstCategorii(), "Utils"), 0);

    // A blank name is refused like an empty one.
    dialog = winEditCategory::ShowWithin(window, edited);
    // Two spaces trim to nothing, so the field turns red and the stored name stays "Utils".
    Type(*dialog, "  ");
    dialog->OKCancelControl1_OKButtonClicked();
    EXPECT_EQ(Background(*dialog), QColor(0xFF, 0, 0));
    EXPECT_EQ(Row(edited).name, "Utils");
}

TEST_F(CategoryDialogs, AFailedModifyStoresNothingAndStaysOpen) {
    const std::int64_t parent = AddCategory("parent");
    const std::int64_t edited = AddCategory("utils", 0, "C");
    window = OpenMain();
    winEditCategory* dialog = winEditCategory::ShowWithin(window, edited);
    ASSERT_NE(dialog, nullptr);
    // Only an update touching sID fails, so here it is the move to a new parent that triggers the
    // error.
    ForceFailure("BEFORE UPDATE OF sID ON tblCategories", "no move");
    Type(*dialog, "renamed");
    Choose(*dialog->popCategories(), "parent");
    Choose(*dialog->cmbSyntaxHighlight(), "Perl");
    dialog->OKCancelControl1_OKButtonClicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The Stop icon marks a failed modify, unlike the Caution icon of a failed insert.
    EXPECT_EQ(dialogs.shown[0].message, "no move (19)");
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_TRUE(dialog->isVisible());
    // The typed text is kept, so the user can retry without typing again.
    EXPECT_EQ(dialog->txtCategoryName()->text().toStdString(), "renamed");
    const Stored stored = Row(edited);
    // Name, syntax and parent all keep their old values, though only the parent change triggered
    // the failure.
    EXPECT_EQ(stored.name, "utils");
    EXPECT_EQ(stored.syntax, "C");
    EXPECT_FALSE(stored.parent);
    (void)parent;
}

TEST_F(CategoryDialogs, AnUnknownIdOpensNoDialog) {
    window = OpenMain();
    // 42 was never inserted, and -2 is no CatID either; in both cases nothing is opened and
    // nullptr comes back.
    EXPECT_EQ(winEditCategory::ShowWithin(window, 42), nullptr);
    EXPECT_EQ(winEditCategory::ShowWithin(window, -2), nullptr);
    EXPECT_EQ(window->findChild<CategoryDialog*>(), nullptr);
}

TEST_F(CategoryDialogs, TheSmartCategoryWindowShowsItsHeaderAndChangesNothing) {
    AddCategory("kept");
    window = OpenMain();
    const std::vector<std::string> tree = Captions(*window->lstCategorii());
    // The menu action reports true and leaves the window as a child of the main window, where
    // findChild finds it.
    ASSERT_TRUE(window->_FileNewSmartCategory_Action());
    auto* smart = window->findChild<mainwindow::winSmartCategory*>();
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->windowTitle().toStdString(), "Smart Category");
    EXPECT_EQ(smart->size(), QSize(600, 400));
    // Unlike the category dialogs, this window has a close button but no minimize button.
    EXPECT_TRUE(smart->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(smart->windowFlags() & Qt::WindowMinimizeButtonHint);
    controls::IntelliCanvas* header = smart->IntelliCanvas1();
    EXPECT_EQ(header->geometry(), QRect(0, 0, 600, 65));
    EXPECT_EQ(header->Theme, 10);
    EXPECT_TRUE(header->Gradient);
    EXPECT_EQ(header->BackColor1, 0xFFFFFFu);
    EXPECT_EQ(header->BackColor2, 0xF6F6F6u);
    EXPECT_EQ(header->BorderColor, 0xCCCEDBu);
    EXPECT_TRUE(header->BottomBorder);
    EXPECT_FALSE(header->TopBorder || header->LeftBorder || header->RightBorder);
    QLabel* caption = smart->Label1();
    EXPECT_EQ(caption->text().toStdString(), "Smart Category Editor");
    EXPECT_EQ(caption->geometry(), QRect(20, 12, 560, 40));
    EXPECT_TRUE(caption->font().bold());
    EXPECT_EQ(caption->font().pointSize(), 24);
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(0x5C, 0x5E, 0x5D));

    // On resizing, the header stretches to the new width while the caption keeps its place and
    // size.
    smart->resize(800, 450);
    QApplication::processEvents();
    EXPECT_EQ(header->geometry(), QRect(0, 0, 800, 65));
    EXPECT_EQ(caption->geometry(), QRect(20, 12, 560, 40));
    // Opening and resizing the window change neither the tree nor the table.
    EXPECT_EQ(Captions(*window->lstCategorii()), tree);
    EXPECT_EQ(Count("tblCategories"), 1);
}

TEST_F(CategoryDialogs, NoWindowHasOverlappingOrCutControlsAtAnySizeItAllows) {
    const std::int64_t edited = AddCategory("utils");
    window = OpenMain();
    // Each window is shown and exposed, then checked at its current size, at its minimum, and at
    // 200x40. Any fault from LayoutFaults is reported with the window's actual size.
    const auto check = [](QWidget& dialog, const std::string& name) {
        dialog.show();
        // A failed ASSERT returns from the lambda only, so the remaining windows are still
        // checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << name;
        // The last is below any size that could show the window whole: the window keeps
        // to its smallest.
        for (const QSize size : {dialog.size(), dialog.minimumSize(), QSize(200, 40)}) {
            dialog.resize(size);
            QApplication::processEvents();
            for (const std::string& fault : testing_support::LayoutFaults(dialog))
                ADD_FAILURE() << name << " at " << dialog.width() << "x" << dialog.height() << ": "
                              << fault;
        }
    };
    check(*winNewCategory::ShowWithin(window), "new category");
    check(*winEditCategory::ShowWithin(window, edited), "modify category");
    ASSERT_TRUE(window->_FileNewSmartCategory_Action());
    check(*window->findChild<mainwindow::winSmartCategory*>(), "smart category");
}

}  // namespace
