/*
 * Tests the preferences window against the global settings record modSetari::Setari and a real
 * code-editor viewer, which the fixture installs as the main-viewer opener so that changes can be
 * seen reaching it. Check boxes, arrows and typed fields write their setting at once, so Cancel
 * does not undo them. OK stores the API key, then rebuilds the main tree and restores the selected
 * rows. When the database folder differs from the one loaded, OK instead shows a message and
 * requests a quit. The arrow and margin rules are also tested on their own, through free functions
 * and without a window. Closed windows delete themselves, so each check of Existing() follows
 * settle().
 */
#include "ui/tools/win_preferences.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "editor/control/code_editor.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/qt/layout_check.h"
#include "ui/tools/preference_ranges.h"
#include "ui/tools/register_openers.h"
#include "ui/tools/settings_windows_fixture.h"

namespace {

namespace fs = std::filesystem;
using tools::winPreferences;

class PreferencesTest : public testing_support::SettingsWindowsFixture {
protected:
    // The viewer is built and opened before the opener lambda is installed. That lambda captures
    // this and hands out a raw pointer, so TearDown must clear it before the viewer is reset.
    void SetUp() override {
        SettingsWindowsFixture::SetUp();
        viewer = std::make_unique<ScrollableCodeEditor>();
        viewer->Open();
        controls::openers().mainViewer = [this] { return viewer.get(); };
    }
    void TearDown() override {
        // chooseFolder is static, and it is reset so that a test's lambda, which captures the
        // test's locals, is not called after that test has ended.
        winPreferences::chooseFolder = nullptr;
        controls::openers().mainViewer = nullptr;
        // Before the fixture deletes every window left.
        viewer.reset();
        SettingsWindowsFixture::TearDown();
    }

    // Instance() returns the open window if there is one, or builds a new one, and the window is
    // then shown.
    winPreferences* Open() {
        winPreferences* window = winPreferences::Instance();
        window->show();
        return window;
    }

    CodeEditor& viewerEditor() { return viewer->TheEditor(); }

