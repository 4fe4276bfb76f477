/*
 * Tests the real main window with the main-window and tools openers registered, as the application
 * registers them. The first test checks that the Preferences menu item opens a single preferences
 * window, parented to and centred over the main window. It also checks that font-size, bracket and
 * font changes reach modSetari::Setari and the viewer straight away, that the menu reopens the
 * same window, and that OK closes it without a dialog. The second test checks that the Help menu
 * shows the about box window-modal over the main window, while the openers give a separate,
 * unparented, non-modal one.
 */
#include <QTest>
#include <QToolButton>

#include "editor/control/code_editor.h"
#include "ui/mainwindow/register_openers.h"
#include "ui/mainwindow/window_fixture.h"
#include "ui/tools/register_openers.h"
#include "ui/tools/win_about.h"
#include "ui/tools/win_preferences.h"

namespace {

using mainwindow::winMain;
using tools::winPreferences;

// The real main window with both areas' openers, as the application registers them.
class PreferencesInMainWindow : public testing_support::WindowFixture {
protected:
    // Openers are registered only after the base set-up has run, and TearDown removes them in the
    // reverse order before the base tear-down runs.
    void SetUp() override {
        WindowFixture::SetUp();
        mainwindow::RegisterOpeners();
        tools::RegisterOpeners();
    }
    void TearDown() override {
        tools::UnregisterOpeners();
        mainwindow::UnregisterOpeners();
        WindowFixture::TearDown();
    }
};

TEST_F(PreferencesInMainWindow, TheMenuOpensOneWindowWhoseChangesReachTheViewerAtOnce) {
    OpenDatabase();
    // The size is set before OpenMain so the viewer starts at 11, giving a known value for the
    // down arrow to lower.
    modSetari::Setari.editorFontSize = 11;
    winMain* main = OpenMain();
    CodeEditor& viewer = main->cZ()->TheEditor();
    ASSERT_EQ(viewer.TextSize(), 11);

    main->MenuItem("mnuPreferences")->trigger();
    winPreferences* preferences = winPreferences::Existing();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->parentWidget(), main);
    // Centred over it, up to the frames' rounding.
    EXPECT_LE((preferences->geometry().center() - main->geometry().center()).manhattanLength(), 8);

    // One click takes the size from 11 to 10. The three checks show that the field, the stored
    // setting and the viewer already agree before OK is pressed.
    QTest::mouseClick(preferences->EditorFontSizeUpDownArrows()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(preferences->txtEditorFontSize()->text(), "10");
    EXPECT_EQ(modSetari::Setari.editorFontSize, 10);
    EXPECT_EQ(viewer.TextSize(), 10);
    QTest::mouseClick(preferences->chkAutoCloseBrackets(), Qt::LeftButton);
    // The check compares against the setting, not a fixed value, so it holds whichever state the
    // click left the box in.
    EXPECT_EQ(viewer.AutoCloseBrackets, modSetari::Setari.autoCloseBrackets);
    controls::PopupMenuBox* fonts = preferences->popFonts();
    ASSERT_GT(fonts->RowCount(), 0);
    fonts->SetListIndex(0);
    EXPECT_EQ(viewer.TextFont(), fonts->RowText(0));

    // The menu again shows the same window with what was changed in it.
    main->MenuItem("mnuPreferences")->trigger();
    EXPECT_EQ(winPreferences::Existing(), preferences);
    EXPECT_EQ(preferences->txtEditorFontSize()->text(), "10");

    QTest::mouseClick(preferences->OKCancelControl1()->LeftButton(), Qt::LeftButton);
    // Deferred deletions are flushed, then the remaining events are processed, before Existing()
    // is expected to report nullptr after OK.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(winPreferences::Existing(), nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(winMain::Existing(), main);
}

TEST_F(PreferencesInMainWindow, TheHelpMenuShowsTheAboutBoxModallyAndTheTrayBesideTheWindows) {
    OpenDatabase();
    winMain* main = OpenMain();
    main->MenuItem("HelpAboutZorvik")->trigger();
    // A QPointer is used so the later deletion of this box shows as isNull instead of a dangling
    // pointer.
    QPointer<tools::winAbout> about = tools::winAbout::Existing();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(controls::openers().winAbout(), about.data());
    // Modal within the main window: it blocks the window it was asked from.
    EXPECT_EQ(about->windowModality(), Qt::WindowModal);
    EXPECT_EQ(about->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(QApplication::activeModalWidget(), about.data());

    // The tray shows it as an ordinary window beside the others.
    about->close();
    // Only deferred deletions are flushed here. The about.isNull() check below then shows that the
    // box from the opener is a different widget from the closed one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* fromTray = controls::openers().winAbout();
    ASSERT_NE(fromTray, nullptr);
    EXPECT_TRUE(about.isNull());
    fromTray->show();
    EXPECT_EQ(fromTray->windowModality(), Qt::NonModal);
    EXPECT_EQ(fromTray->windowHandle()->transientParent(), nullptr);
}

}  // namespace
