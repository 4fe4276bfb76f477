// The always-on-top snippet editor beside the main window: what the main window opens or
// changes meanwhile must reach the user above the editor and in it.
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "editor/widget/code_editor_view.h"
#include "platform/qt/qt_dialogs.h"
#include "support/qt/eventually.h"
#include "ui/controls/ok_cancel_control.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/mainwindow/browsing_fixture.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/win_new_category.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace {

using mainwindow::winMain;
using mainwindow::winNewCategory;
using snippeteditor::winNewEditSnippet;

class TopmostEditor : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        BrowsingFixture::SetUp();
        mainwindow::RegisterOpeners();
        snippeteditor::RegisterOpeners();
        // Must be set before OpenBoth runs, because OpenBoth checks the stay-on-top flag as soon
        // as the editor is open.
        modSetari::Setari.alwaysOnTop = true;
    }

    // Activation is asynchronous in Qt, so this waits until the window really is active; a timeout
    // is recorded as a failure but the test goes on.
    static void Activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The flag is read from the native QWindow, so a widget that has not been shown yet has no
    // handle and counts as not on top.
    static bool StaysOnTop(const QWidget& window) {
        const QWindow* native = window.windowHandle();
        return native && native->flags().testFlag(Qt::WindowStaysOnTopHint);
    }

    // A modal window is seen when it stays on top itself or belongs to the topmost editor.
    static bool Above(const QWidget& modal, const QWidget& editor) {
        // A modal parented inside the editor's window is raised with the editor even without its
        // own flag.
        return StaysOnTop(modal) ||
               (modal.parentWidget() && modal.parentWidget()->window() == &editor);
    }

    // The main window, the topmost editor opened from it, and the main window active again.
    winNewEditSnippet* OpenBoth(winMain*& window) {
        // Ctrl+T on the main window opens the snippet editor.
        window = OpenMain();
        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
        // The active window can lag behind the key click, so every top-level widget is also
        // scanned; the last editor found wins.
        auto* editor = qobject_cast<winNewEditSnippet*>(QApplication::activeWindow());
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<winNewEditSnippet*>(widget)) editor = found;
        EXPECT_TRUE(editor);
        if (editor) {
            EXPECT_TRUE(StaysOnTop(*editor));
        }
        // Gives the focus back to the main window so the tests' next key clicks reach it and not
        // the editor.
        Activate(window);
        return editor;
    }
};

TEST_F(TopmostEditor, TheNewCategoryDialogAndItsHelpBoxOpenAboveTheEditor) {
    winMain* window = nullptr;
    winNewEditSnippet* editor = OpenBoth(window);
    ASSERT_TRUE(editor);

    // keyClick returns with the dialog still open, so the dialog is shown without blocking and can
    // be read back as the active modal widget.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    // QPointer turns null if the dialog is deleted, so later use cannot touch a freed widget.
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(qobject_cast<winNewCategory*>(dialog));
    EXPECT_TRUE(Above(*dialog, *editor));

    // The toolkit's own box, opened from the dialog over the main window.
    platform_qt::QtDialogs boxes;
    // Swaps the fixture's recording `dialogs` for real Qt boxes, so the help click raises an
    // actual QMessageBox.
    platform::setDialogs(&boxes);
    Activate(dialog);
    bool seen = false, above = false;
    // The box runs its own event loop inside mouseClick, and this zero-delay timer fires within
    // it: it inspects the box and accepts it so mouseClick can return. The flags are checked
    // afterwards.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        seen = box != nullptr;
        if (box) {
            above = Above(*box, *editor);
            box->accept();
        }
    });
    QTest::mouseClick(static_cast<winNewCategory*>(dialog.data())->btnHelp211(), Qt::LeftButton);
    // The recorder goes back before the checks, because `boxes` is local to this test.
    platform::setDialogs(&dialogs);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(above);
}

TEST_F(TopmostEditor, ACategoryMadeWhileTheEditorWaitsForOneLetsItSave) {
    winMain* window = nullptr;
    QPointer<winNewEditSnippet> editor = OpenBoth(window);
    ASSERT_TRUE(editor);
    Activate(editor);
    QTest::keyClicks(editor->txtSnippetTitle(), "kept title");
    editor->cZ()->SetFocus();
    QTest::keyClicks(editor->cZ()->view(), "kept text");
    // With no category yet, saving shows exactly one message through the recorder and leaves the
    // editor open.
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(editor);

    Activate(window);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    auto* dialog = qobject_cast<winNewCategory*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->txtCategoryName(), "Scripts");
    // Confirming the dialog creates the category while the editor is still open; the checks below
    // show that the editor's list is refreshed without losing what was typed.
    QTest::mouseClick(dialog->OKCancelControl1()->LeftButton(), Qt::LeftButton);

    ASSERT_TRUE(editor);
    // The new category is the only row and is already selected, so the second save no longer
    // fails.
    ASSERT_EQ(editor->cmbCategories()->RowCount(), 1);
    EXPECT_EQ(editor->cmbCategories()->currentText(), "Scripts");
    EXPECT_EQ(editor->txtSnippetTitle()->text(), "kept title");
    EXPECT_EQ(editor->cZ()->TheEditor().Text(), "kept text");
    Activate(editor);
    QTest::mouseClick(editor->btnSave(), Qt::LeftButton);
    // The editor closes itself after a successful save; the QPointer goes null once it is deleted,
    // which the macro polls for.
    ASSERT_EVENTUALLY(!editor);
    EXPECT_EQ(StoredText(1, "Name"), "kept title");
}

}  // namespace