    // Closed windows delete themselves on the next pass of the loop.
    static void settle() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Only the permission bits are kept, so a mode of 0100644 gives 0644; if stat fails, for
    // example because the file is missing, the result is 0.
    unsigned prefFileMode() const {
        struct stat info {};
        return ::stat(VellEasyPrefs::prefFile.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    // What the application's close sequence does with the settings.
    static void WriteSettingsAsTheCloseDoes() {
        // The settings record is stored before the preferences file is written, in the same order
        // as the close sequence.
        modSetari::StoreSettings(true);
        VellEasyPrefs::WritePrefFile();
    }

    std::unique_ptr<ScrollableCodeEditor> viewer;
};

// StepField refuses a down step when the value is already at or below the minimum, and an up step
// when it is at or above the maximum, returning nullopt for "field unchanged". Otherwise it moves
// by one: "20" down gives "19" even though it is above 18, "8" up gives "9", and an empty field
// counts as 0, so up gives "1".
TEST(PreferenceRanges, ArrowsStayInTheirRangeAndTheMarginIsClamped) {
    struct Step {
        const char* text;
        int direction;
        std::optional<std::string> expected;
    };
    const Step fontSteps[] = {
        {"10", -1, std::nullopt}, {"11", -1, "10"},         {"18", +1, std::nullopt},
        {"17", +1, "18"},         {"20", +1, std::nullopt}, {"20", -1, "19"},
        {"8", -1, std::nullopt},  {"8", +1, "9"},           {"", +1, "1"},
    };
    for (const Step& s : fontSteps) {
        SCOPED_TRACE(std::string(s.text) + (s.direction > 0 ? " up" : " down"));
        EXPECT_EQ(tools::StepField(s.text, s.direction, 10, 18), s.expected);
    }
    // ClampedMarginText caps at 20 and writes the plain number: "35" gives "20", "00" gives "0",
    // and both an empty text and a non-number give "0".
    const std::pair<const char*, const char*> margins[] = {
        {"35", "20"}, {"00", "0"}, {"7", "7"}, {"", "0"}, {"20", "20"}, {"19", "19"}, {"x", "0"},
    };
    for (const auto& [typed, shown] : margins) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(tools::ClampedMarginText(typed), shown);
    }
}

TEST_F(PreferencesTest, OpensOnTheGeneralPageShowingTheSettings) {
    modSetari::Setari.autoClipboard = true;
    modSetari::Setari.sortType = false;
    modSetari::Setari.silentUpdate = true;
    modSetari::Setari.editorFontSize = 12;
    modSetari::Setari.autoCloseBrackets = true;
    modSetari::Setari.disableSyntaxHighlight = false;
    modSetari::Setari.enableActiveEdges = false;
    modSetari::Setari.activeEdgeMargin = 0;
    modSetari::Setari.alwaysOnTop = true;
    modSetari::Setari.enableGlobalHotkeys = false;
    modSetari::Setari.closeToTray = true;
    modSetari::Setari.LocatieDB = "/data/snippets";
    // A copy taken before the window opens, so the checks below can show that loading the window
    // changed none of these values.
    const modSetari::strucSetari before = modSetari::Setari;

    winPreferences* window = Open();
    // The General page's height is kept so the rebuilt window can be compared against it.
    const int general = window->ContentHeight();
    EXPECT_EQ(window->windowTitle(), "Preferences");
    EXPECT_EQ(window->PagePanel1()->currentIndex(), 0);
    // The design's height, or more where the texts need it in the fonts here.
    EXPECT_GE(window->ContentHeight(), 603);
    EXPECT_EQ(window->width(), 452);
    const std::pair<QCheckBox*, bool> boxes[] = {
        {window->chkAutoClipboard(), true},
        {window->chkSortSnippets(), false},
        {window->chkAutoCheckUpdates(), true},
        {window->chkAutoCloseBrackets(), true},
        {window->chkDisableSH(), false},
        {window->chkActiveEdges(), false},
        {window->chkOnTop(), true},
        {window->chkGlobalHK(), false},
        {window->chkCloseToTray(), true},
    };
    for (const auto& [box, ticked] : boxes)
        EXPECT_EQ(box->isChecked(), ticked) << box->text().toStdString();
    EXPECT_EQ(window->txtEditorFontSize()->text(), "12");
    EXPECT_EQ(window->txtActiveEdgesRegionMargin()->text(), "0");
    // With enableActiveEdges false, both margin controls start disabled.
    EXPECT_FALSE(window->txtActiveEdgesRegionMargin()->isEnabled());
    EXPECT_FALSE(window->UpDownActiveEdgesMargin()->isEnabled());
    // Shown with break chances after its separators; the path itself is whole.
    EXPECT_EQ(window->lblDatabaseLocation()->text().remove(QChar(0x200B)), "/data/snippets");
    // The field shows dbFolder rather than the stored LocatieDB, and LocatieDBVeche keeps the
    // folder as loaded, which OK compares against to decide whether the location changed.
    EXPECT_EQ(window->txtLocatieDB()->text().toStdString(), modSetari::dbFolder.string());
    EXPECT_EQ(window->LocatieDBVeche(), modSetari::dbFolder.string());
    // Loading writes nothing back.
    EXPECT_EQ(modSetari::Setari.editorFontSize, before.editorFontSize);
    EXPECT_EQ(modSetari::Setari.activeEdgeMargin, before.activeEdgeMargin);
    EXPECT_EQ(modSetari::Setari.EditorFont, before.EditorFont);
    // The program's own wording stays as it is.
    EXPECT_TRUE(window->Label("Label24")->text().contains("This option if usefull"));
    EXPECT_TRUE(window->Label("Label32")->text().contains("will allow the use to access"));
    EXPECT_TRUE(window->Label("Label27")->text().contains("your must place"));
    EXPECT_TRUE(window->Label("Label21")->text().contains("in the field bellow."));
    // These three labels keep their own point sizes, 13, 12 and 11, rather than taking the
    // window's font.
    EXPECT_EQ(window->Label("Label22")->font().pointSize(), 13);
    EXPECT_EQ(window->Label("Label8")->font().pointSize(), 12);
    EXPECT_EQ(window->Label("Label23")->font().pointSize(), 11);

    // The same window comes back while it is open; a closed one is built anew on page 0.
    EXPECT_EQ(winPreferences::Instance(), window);
    // Leaving the window on page 2 before closing shows that a rebuilt window starts on page 0, at
    // the General page's height.
    window->preferencesToolbar1()->WinSettingsButton->trigger();
    window->close();
    settle();
    EXPECT_EQ(winPreferences::Existing(), nullptr);
    // Enabling the edges before reopening shows that the margin controls' enabled state is read
    // from the setting when the window loads.
    modSetari::Setari.enableActiveEdges = true;
    winPreferences* again = Open();
    EXPECT_EQ(again->PagePanel1()->currentIndex(), 0);
    EXPECT_EQ(again->ContentHeight(), general);
    EXPECT_TRUE(again->txtActiveEdgesRegionMargin()->isEnabled());
    EXPECT_TRUE(again->UpDownActiveEdgesMargin()->isEnabled());
}

TEST_F(PreferencesTest, EveryPageShowsItsTextsWholeWithoutOverlaps) {
    // A long path checks that the location label wraps within the page instead of being cut or
    // overlapping.
    modSetari::Setari.LocatieDB =
        "/home/someone/Documents/Zorvik/a-rather-long-folder-name/library";
    winPreferences* window = Open();
    controls::preferencesToolbar* bar = window->preferencesToolbar1();
    for (QAction* page : {bar->GeneralButton, bar->OtherSettingsButton, bar->WinSettingsButton}) {
        page->trigger();
        // Processing events lets the new page lay itself out before it is checked.
        QApplication::processEvents();
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << page->objectName().toStdString() << ": " << fault;
    }
}

TEST_F(PreferencesTest, TheToolbarChoosesThePageAndTheHeight) {
    winPreferences* window = Open();
    controls::preferencesToolbar* bar = window->preferencesToolbar1();
    const int general = window->ContentHeight();
    // Calling the toolbar action handler with ToolItem1 selects page 0, at the same height as when
    // the window opened.
    window->preferencesToolbar1_Action(bar->ToolItem1);
    EXPECT_EQ(window->PagePanel1()->currentIndex(), 0);
    EXPECT_EQ(window->ContentHeight(), general);
    // Each page at the design's height, or taller by what its texts need; the OK and Cancel
    // pair always in the bottom right corner.
    const auto expectPage = [&](QAction* button, int page, int designHeight) {
        button->trigger();
        EXPECT_EQ(window->PagePanel1()->currentIndex(), page);
        const int height = window->ContentHeight();
        EXPECT_GE(height, designHeight);
        EXPECT_LT(height, designHeight + 120);
        // The page panel is the content height minus 56, with OK and Cancel 54 high at the bottom;
        // for a height of 603, the panel is 547 and the pair sits at y 549.
        EXPECT_EQ(window->PagePanel1()->height(), height - 56);
        EXPECT_EQ(window->OKCancelControl1()->geometry(), QRect(240, height - 54, 212, 54));
        return height;
    };
    // Visiting each page twice checks that a page's height is the same every time it is shown.
    const int winOS = expectPage(bar->WinSettingsButton, 2, 405);
    const int other = expectPage(bar->OtherSettingsButton, 1, 603);
    EXPECT_EQ(expectPage(bar->GeneralButton, 0, 603), general);
    EXPECT_EQ(expectPage(bar->WinSettingsButton, 2, 405), winOS);
    EXPECT_EQ(expectPage(bar->OtherSettingsButton, 1, 603), other);
}

TEST_F(PreferencesTest, EachCheckBoxWritesItsSettingAtOnceAndCancelKeepsIt) {
    // Clearing the whole record makes every flag false, so each box's first click must turn its
    // flag on.
    modSetari::Setari = {};
    winPreferences* window = Open();
    using Field = bool modSetari::strucSetari::*;
    // Each entry pairs a box with a pointer to the bool member it writes, so one loop can check
    // all nine boxes.
    const std::pair<QCheckBox*, Field> boxes[] = {
        {window->chkAutoClipboard(), &modSetari::strucSetari::autoClipboard},
        {window->chkSortSnippets(), &modSetari::strucSetari::sortType},
        {window->chkAutoCheckUpdates(), &modSetari::strucSetari::silentUpdate},
        {window->chkAutoCloseBrackets(), &modSetari::strucSetari::autoCloseBrackets},
        {window->chkDisableSH(), &modSetari::strucSetari::disableSyntaxHighlight},
        {window->chkActiveEdges(), &modSetari::strucSetari::enableActiveEdges},
        {window->chkOnTop(), &modSetari::strucSetari::alwaysOnTop},
        {window->chkGlobalHK(), &modSetari::strucSetari::enableGlobalHotkeys},
        {window->chkCloseToTray(), &modSetari::strucSetari::closeToTray},
    };
    for (const auto& [box, field] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->click();
        EXPECT_TRUE(modSetari::Setari.*field);
        box->click();
        EXPECT_FALSE(modSetari::Setari.*field);
    }

    // Bracket closing reaches the viewer; the screen edges switch their margin controls.
    window->chkAutoCloseBrackets()->click();
    EXPECT_TRUE(viewerEditor().AutoCloseBrackets);
    window->chkActiveEdges()->click();
    EXPECT_TRUE(window->txtActiveEdgesRegionMargin()->isEnabled());
    EXPECT_TRUE(window->UpDownActiveEdgesMargin()->isEnabled());
    // One step up while the controls are enabled moves the margin from 0 to 1. Disabling the edges
    // afterwards keeps both the text and the stored value.
    window->UpDownActiveEdgesMargin_Up();
    window->chkActiveEdges()->click();
    EXPECT_FALSE(window->txtActiveEdgesRegionMargin()->isEnabled());
    EXPECT_FALSE(window->UpDownActiveEdgesMargin()->isEnabled());
    EXPECT_EQ(window->txtActiveEdgesRegionMargin()->text(), "1");
    EXPECT_EQ(modSetari::Setari.activeEdgeMargin, 1);

    window->chkAutoClipboard()->click();
    // Escape closes the window like Cancel, yet autoClipboard stays true because the click had
    // already written it.
    QTest::keyClick(window, Qt::Key_Escape);
    settle();
    EXPECT_EQ(winPreferences::Existing(), nullptr);
    EXPECT_TRUE(modSetari::Setari.autoClipboard);
}

TEST_F(PreferencesTest, FontSizeArrowsKeepTheRangeAndResizeTheViewer) {
    struct Case {
        std::int64_t stored;
        bool up;
        const char* shown;
        std::int64_t size;  // the setting and the viewer's size afterwards; 0: untouched
    };
    // The range is 10 to 18, and the viewer's size is reset to 13 before each case, so a case
    // marked 0 must leave both the setting and the viewer untouched; for example, 17 up gives 18
    // in both.
    const Case cases[] = {
        {10, false, "10", 0}, {11, false, "10", 10}, {18, true, "18", 0}, {17, true, "18", 18},
        {20, true, "20", 0},  {20, false, "19", 19}, {8, false, "8", 0},  {8, true, "9", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.up ? " up" : " down"));
        modSetari::Setari.editorFontSize = c.stored;
        viewerEditor().SetTextSize(13);
        winPreferences* window = Open();
        EXPECT_EQ(window->txtEditorFontSize()->text(), QString::number(c.stored));
        QToolButton* arrow = c.up ? window->EditorFontSizeUpDownArrows()->UpButton()
                                  : window->EditorFontSizeUpDownArrows()->DownButton();
        // The arrows must not take keyboard focus.
        EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus);
        arrow->click();
        EXPECT_EQ(window->txtEditorFontSize()->text(), c.shown);
        EXPECT_EQ(modSetari::Setari.editorFontSize, c.size ? c.size : c.stored);
        EXPECT_EQ(viewerEditor().TextSize(), c.size ? c.size : 13);
        window->close();
        settle();
    }
}

