/*
 * Tests for the snippet details panel, built on the database fixture with its temporary folders,
 * recorded dialogs and clipboard. Each test starts from a freshly opened panel after the special
 * folders, the window openers and the mSnippet and modExtra globals are reset, since the panel
 * reads and writes that shared state. The attachment actions take their name and bytes from the
 * globals that attach sets, go through the fake launcher and save dialog, and report any failure
 * as the single kSaveProblem message.
 */
#include "ui/controls/cc_snip_details.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QtTest/QTest>
#include <fstream>

#include "platform/files.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_graphics.h"
#include "platform/special_folders.h"
#include "shipped_pictures.h"
#include "store/database_fixture.h"
#include "support/fake_graphics.h"
#include "support/fake_launcher.h"
#include "support/fake_save_file_dialog.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace {

namespace fs = std::filesystem;
using controls::ccSnipDetails;
using testing_support::DrawCall;
using testing_support::FakeGraphics;

// The one message that every failed open or save is expected to show, whatever the cause.
constexpr const char* kSaveProblem = "There was a problem saving the file to disk!";

// Gives a marker string when the file cannot be read, so a missing file fails the comparison
// instead of throwing.
std::string contentOf(const fs::path& file) {
    return platform::ReadWholeFile(file).value_or("<unreadable>");
}

class SnipDetailsTest : public testing_support::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // Names all four folders, resources included, so the panel built below finds its pictures
        // and writes attachments into this test's temporary tree.
        platform::FolderOverrides overrides;
        overrides.documents = folders.documents();
        overrides.temporary = folders.temporary();
        overrides.preferences = folders.preferences();
        overrides.resources = testing_support::SourceResources();
        platform::SpecialFolders::SetOverrides(overrides);
        fs::create_directories(folders.documents());
        fs::create_directories(folders.temporary());
        // The openers and the mSnippet and modExtra values are process-wide, so a value left by
        // one test would change what the next panel does.
        controls::openers() = {};
        modExtra::pWinNewEditVisible = false;
        mSnippet::pSnippetEditMode = false;
        mSnippet::Snippet = {};
        mSnippet::AttachedFileContent.clear();
        panel = std::make_unique<ccSnipDetails>();
        panel->Open();
    }

    void TearDown() override {
        // The panel goes first, while the overrides and the fixture it may use still exist.
        panel.reset();
        controls::openers() = {};
        modExtra::pWinNewEditVisible = false;
        mSnippet::pSnippetEditMode = false;
        platform::SpecialFolders::ClearOverrides();
        DatabaseFixture::TearDown();
    }

    // The attachment actions take the name and the bytes from these two globals; the bytes may
    // hold NULs.
    void attach(const std::string& name, const std::string& bytes) {
        mSnippet::Snippet.AttachedFileName = name;
        mSnippet::AttachedFileContent = bytes;
    }

    testing_support::ShippedPictures shipped;
    testing_support::FakeLauncher launcher;
    testing_support::FakeSaveFileDialog saveDialog;
    std::unique_ptr<ccSnipDetails> panel;
};

TEST_F(SnipDetailsTest, OpensEmpty) {
    // 660 by 92 is also the size the paint test draws into, with the border on the last row, 91.
    EXPECT_EQ(panel->size(), QSize(660, 92));
    EXPECT_TRUE(panel->lblTitle()->text().isEmpty());
    EXPECT_TRUE(panel->lblDate()->text().isEmpty());
    EXPECT_TRUE(panel->lblTags()->text().isEmpty());
    EXPECT_TRUE(panel->lblLink()->text().isEmpty());
    EXPECT_TRUE(panel->lblLink()->Link.empty());
    EXPECT_TRUE(panel->NotesInfoButton()->HelpTag().empty());
    EXPECT_TRUE(panel->FileAttachementButton()->isHidden());
    EXPECT_TRUE(panel->RunShellAppButton()->isHidden());
    EXPECT_FALSE(panel->CopySnippetButton()->isEnabled());
    EXPECT_FALSE(panel->EditSnippetButton()->isEnabled());
    EXPECT_FALSE(panel->NotesInfoButton()->isHidden());
    EXPECT_TRUE(panel->NotesInfoButton()->isEnabled());
    EXPECT_EQ(panel->FileAttachementButton()->Caption(), "File Attachement");
    EXPECT_EQ(panel->lblDate()->toolTip(), "Creation Date");
    panel->NotesInfoButton_Action();
    EXPECT_TRUE(dialogs.shown.empty()) << "empty notes show nothing";
}

