#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_save_file_dialog.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/qt_url_opener.h"
#include "support/temp_folders.h"

namespace {

// Refused addresses never reach the system's handler, so nothing starts here.
TEST(QtUrlOpener, RefusesEverythingButWebAndMailAddresses) {
    platform_qt::QtUrlOpener opener;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "FILE:///tmp/x",
                            "ssh://example.org", "/usr/bin/xterm", "", "http://exa mple.org"})
        EXPECT_FALSE(opener.OpenURL(url)) << url;
}

TEST(QtLauncher, OpensOnlyFilesThatExist) {
    platform_qt::QtLauncher launcher;
    EXPECT_FALSE(launcher.OpenFile("/no/such/file.txt"));
    EXPECT_FALSE(launcher.OpenFile("/tmp")) << "a folder is not a file";
}

// Runs the answer on the dialog once it is shown.
std::optional<std::filesystem::path> answerSaveDialog(const platform::SaveFileRequest& request,
                                                      std::function<void(QFileDialog&)> answer,
                                                      QString* title = nullptr) {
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
    EXPECT_EQ(answerSaveDialog(request, [](QFileDialog& dialog) { dialog.reject(); }),
              std::nullopt);
}

TEST(QtScreen, ReportsTheMainScreensFullSize) {
    const platform::ScreenSize size = platform_qt::QtScreen().MainScreenSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

}  // namespace