TEST_F(PreferencesTest, TheMarginFieldKeepsItsRangeWhetherTypedOrStepped) {
    modSetari::Setari.enableActiveEdges = true;
    winPreferences* window = Open();
    window->preferencesToolbar1()->OtherSettingsButton->trigger();
    QLineEdit* field = window->txtActiveEdgesRegionMargin();
    struct Typed {
        const char* keys;
        const char* shown;
        std::int64_t stored;
    };
    // Typing "35" is shown and stored as 20, a non-digit is dropped so "a9" gives 9, and an
    // emptied field shows and stores 0.
    const Typed typed[] = {
        {"35", "20", 20}, {"00", "0", 0}, {"7", "7", 7}, {"", "0", 0}, {"a9", "9", 9}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        field->setFocus();
        field->selectAll();
        // The first key replaces the selection; none empties the field.
        if (*t.keys)
            QTest::keyClicks(field, t.keys);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), t.shown);
        EXPECT_EQ(modSetari::Setari.activeEdgeMargin, t.stored);
    }

    const std::tuple<const char*, bool, const char*> steps[] = {
        {"0", false, "0"}, {"20", true, "20"}, {"19", true, "20"}, {"5", false, "4"}};
    for (const auto& [from, up, to] : steps) {
        SCOPED_TRACE(std::string(from) + (up ? " up" : " down"));
        field->setText(from);
        (up ? window->UpDownActiveEdgesMargin()->UpButton()
            : window->UpDownActiveEdgesMargin()->DownButton())
            ->click();
        EXPECT_EQ(field->text(), to);
        EXPECT_EQ(modSetari::Setari.activeEdgeMargin, std::stoll(to));
    }
}