TEST_F(SnipDetailsTest, CleanAllDataEmptiesAFilledPanelButKeepsTheAttachmentCaption) {
    panel->lblTitle()->setText("title");
    panel->lblLink()->setText("link");
    panel->lblLink()->Link = "https://example.org";
    panel->NotesInfoButton()->SetHelpTag("notes");
    panel->FileAttachementButton()->SetCaption("data.bin");
    panel->FileAttachementButton()->setVisible(true);
    panel->CopySnippetButton()->setEnabled(true);
    panel->CleanAllData();
    EXPECT_TRUE(panel->lblTitle()->text().isEmpty());
    EXPECT_TRUE(panel->lblLink()->Link.empty());
    EXPECT_TRUE(panel->NotesInfoButton()->toolTip().isEmpty());
    EXPECT_TRUE(panel->FileAttachementButton()->isHidden());
    EXPECT_FALSE(panel->CopySnippetButton()->isEnabled());
    EXPECT_EQ(panel->FileAttachementButton()->Caption(), "data.bin");
}

TEST_F(SnipDetailsTest, PaintDrawsOnlyTheBottomBorderLine) {
    FakeGraphics g(660, 92);
    panel->Paint(g);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].kind, DrawCall::Kind::Line);
    // The last row of a 92-pixel-high panel is y = 91, so the border runs along it, out to x2 =
    // 660.
    EXPECT_EQ(g.calls[0].y, 91);
    EXPECT_EQ(g.calls[0].y2, 91);
    EXPECT_EQ(g.calls[0].x2, 660);
    EXPECT_EQ(g.calls[0].color, 0xB5B5B5u);

    // On screen only the bottom pixel row takes the colour.
    QWidget holder;
    // A white background keeps row 90 from matching the border colour by chance.
    holder.setStyleSheet("background: white");
    holder.resize(660, 92);
    ccSnipDetails shown(&holder);
    shown.Open();
    const QImage image = holder.grab().toImage();
    for (int x : {0, 330, 659}) {
        // Only the low 24 bits are compared, so whatever ToColor puts above the colour does not
        // matter.
        EXPECT_EQ(platform_qt::ToColor(image.pixelColor(x, 91)) & 0xFFFFFF, 0xB5B5B5u) << x;
        EXPECT_NE(platform_qt::ToColor(image.pixelColor(x, 90)) & 0xFFFFFF, 0xB5B5B5u) << x;
    }

    // With Border off, Paint draws nothing at all.
    panel->Border = false;
    FakeGraphics none(660, 92);
    panel->Paint(none);
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(SnipDetailsTest, NotesShowAsPlainText) {
    // Markup and an ampersand that a rich-text label or tooltip would interpret.
    const std::string notes = "<b>not bold</b> & <a href='x'>no link</a>";
    panel->NotesInfoButton()->SetHelpTag(notes);
    // The tooltip escapes the angle brackets, while the dialog gets the notes exactly as set.
    EXPECT_TRUE(panel->NotesInfoButton()->toolTip().contains("&lt;b&gt;"));
    panel->NotesInfoButton_Action();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, notes);
    // The plain text format keeps titles, tags and dates from being read as markup.
    EXPECT_EQ(panel->lblTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->lblTags()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->lblDate()->textFormat(), Qt::PlainText);
}

TEST_F(SnipDetailsTest, TheAttachmentMenuOffersOpenAboveSave) {
    QMenu menu;
    EXPECT_TRUE(panel->FileAttachementButton_ConstructContextualMenu(menu, true));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Open File");
    EXPECT_EQ(menu.actions()[1]->text(), "Save To Disk");
    // An unknown item is still reported as handled, but it neither opens nor saves anything.
    EXPECT_TRUE(panel->FileAttachementButton_ContextualMenuAction("Other"));
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(saveDialog.requests.empty());
}

