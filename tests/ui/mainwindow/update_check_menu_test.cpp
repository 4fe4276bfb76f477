// "Check for updates..." chosen while the start-up check still waits for the version file.
#include <QMenuBar>

#include "window_fixture.h"

using mainwindow::winMain;

namespace {

class UpdateCheckMenu : public testing_support::WindowFixture {
protected:
    // Opens Help with its mnemonic and chooses "&Check for updates..." with its own.
    static void chooseCheckForUpdates(winMain* window) {
        QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(menu) << "the Help menu did not open";
        QTest::keyClick(menu, Qt::Key_C);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(UpdateCheckMenu, ChosenDuringASilentStartUpCheckItShowsTheResult) {
    struct Case {
        const char* offered;
        const char* message;
        const char* answer;
    };
    const Case cases[] = {
        {"2000.1.1", "You already have the latest version of Zorvik", ""},
        {"2099.1.1", "Zorvik 2099.1.1 is available.", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        dialogs.shown.clear();
        // The start-up check runs and, being silent, would say nothing of an equal version.
        modSetari::Setari.silentUpdate = true;
        const std::size_t startUp = http.requests.size();
        winMain* window = OpenMain();
        ASSERT_EQ(http.requests.size(), startUp + 1);

        chooseCheckForUpdates(window);
        EXPECT_TRUE(dialogs.shown.empty());
        if (*c.answer) dialogs.ScriptAnswer(c.answer);
        for (std::size_t i = startUp; i < http.requests.size(); ++i)
            http.Answer(
                i, 200,
                std::string("<version>") + c.offered + "</version><urldownload>x</urldownload>");
        QApplication::processEvents();
        // One box, whichever check gave it, and the setting as the user left it.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, c.message);
        EXPECT_TRUE(modSetari::Setari.silentUpdate);
        EXPECT_EQ(dialogs.quitRequests, 0);
        testing_support::DeleteTopLevelWindows();
    }
}