TEST_F(PreferencesTest, TheFontListIsSortedAndAChosenFontReachesTheViewer) {
    winPreferences* window = Open();
    controls::PopupMenuBox* fonts = window->popFonts();
    ASSERT_GT(fonts->RowCount(), 1);
    // Neighbouring rows are compared as QStrings, so the order is case-sensitive.
    for (int row = 1; row < fonts->RowCount(); ++row)
        EXPECT_LE(QString::fromStdString(fonts->RowText(row - 1)),
                  QString::fromStdString(fonts->RowText(row)));
    const int last = fonts->RowCount() - 1;
    const std::string name = fonts->RowText(last);
    // Choosing a row writes the font name and its row index to the settings and applies the font
    // to the viewer straight away.
    fonts->SetListIndex(last);
    EXPECT_EQ(modSetari::Setari.EditorFont, name);
    EXPECT_EQ(modSetari::Setari.editorFontIndex, last);
    EXPECT_EQ(viewerEditor().TextFont(), name);
    window->close();
    settle();

    // The stored font is selected again, letter case aside; a missing one selects nothing.
    modSetari::Setari.EditorFont = QString::fromStdString(name).toUpper().toStdString();
    EXPECT_EQ(Open()->popFonts()->ListIndex(), last);
    winPreferences::Existing()->close();
    settle();
    // A font that is not installed shows the monospaced family that stands in for it; the
    // setting keeps its name.
    modSetari::Setari.EditorFont = "No Such Font Anywhere";
    controls::PopupMenuBox* standIn = Open()->popFonts();
    ASSERT_GE(standIn->ListIndex(), 0);
    EXPECT_TRUE(QFontDatabase::isFixedPitch(
        QString::fromStdString(standIn->RowText(standIn->ListIndex()))));
    EXPECT_EQ(modSetari::Setari.EditorFont, "No Such Font Anywhere");
}