TEST_F(SnipDetailsTest, OpenFileReplacesTheTemporaryFileAndOpensIt) {
    const fs::path file = folders.temporary() / "notes.txt";
    attach("notes.txt", "first");
    panel->FileAttachementButton_ContextualMenuAction("Open File");
    EXPECT_EQ(contentOf(file), "first");
    // 12 bytes with a NUL in the middle: the whole content must reach the file and replace the
    // earlier one, not stop at the NUL.
    attach("notes.txt", std::string("second\0bytes", 12));
    panel->FileAttachementButton_ContextualMenuAction("Open File");
    EXPECT_EQ(contentOf(file), std::string("second\0bytes", 12));
    EXPECT_EQ(launcher.opened, (std::vector<fs::path>{file, file}));
    // Only the owner may read or write the copy; perms::all masks off everything else, so the
    // expected value is 0600.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(dialogs.shown.empty());

    // A link planted under the name is replaced, not written through.
    const fs::path outside = folders.root() / "outside.txt";
    std::ofstream(outside) << "untouched";
    fs::create_symlink(outside, folders.temporary() / "planted.txt");
    attach("planted.txt", "attachment");
    panel->FileAttachementButton_ContextualMenuAction("Open File");
    EXPECT_EQ(contentOf(outside), "untouched");
    EXPECT_FALSE(fs::is_symlink(folders.temporary() / "planted.txt"));
    EXPECT_EQ(contentOf(folders.temporary() / "planted.txt"), "attachment");

    // Two dots inside a name are not a parent step, so this name is accepted.
    attach("a..b.txt", "dots inside a name are fine");
    panel->FileAttachementButton_ContextualMenuAction("Open File");
    EXPECT_EQ(contentOf(folders.temporary() / "a..b.txt"), "dots inside a name are fine");
}

TEST_F(SnipDetailsTest, OpenFileWithANameThatIsNotPlainWritesNothing) {
    // Parent steps, an empty name, the dot names, a subfolder and a three-byte name with an
    // embedded NUL are each rejected.
    const std::string names[] = {"../x", "", ".", "..", "sub/x", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        // Cleared on each round, so every name must show exactly one message of its own.
        dialogs.shown.clear();
        attach(name, "data");
        panel->FileAttachementButton_ContextualMenuAction("Open File");
        ASSERT_EQ(dialogs.shown.size(), 1u) << name;
        EXPECT_EQ(dialogs.shown[0].message, kSaveProblem);
    }
    EXPECT_TRUE(launcher.opened.empty());
    // Had ../x been written, it would have landed in the root as x.
    EXPECT_FALSE(fs::exists(folders.root() / "x"));
    EXPECT_TRUE(fs::is_empty(folders.temporary()));
}

TEST_F(SnipDetailsTest, SaveToDiskAsksForAPlaceAndWritesThereUnasked) {
    attach("report.pdf", "new bytes");
    // No answer stands for a cancelled dialog.
    saveDialog.answer = std::nullopt;
    panel->FileAttachementButton_ContextualMenuAction("Save To Disk");
    ASSERT_EQ(saveDialog.requests.size(), 1u);
    const platform::SaveFileRequest& request = saveDialog.requests[0];
    EXPECT_EQ(request.title, "Save report.pdf to disk");
    EXPECT_EQ(request.promptText,
              "If the file already exists in the specified location, the existing file on disk "
              "will be overwriten!");
    EXPECT_EQ(request.suggestedFileName, "report.pdf");
    EXPECT_EQ(request.initialFolder, folders.documents());
    EXPECT_EQ(request.filter, "special/any");
    EXPECT_TRUE(fs::is_empty(folders.documents())) << "cancelled: nothing written";

    const fs::path target = folders.documents() / "chosen.pdf";
    // An older file at the chosen place is overwritten with no further question; the prompt text
    // is the only warning.
    std::ofstream(target) << "old bytes";
    saveDialog.answer = target;
    panel->FileAttachementButton_ContextualMenuAction("Save To Disk");
    EXPECT_EQ(contentOf(target), "new bytes");
    EXPECT_TRUE(launcher.opened.empty()) << "a saved file is not opened";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SnipDetailsTest, AFailedSaveShowsTheMessageAndKeepsWhatWasThere) {
    attach("report.pdf", "new bytes");
    // A folder standing where the file should go cannot be replaced, even by root.
    const fs::path occupied = folders.documents() / "occupied";
    fs::create_directories(occupied / "inside");
    saveDialog.answer = occupied;
    panel->FileAttachementButton_ContextualMenuAction("Save To Disk");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kSaveProblem);
    EXPECT_TRUE(fs::is_directory(occupied / "inside"));
}

