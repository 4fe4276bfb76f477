/*
 * Tests the database-location window: it preselects the documents folder, lets the user browse
 * through the replaceable winWelcome::chooseFolder hook, refuses folders that cannot be written
 * and, on continue, stores the folder in the settings and the preferences before asking the app to
 * quit. btnOK_Action signals that quit by throwing platform::QuitRequested, so tests wrap it in
 * EXPECT_THROW, while the fake dialogs count quit requests. Layout and the eliding location label
 * are checked through real Qt resize, mouse and tooltip events.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "platform/special_folders.h"
#include "ui/controls/elided_label.h"
#include "window_fixture.h"

namespace {

using mainwindow::winWelcome;
using testing_support::WindowFixture;

class WinWelcome : public WindowFixture {
protected:
    // The documents folder is created first because the window preselects it, and a folder that
    // does not exist fails the writability check on continue.
    winWelcome* Open() {
        std::filesystem::create_directories(platform::SpecialFolders::Documents());
        return winWelcome::Instance();
    }
    std::filesystem::path makeFolder(const std::string& name) {
        const std::filesystem::path folder = folders.root() / name;
        std::filesystem::create_directories(folder);
        return folder;
    }
};

TEST_F(WinWelcome, HasItsDesignAndShowsThePreselectedFolder) {
    winWelcome* window = Open();
    EXPECT_EQ(window->windowTitle().toStdString(), "Database Location Setup");
    EXPECT_EQ(window->size(), QSize(452, 281));
    EXPECT_EQ(window->lblDBLocation()->text().toStdString(),
              platform::SpecialFolders::Documents().string());
    // Multi-line labels 11, the bold heading 13.
    EXPECT_EQ(window->lblDBLocation()->font().pointSize(), 11);
    EXPECT_EQ(window->Label3()->font().pointSize(), 11);
    EXPECT_EQ(window->Label2()->font().pointSize(), 13);
    // As the default button, btnOK is the one Enter triggers.
    EXPECT_TRUE(window->btnOK()->isDefault());
    EXPECT_EQ(winWelcome::Instance(), window);
}

TEST_F(WinWelcome, ContinueStoresTheDocumentsFolderSaysSoAndQuits) {
    winWelcome* window = Open();
    // The quit shows up both as the thrown QuitRequested and as one counted quit request.
    EXPECT_THROW(window->btnOK_Action(), platform::QuitRequested);
    const std::string documents = platform::SpecialFolders::Documents().string();
    EXPECT_EQ(modSetari::Setari.LocatieDB, documents);
    EXPECT_EQ(VellEasyPrefs::GetPrefString("dbLocation", ""), documents);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Database location saved. Please re-open the Zorvik app for the change to take "
              "effect.");
    EXPECT_EQ(dialogs.quitRequests, 1);
    // Closing on the way out asks for no second quit.
    window->close();
    EXPECT_EQ(dialogs.quitRequests, 1);
}

TEST_F(WinWelcome, AFolderThatCannotBeWrittenIsNotStored) {
    // A folder deleted after it was chosen always counts; a read-only one unless we are root.
    const std::filesystem::path gone = makeFolder("gone");
    const std::filesystem::path locked = makeFolder("locked");
    // Mode 0500 takes away the owner's write permission while keeping read and execute.
    chmod(locked.c_str(), 0500);
    std::vector<std::filesystem::path> folders = {gone};
    if (geteuid() != 0) folders.push_back(locked);
    for (const std::filesystem::path& folder : folders) {
        SCOPED_TRACE(folder.string());
        dialogs.shown.clear();
        // The hook returns the folder of the current round, captured by reference from the loop.
        winWelcome::chooseFolder = [&](const mainwindow::FolderRequest&) { return folder; };
        winWelcome* window = Open();
        window->btnSelectFolder_Action();
        // Removing gone after it was chosen but before continue shows the check runs at continue
        // time; in the second round it is already gone and removal does nothing.
        std::filesystem::remove(gone);
        window->btnOK_Action();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Folder not writable");
        EXPECT_EQ(dialogs.shown[0].message,
                  "The specified path is not writable and Zorvik won't be able to create/save the "
                  "database in that folder.");
        EXPECT_EQ(dialogs.shown[0].explanation, "Please select a new folder.");
        // A refused folder leaves both the setting and the preference empty and requests no quit.
        EXPECT_TRUE(modSetari::Setari.LocatieDB.empty());
        EXPECT_EQ(VellEasyPrefs::GetPrefString("dbLocation", "none"), "none");
        EXPECT_EQ(dialogs.quitRequests, 0);
    }
    // Gives write permission back so the temporary tree can be removed.
    chmod(locked.c_str(), 0700);
}

TEST_F(WinWelcome, ACancelledBrowseKeepsTheFolderChosenBefore) {
    const std::filesystem::path first = makeFolder("first");
    std::vector<mainwindow::FolderRequest> asked;
    // Answers are served in order: first a folder, then nullopt for a browse that was cancelled.
    std::vector<std::optional<std::filesystem::path>> answers = {first, std::nullopt};
    winWelcome::chooseFolder = [&](const mainwindow::FolderRequest& request) {
        asked.push_back(request);
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    winWelcome* window = Open();
    window->btnSelectFolder_Action();
    EXPECT_EQ(window->lblDBLocation()->text().toStdString(), first.string());
    // The cancelled second browse must leave the label showing the first folder.
    window->btnSelectFolder_Action();
    EXPECT_EQ(window->lblDBLocation()->text().toStdString(), first.string());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "Select a folder for Zorvik database");
    EXPECT_EQ(asked[0].prompt,
              "Select a folder where you want Zorvik to store your snipepts database.");
    EXPECT_EQ(asked[0].actionCaption, "Select");
    // The browse starts in the documents folder that was preselected.
    EXPECT_EQ(asked[0].initialFolder, platform::SpecialFolders::Documents());

    EXPECT_THROW(window->btnOK_Action(), platform::QuitRequested);
    EXPECT_EQ(modSetari::Setari.LocatieDB, first.string());
}

TEST_F(WinWelcome, ClosingQuitsAlsoAfterBrowsing) {
    const std::filesystem::path chosen = makeFolder("chosen");
    winWelcome::chooseFolder = [&](const mainwindow::FolderRequest&) { return chosen; };
    // Closing without continuing quits in both rounds, and a folder that was only browsed to is
    // never stored.
    for (bool browse : {false, true}) {
        dialogs.quitRequests = 0;
        winWelcome* window = Open();
        if (browse) window->btnSelectFolder_Action();
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.quitRequests, 1);
        EXPECT_TRUE(modSetari::Setari.LocatieDB.empty());
        EXPECT_EQ(winWelcome::Existing(), nullptr);
    }
}

TEST_F(WinWelcome, TheLocationShowsTheWholeFolderItStoresOrItsEndsAndTheRestInATooltip) {
    // Wider than the label: its start and its end show around a "…", and the tooltip holds it.
    const std::filesystem::path deep =
        makeFolder("home/a-user-whose-home-folder-has-a-long-name/profile/home/Documents");
    const std::filesystem::path shallow = makeFolder("short");
    std::filesystem::path answer;
    winWelcome::chooseFolder = [&](const mainwindow::FolderRequest&) { return answer; };
    winWelcome* window = Open();
    auto* label = qobject_cast<controls::ElidedLabel*>(window->lblDBLocation());
    ASSERT_TRUE(label) << "the location is a label that shows its text's ends when it is cut";
    // Sends a real tooltip help event at the label's centre and returns the tooltip as plain text,
    // or empty when none shows, hiding it again so the next call starts without a tooltip.
    const auto tooltip = [&] {
        const QPoint at = label->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return QTextDocumentFragment::fromHtml(shown).toPlainText().toStdString();
    };

    answer = shallow;
    // Clicking the real button instead of calling btnSelectFolder_Action also checks that the
    // button is wired to the browse.
    QTest::mouseClick(window->btnSelectFolder(), Qt::LeftButton);
    EXPECT_EQ(label->ShownText().toStdString(), shallow.string());
    EXPECT_EQ(tooltip(), "");

    answer = deep;
    QTest::mouseClick(window->btnSelectFolder(), Qt::LeftButton);
    const QString whole = QString::fromStdString(deep.string());
    const QString shown = label->ShownText();
    ASSERT_NE(shown, whole);
    // The ellipsis character splits the shown text; the parts before and after it must be the
    // start and the end of the whole path.
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.left(cut))) << shown.toStdString();
    EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Documents")) << shown.toStdString();
    // The shortened text must fit the label's contents width in the label's own font.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_EQ(tooltip(), deep.string());
    // What shows is what is stored.
    EXPECT_THROW(window->btnOK_Action(), platform::QuitRequested);
    EXPECT_EQ(modSetari::Setari.LocatieDB, deep.string());
}

}  // namespace

// At 600x400 the OK button sits at 500,358, 100 from the right and 42 from the bottom, the same
// offsets as at 452x281 (352 = 452 - 100, 239 = 281 - 42); the heading width follows the same way,
// 484 = 600 - 116 and 336 = 452 - 116.
TEST_F(WinWelcome, ControlsFollowTheirLockedEdgesWhenResized) {
    winWelcome* window = Open();
    struct Case {
        QSize size;
        QRect ok, heading, explanation;
    };
    // Sizes at which every text fits: each control stands where its locks put it.
    const Case cases[] = {
        {{600, 400}, {500, 358, 80, 22}, {96, 14, 484, 20}, {96, 46, 483, 64}},
        {{452, 281}, {352, 239, 80, 22}, {96, 14, 336, 20}, {96, 46, 335, 64}},
    };
    for (const Case& c : cases) {
        window->resize(c.size);
        QApplication::processEvents();
        EXPECT_EQ(window->btnOK()->geometry(), c.ok) << c.size.width();
        EXPECT_EQ(window->Label2()->geometry(), c.heading) << c.size.width();
        EXPECT_EQ(window->Label3()->geometry(), c.explanation) << c.size.width();
        // Locked on no edge, the group box and what it holds stay where they were designed.
        EXPECT_EQ(window->GroupBox1()->geometry(), QRect(19, 122, 413, 100));
        EXPECT_EQ(window->lblDBLocation()->geometry(), QRect(8, 43, 305, 20));
        EXPECT_EQ(window->btnSelectFolder()->geometry(), QRect(325, 42, 80, 22));
        EXPECT_EQ(window->ZorvikLogoCanvas()->geometry(), QRect(20, 14, 64, 64));
    }
    // Narrower, the explanation needs more lines: the locks still set the widths and the right
    // edge, and what lies below makes room instead of being covered.
    window->resize(400, 250);
    QApplication::processEvents();
    EXPECT_EQ(window->btnOK()->geometry().right(), 379);
    EXPECT_EQ(window->Label2()->geometry(), QRect(96, 14, 284, 20));
    EXPECT_EQ(window->Label3()->width(), 283);
    const QRect explanation = window->Label3()->geometry();
    EXPECT_GT(explanation.height(), 64);
    EXPECT_FALSE(explanation.intersects(window->GroupBox1()->geometry()));
    EXPECT_FALSE(window->btnOK()->geometry().intersects(window->GroupBox1()->geometry()));
}