TEST_F(PreferencesTest, OkStoresTheKeyRebuildsTheTreeAndSelectsTheSameRowsByTag) {
    std::vector<std::string> calls;
    // The selection holds a category tag of 42 and a snippet id of 7, which the restore hook must
    // receive unchanged.
    const controls::MainSelection selected{true, 42, true, 7};
    controls::WindowOpeners& open = controls::openers();
    // The hooks record their order: the selection is read before the refresh, the refresh already
    // sees the new key, and the same rows are restored afterwards.
    open.currentSelection = [&] {
        calls.push_back("read");
        return selected;
    };
    open.refreshCategories = [&] {
        calls.push_back("refresh with key " + modSetari::Setari.SnipplrApi);
    };
    open.restoreSelection = [&](const controls::MainSelection& again) {
        calls.push_back("restore " + std::to_string(again.categoryTag) + "/" +
                        std::to_string(again.snippetId));
    };
    modSetari::Setari.SnipplrApi = "old-key";
    winPreferences* window = Open();
    window->txtAPIKey()->setText("k3y-s3cret");
    // Return triggers OK. The location is unchanged, so no message is shown.
    QTest::keyClick(window, Qt::Key_Return);
    settle();

    const std::vector<std::string> expected = {"read", "refresh with key k3y-s3cret",
                                               "restore 42/7"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(modSetari::Setari.SnipplrApi, "k3y-s3cret");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(winPreferences::Existing(), nullptr);

    // Without the main window's services OK still stores the key and closes.
    controls::openers() = {};
    window = Open();
    window->txtAPIKey()->setText("");
    window->OKCancelControl1_OKButtonClicked();
    settle();
    EXPECT_EQ(modSetari::Setari.SnipplrApi, "");
    EXPECT_EQ(winPreferences::Existing(), nullptr);
}

TEST_F(PreferencesTest, TheApiKeyIsNeverShownNorLoggedAndItsFileIsForTheOwnerOnly) {
    const std::string key = "k3y-s3cret";
    modSetari::Setari.SnipplrApi = key;
    // An older version's file that others could read.
    VellEasyPrefs::WritePrefFile();
    fs::permissions(VellEasyPrefs::prefFile, fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(prefFileMode(), 0644u);

    winPreferences* window = Open();
    // On every page, no visible line edit and no label may contain the key.
    for (auto* button : {window->preferencesToolbar1()->GeneralButton,
                         window->preferencesToolbar1()->OtherSettingsButton,
                         window->preferencesToolbar1()->WinSettingsButton}) {
        button->trigger();
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isVisibleTo(window)) continue;
            EXPECT_FALSE(field->text().contains(QString::fromStdString(key)))
                << field->objectName().toStdString();
        }
        for (QLabel* label : window->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(QString::fromStdString(key)));
    }
    EXPECT_FALSE(window->txtAPIKey()->isVisibleTo(window));
    EXPECT_EQ(window->txtAPIKey()->echoMode(), QLineEdit::Password);
    // Tab never reaches it.
    window->activateWindow();
    // Forty Tab presses go round the window's focus chain, and none may land on the key field.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), window->txtAPIKey());
    }

    window->txtAPIKey()->setText("n3w-k3y");
    window->OKCancelControl1_OKButtonClicked();
    // The key reaches the file only through the close sequence, which must also leave the file at
    // mode 0600.
    WriteSettingsAsTheCloseDoes();
    EXPECT_NE(platform::ReadWholeFile(VellEasyPrefs::prefFile)->find("snipplrApiKey=n3w-k3y"),
              std::string::npos);
    EXPECT_EQ(prefFileMode(), 0600u);
    // The captured debug lines may contain neither the old key nor the new one.
    for (const std::string& line : debug) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("n3w-k3y"), std::string::npos) << line;
    }
}

