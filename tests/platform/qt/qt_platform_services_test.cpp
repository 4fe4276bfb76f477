#include <gtest/gtest.h>

#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_screen.h"
#include "platform/qt/qt_url_opener.h"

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

TEST(QtScreen, ReportsTheMainScreensFullSize) {
    const platform::ScreenSize size = platform_qt::QtScreen().MainScreenSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

}  // namespace