TEST_F(SnipDetailsTest, ASaveIntoAReadOnlyFolderShowsTheMessageAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    attach("report.pdf", "new bytes");
    const fs::path locked = folders.documents() / "locked";
    fs::create_directories(locked);
    std::ofstream(locked / "report.pdf") << "old bytes";
    // Read and search only: the old file stays readable, but nothing may be created or replaced in
    // the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    saveDialog.answer = locked / "report.pdf";
    panel->FileAttachementButton_ContextualMenuAction("Save To Disk");
    // Put back straight after the action, before an ASSERT could end the test early.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kSaveProblem);
    EXPECT_EQ(contentOf(locked / "report.pdf"), "old bytes");
}

TEST_F(SnipDetailsTest, EditSnippetOpensOneEditorInEditMode) {
    int opened = 0;
    // No opener yet: nothing happens and no flag is set.
    panel->EditSnippetButton_Action();
    EXPECT_FALSE(modExtra::pWinNewEditVisible);
    EXPECT_FALSE(mSnippet::pSnippetEditMode);

    QWidget editor;
    // The opener checks that edit mode is already on when it is called, then hands back a local
    // widget.
    controls::openers().winNewEditSnippet = [&]() -> QWidget* {
        EXPECT_TRUE(mSnippet::pSnippetEditMode) << "edit mode is set before the window opens";
        ++opened;
        return &editor;
    };
    // A flag that is already up means an editor is open, so the click neither opens one nor turns
    // on edit mode.
    modExtra::pWinNewEditVisible = true;
    panel->EditSnippetButton_Action();
    EXPECT_EQ(opened, 0) << "an editor is open already";
    EXPECT_FALSE(mSnippet::pSnippetEditMode);

    modExtra::pWinNewEditVisible = false;
    // The first click raises the flag, so the second is refused and the opener runs once.
    panel->EditSnippetButton_Action();
    panel->EditSnippetButton_Action();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
}

TEST_F(SnipDetailsTest, RunShellSnippetShowsTheShellWindowOverThePanelsWindow) {
    panel->RunShellAppButton_Action();  // no opener: nothing
    QWidget* parent = nullptr;
    controls::openers().winShellApp = [&](QWidget* window) { parent = window; };
    panel->RunShellAppButton_Action();
    EXPECT_EQ(parent, panel->window());
}

TEST_F(SnipDetailsTest, CopySnippetPutsTheStoredTextWithCrLfOnTheRealClipboard) {
    OpenDatabase();
    const std::int64_t id = AddSnippet({1, "Bob's title", "first line\nit's the second\n"});
    platform_qt::QtClipboard realClipboard;
    // A real toolkit clipboard replaces the fixture's one until the end of the test.
    platform::setClipboard(&realClipboard);
    // Known text goes on first, so the check below sees what the click put there.
    QGuiApplication::clipboard()->setText("before");

    // Filled as the main window fills it from the selected row.
    auto row = db().SQLSelect("SELECT Name FROM tblSnippets WHERE SnipID = ?", {id});
    ASSERT_TRUE(row);
    mSnippet::Snippet.SnipID = id;
    // Only Name is selected, so field 1 is that column.
    mSnippet::Snippet.Name = modBazaDeDate::mDeSanitizeSql(row->IdxField(1).StringValue());
    panel->lblTitle()->setText(QString::fromStdString(mSnippet::Snippet.Name));
    panel->CopySnippetButton()->setEnabled(true);
    panel->EditSnippetButton()->setEnabled(true);
    panel->show();
    // A real mouse click needs the panel to be shown and exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QTest::mouseClick(panel->CopySnippetButton(), Qt::LeftButton);
    // Each LF of the stored text comes out as CR LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "first line\r\nit's the second\r\n");
    EXPECT_EQ(panel->lblTitle()->text(), "Bob's title");
    // Puts the fixture's clipboard back for the tests that follow.
    platform::setClipboard(&clipboard);
}

}  // namespace