TEST_F(PreferencesTest, OkAfterTheResetButtonQuitsAndTheFileHoldsTheNewLocation) {
    bool refreshed = false;
    controls::openers().refreshCategories = [&] { refreshed = true; };
    const std::string oldLocation = modSetari::Setari.LocatieDB;
    winPreferences* window = Open();
    // Reset changes the field and dbFolder at once, but the stored LocatieDB keeps the old value.
    window->btnResetLocatieDB_Action();
    const fs::path reset = folders.preferences() / "Zorvik";
    EXPECT_EQ(window->txtLocatieDB()->text().toStdString(), reset.string());
    EXPECT_EQ(modSetari::dbFolder, reset);
    EXPECT_EQ(modSetari::Setari.LocatieDB, oldLocation);

    // Because the folder differs from the one loaded, OK shows one message, requests a quit by
    // throwing, and never refreshes the tree.
    EXPECT_THROW(window->OKCancelControl1_OKButtonClicked(), platform::QuitRequested);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Zorvik will now close to apply the new database location at the next start-up.");
    EXPECT_EQ(dialogs.quitRequests, 1);
    EXPECT_FALSE(refreshed);
    // The new location reaches the file only when the close sequence stores the settings.
    WriteSettingsAsTheCloseDoes();
    EXPECT_NE(
        platform::ReadWholeFile(VellEasyPrefs::prefFile)->find("dbLocation=" + reset.string()),
        std::string::npos);
}

