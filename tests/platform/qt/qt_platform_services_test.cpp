/*
 * Tests the Qt platform services: clipboard text as UTF-8, the URL opener's and file launcher's
 * refusals, the save dialog's result and title, and the main screen size. The dialog tests answer
 * the modal QFileDialog from a zero-delay timer that runs once the dialog's loop has started. They
 * then check what ShowSaveFile returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_save_file_dialog.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/qt_url_opener.h"
#include "support/temp_folders.h"

namespace {

// The clipboard's text reads as the same UTF-8 Qt itself would make: a character the window
// system put there whole, a broken surrogate as "?".
TEST(QtClipboard, ReadsEveryCharacterOfTheTextAsUtf8) {
    // Each case puts UTF-16 text on the system clipboard and gives the bytes Text() must return.
    const struct {
        const char* name;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"plain text", u"int x;\n", "int x;\n"},
        {"two- and three-byte characters", u"é€ÿ\u0100", "\xC3\xA9\xE2\x82\xAC\xC3\xBF\xC4\x80"},
        {"a surrogate pair", u"a\xD83D\xDE00" u"b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"a high surrogate alone in the middle",
         u"a\xD800"
         "b",
         "a?b"},
        {"a high surrogate alone at the end", u"ab\xD800", "ab?"},
        {"a low surrogate alone", u"\xDC00x", "?x"},
        {"a high surrogate before a pair", u"\xD83D\xD83D\xDE00", "?\xF0\x9F\x98\x80"},
        {"ASCII runs around a wide character", u"abcdefghijklmnopé0123456789abcdef",
         "abcdefghijklmnop\xC3\xA9"
         "0123456789abcdef"},
        {"nothing", u"", ""},
    };
    platform_qt::QtClipboard clipboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text =
            QString::fromUtf16(c.text.data(), static_cast<qsizetype>(c.text.size()));
        QGuiApplication::clipboard()->setText(text);
        EXPECT_EQ(clipboard.Text(), c.expected);
        // The second check ties Text() to Qt's own conversion for every case.
        EXPECT_EQ(clipboard.Text(), text.toStdString());
    }
}

// Refused addresses never reach the system's handler, so nothing starts here.
TEST(QtUrlOpener, RefusesEverythingButWebAndMailAddresses) {
    platform_qt::QtUrlOpener opener;
    // Each address is refused for its scheme, for having no scheme, or for a space in the host.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "FILE:///tmp/x",
                            "ssh://example.org", "/usr/bin/xterm", "", "http://exa mple.org"})
        EXPECT_FALSE(opener.OpenURL(url)) << url;
}

TEST(QtLauncher, OpensOnlyFilesThatExist) {
    platform_qt::QtLauncher launcher;
    EXPECT_FALSE(launcher.OpenFile("/no/such/file.txt"));
    // An existing folder is refused all the same.
    EXPECT_FALSE(launcher.OpenFile("/tmp")) << "a folder is not a file";
}

// Runs the answer on the dialog once it is shown.
std::optional<std::filesystem::path> answerSaveDialog(const platform::SaveFileRequest& request,
                                                      std::function<void(QFileDialog&)> answer,
                                                      QString* title = nullptr) {
    // The lambda captures by reference; ShowSaveFile blocks in the dialog's loop until the answer
    // closes it, so the captures are still live when it runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (title) *title = dialog->windowTitle();
        answer(*dialog);
    });
    return platform_qt::QtSaveFileDialog().ShowSaveFile(request);
}

TEST(QtSaveFileDialog, ReturnsTheChosenFileWithoutAskingToReplaceIt) {
    testing_support::TempFolders folders;
    const std::filesystem::path folder = folders.documents();
    // An existing report.pdf would normally prompt for replacement; the test expects the path back
    // straight after accept.
    std::ofstream(folder / "report.pdf") << "old";
    platform::SaveFileRequest request;
    request.initialFolder = folder;
    request.title = "Save report.pdf to disk";
    request.suggestedFileName = "report.pdf";
    request.filter = "special/any";

    QString title;
    EXPECT_EQ(
        answerSaveDialog(
            request, [](QFileDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); },
            &title),
        folder / "report.pdf");
    EXPECT_EQ(title, "Save report.pdf to disk");
    // Rejecting gives nullopt rather than a path.
    EXPECT_EQ(answerSaveDialog(request, [](QFileDialog& dialog) { dialog.reject(); }),
              std::nullopt);
}

TEST(QtScreen, ReportsTheMainScreensFullSize) {
    const platform::ScreenSize size = platform_qt::QtScreen().MainScreenSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

}  // namespace