TEST_F(PreferencesTest, CancelAfterTheResetKeepsTheLocationAndTheNextWindowFindsNoChange) {
    const std::string oldLocation = modSetari::Setari.LocatieDB;
    Open()->btnResetLocatieDB_Action();
    // RightButton is the Cancel button. The stored LocatieDB stays as it was, but dbFolder was
    // already changed by Reset.
    winPreferences::Existing()->OKCancelControl1()->RightButton()->click();
    settle();
    EXPECT_EQ(modSetari::Setari.LocatieDB, oldLocation);

    winPreferences* next = Open();
    const std::string reset = (folders.preferences() / "Zorvik").string();
    // The next window loads the reset folder both as the field and as the loaded value, so its OK
    // sees no change and shows no message.
    EXPECT_EQ(next->txtLocatieDB()->text().toStdString(), reset);
    EXPECT_EQ(next->LocatieDBVeche(), reset);
    next->OKCancelControl1_OKButtonClicked();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(modSetari::Setari.LocatieDB, oldLocation);
}

TEST_F(PreferencesTest, TheFolderChooserOnlyChangesTheField) {
    std::optional<fs::path> answer;
    winPreferences::chooseFolder = [&] { return answer; };
    winPreferences* window = Open();
    const QString loaded = window->txtLocatieDB()->text();
    // A chooser that returns nothing leaves the field as it was loaded.
    window->btnChangeDBLocation_Action();
    EXPECT_EQ(window->txtLocatieDB()->text(), loaded);

    answer = folders.root() / "elsewhere";
    window->btnChangeDBLocation_Action();
    EXPECT_EQ(window->txtLocatieDB()->text().toStdString(), answer->string());
    // A chosen folder changes only the field; dbFolder keeps its value until OK.
    EXPECT_EQ(modSetari::dbFolder, folders.root() / "library");

    // The database's own folder chosen again is no change.
    answer = modSetari::dbFolder;
    window->btnChangeDBLocation_Action();
    window->OKCancelControl1_OKButtonClicked();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PreferencesTest, TheHiddenLocationControlsHelpAndOpenTheFolder) {
    winPreferences* window = Open();
    EXPECT_FALSE(window->btnResetLocatieDB()->isVisibleTo(window));
    EXPECT_FALSE(window->GroupBox7()->isVisibleTo(window));
    // The help button shows one fixed message describing the database file.
    window->btnHelp21111_Action();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Zorvik uses a single file database, zk2.db, to store and organize your entire "
              "collection of snippets.\nIf you want to change the location of your database, "
              "please click on the Browse button below and choose the desired location.\n\nIf "
              "you want to syncronize the database across all your computers, make sure to "
              "select a folder that belongs to a 3rd party syncronization application.");

    window->txtLocatieDB_MouseEnter();
    // Hovering over the field and leaving it switch its text colour between two fixed colours.
    EXPECT_EQ(window->txtLocatieDB()->palette().color(QPalette::Text), QColor(0x29, 0x37, 0xCE));
    window->txtLocatieDB_MouseExit();
    EXPECT_EQ(window->txtLocatieDB()->palette().color(QPalette::Text), QColor(0x4F, 0x4D, 0x48));
    // A mouse press on the field returns false and opens dbFolder through the launcher.
    EXPECT_FALSE(window->txtLocatieDB_MouseDown());
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0], modSetari::dbFolder);
}

TEST_F(PreferencesTest, TheOpenersGiveOneWindowOverTheParent) {
    tools::RegisterOpeners();
    QWidget parent;
    parent.resize(900, 700);
    // The opener builds the window as a top-level child of the given parent, and while it is open,
    // calling the opener again returns the same window.
    QWidget* first = controls::openers().winPreferences(&parent);
    EXPECT_EQ(first->parentWidget(), &parent);
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(controls::openers().winPreferences(&parent), first);
    // Unregistering clears both the preferences opener and the update-notes hook.
    tools::UnregisterOpeners();
    EXPECT_FALSE(controls::openers().winPreferences);
    EXPECT_FALSE(net::updateHooks().ShowUpdateNotes);
}

}  // namespace
