/*
 * Exercises the about box and the update-notes window through the shared settings-window fixture,
 * whose recorders (urls, clipboard, http, dialogs) capture what the windows open, copy, request
 * and ask. Each window is kept as one instance, reached through Instance() and Existing(). A
 * closed window is deleted later, so tests call settle() before checking that Existing() is null.
 * The notes window sends its HTTP request as soon as it is built, and tests drive it by answering
 * or failing that recorded request by its index. Tests that register the tool openers rely on
 * TearDown to unregister them and to restore the build's version.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include "local_server.h"
#include "net/cls_auto_update.h"
#include "net/service_addresses.h"
#include "platform/qt/qt_http.h"
#include "store/debug_tools.h"
#include "support/qt/calls_freed.h"
#include "support/qt/layout_check.h"
#include "ui/tools/register_openers.h"
#include "ui/tools/settings_windows_fixture.h"
#include "ui/tools/win_about.h"
#include "ui/tools/win_update.h"

namespace {

using tools::winAbout;
using tools::winUpdate;

class AboutAndUpdateTest : public testing_support::SettingsWindowsFixture {
protected:
    // The build's version is restored first so a test that switched to a beta stage does not carry
    // it into the next test; the openers are unregistered before the base fixture's own teardown
    // runs.
    void TearDown() override {
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        tools::UnregisterOpeners();
        SettingsWindowsFixture::TearDown();
    }

    // Deferred deletions are delivered first so a closed window is really gone, then the remaining
    // queued events run.
    static void settle() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The size check comes first so text.size() - end.size() cannot wrap below zero; for text
    // "abc" and end "bc", compare(1, 2, "bc") returns 0 and the result is true.
    static bool endsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

TEST_F(AboutAndUpdateTest, TheAboutBoxShowsTheRunningVersionAndLinksToTheSite) {
    tools::RegisterOpeners();
    QWidget* opened = controls::openers().winAbout();
    auto* about = qobject_cast<winAbout*>(opened);
    ASSERT_NE(about, nullptr);
    // While the box is open, calling the opener again must return the same widget rather than
    // building a second box.
    EXPECT_EQ(controls::openers().winAbout(), opened);
    EXPECT_EQ(about->windowTitle(), "About Zorvik");
    EXPECT_EQ(about->size(), QSize(374, 168));
    EXPECT_EQ(about->lblTitle()->text(), "Zorvik");
    EXPECT_EQ(about->lblVersion()->text(), "2021.5.433");
    controls::IntelliLinkLabel* link = about->IntelliLinkLabel1();
    EXPECT_EQ(link->text(), "Visit official website for news and updates");
    // Only the tail is fixed, because the site base can vary; the next check requires that the
    // link still starts with https.
    EXPECT_TRUE(endsWith(link->Link,
                         "/?utm_source=Software&utm_medium=About%2BWindow&utm_campaign=Zorvik"));
    EXPECT_EQ(link->Link.rfind("https://", 0), 0u);

    // MouseUp(true) must open nothing, and MouseUp(false) must open exactly the link, once.
    link->MouseUp(true);
    EXPECT_TRUE(urls.opened.empty());
    link->MouseUp(false);
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], link->Link);
    // The context menu's copy action puts the same link text on the fixture's clipboard.
    link->ContextualMenuAction("Copy Link");
    EXPECT_EQ(clipboard.Text(), link->Link);

    // A closed box is built anew, with the version of that moment.
    about->close();
    // Without settle() the deferred deletion would not have run, and Existing() would still return
    // the closed box.
    settle();
    EXPECT_EQ(winAbout::Existing(), nullptr);
    // Switching the stage to beta before Instance() builds the new box shows that the version
    // label is read at construction and gets the beta suffix.
    DebugTools::AppVersionData beta = DebugTools::BuildVersion();
    beta.stageCode = DebugTools::kStageBeta;
    DebugTools::SetCurrentAppVersion(beta);
    EXPECT_EQ(winAbout::Instance()->lblVersion()->text(), "2021.5.433 (Beta Build)");
}

TEST_F(AboutAndUpdateTest, TheNotesLoadWithoutBlockingAndUpdateOpensTheDownloadPageEachTime) {
    winUpdate* window = winUpdate::Instance();
    EXPECT_EQ(window->windowTitle(), "Update Notes");
    EXPECT_EQ(window->size(), QSize(516, 373));
    EXPECT_EQ(window->btnUpdate()->text(), "&Update");
    EXPECT_TRUE(window->btnUpdate()->isDefault());
    EXPECT_EQ(window->btnCancel()->text(), "Close");
    // The request is under way while the window is already there.
    ASSERT_EQ(http.requests.size(), 1u);
    // The request was recorded by the fake client when the window was built; only the https prefix
    // and the fixed query tail are checked, since the site base can vary.
    const platform::HttpRequest& request = http.requests[0]->request;
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url.rfind("https://", 0), 0u);
    EXPECT_TRUE(endsWith(request.url,
                         "/version.html?utm_source=Update%2BWindow&utm_medium=Release%2BNotes"
                         "&utm_campaign=Zorvik"));
    EXPECT_TRUE(window->ReleaseNotesField()->toPlainText().isEmpty());
    // Answering request 0 fills the field synchronously; the body is HTML, so the expected text is
    // compared on the field's plain text, and the UTF-8 bytes are decoded as UTF-8 for the match.
    http.Answer(0, 200, "<h1>Zorvik 2022.1</h1><p>Faster search \xE2\x80\x94 new icons</p>");
    EXPECT_TRUE(window->ReleaseNotesField()->toPlainText().contains(
        QString::fromUtf8("Faster search \xE2\x80\x94 new icons")));

    window->show();
    // Two clicks give two opens of the download page, so the button neither disables itself nor
    // closes the window, and it requests no quit.
    QTest::mouseClick(window->btnUpdate(), Qt::LeftButton);
    QTest::mouseClick(window->btnUpdate(), Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 2u);
    EXPECT_EQ(urls.opened[0], clsAutoUpdate::DownloadPageUrl());
    EXPECT_EQ(urls.opened[1], clsAutoUpdate::DownloadPageUrl());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.quitRequests, 0);
}

TEST_F(AboutAndUpdateTest, AFailedLoadShowsNothingAndAnAnswerAfterClosingIsDropped) {
    winUpdate* window = winUpdate::Instance();
    // A failed load leaves the field empty, yet the Update action still opens the download page.
    http.Fail(0, platform::socket_error::kHostNotFound);
    EXPECT_TRUE(window->ReleaseNotesField()->toPlainText().isEmpty());
    window->btnUpdate_Action();
    EXPECT_EQ(urls.opened.size(), 1u);
    window->close();
    settle();

    // A new instance sends a fresh request, recorded as index 1; the 404 body must not appear in
    // the field.
    window = winUpdate::Instance();
    ASSERT_EQ(http.requests.size(), 2u);
    http.Answer(1, 404, "<p>Not Found</p>");
    EXPECT_TRUE(window->ReleaseNotesField()->toPlainText().isEmpty());
    window->close();
    settle();
    // A third window's request (index 2) is answered only after that window has been closed and
    // deleted; the late answer must not bring a window back.
    winUpdate::Instance()->close();
    settle();
    http.Answer(2, 200, "<p>late</p>");
    EXPECT_EQ(winUpdate::Existing(), nullptr);
}

// The notes' call, however it ends, is freed once its last event has run: while the window
// stays open, and when it is closed with the call still out.
TEST_F(AboutAndUpdateTest, TheNotesCallIsFreedHoweverItEnds) {
    using testing_support::CallEnd;
    LocalServer server;
    // The --mute server records the requests it hears, which the CallerGone case waits for before
    // closing the window with the call still out.
    LocalServer mute({"--mute"});
    // A real Qt HTTP client is used here, and each case wraps it in a new RecordingHttp so that
    // only that case's calls are checked.
    platform_qt::QtHttp qtHttp;
    const struct {
        CallEnd end;
        std::string site;
    } cases[] = {
        // Under /updates/ the server answers with its version file.
        {CallEnd::Answer, server.base() + "/updates"},
        {CallEnd::Fault, server.base() + "/missing"},
        {CallEnd::Failure, "http://127.0.0.1:" + std::to_string(ClosedPort())},
        {CallEnd::CallerGone, mute.base()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.end));
        testing_support::RecordingHttp calls(qtHttp);
        // The site address is set before Instance(), because the window builds its request when it
        // is constructed.
        setenv("ZORVIK_SITE_URL", c.site.c_str(), 1);
        // The baseline count lets the wait below detect only the request sent in this iteration.
        const std::size_t heard = mute.Requests().size();
        winUpdate* window = winUpdate::Instance();
        ASSERT_EQ(calls.calls.size(), 1u);
        if (c.end == CallEnd::CallerGone) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return mute.Requests().size() > heard; }, 10000));
        } else {
            ASSERT_TRUE(testing_support::AllCallsFinished(calls));
            EXPECT_TRUE(testing_support::AllExpired(calls.calls)) << "with the window open";
            // Only the Answer case loads the server's version file, which contains the running
            // version; a fault or failure leaves the field without it.
            EXPECT_EQ(window->ReleaseNotesField()->toPlainText().contains("2021.5.433"),
                      c.end == CallEnd::Answer);
        }
        QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
        settle();
        EXPECT_EQ(winUpdate::Existing(), nullptr);
        // Whatever the case, once the window is gone, every recorded call must have expired.
        EXPECT_TRUE(testing_support::AllExpired(calls.calls)) << "after the window";
    }
    // Unsetting the variable lets later tests go back to the default site address.
    unsetenv("ZORVIK_SITE_URL");
}

TEST_F(AboutAndUpdateTest, LinksInTheNotesOpenOnlyWebAddressesInTheBrowser) {
    winUpdate* window = winUpdate::Instance();
    // A site-relative link is expected to be joined to this base, for example "/download.aspx"
    // becomes the base followed by "/download.aspx".
    const std::string site = net::SiteUrl();
    const std::pair<const char*, std::optional<std::string>> links[] = {
        {"https://example.org/changes", "https://example.org/changes"},
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"/download.aspx", site + "/download.aspx"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:someone@example.org", std::nullopt},
        {"zorvik://run", std::nullopt},
    };
    for (const auto& [link, expected] : links) {
        SCOPED_TRACE(link);
        urls.opened.clear();
        // Emitting anchorClicked directly stands for a click on a link in the notes; only http,
        // https and site-relative links reach the opener, and any other scheme opens nothing.
        emit window->ReleaseNotesField()->anchorClicked(QUrl(QString::fromUtf8(link)));
        if (expected) {
            ASSERT_EQ(urls.opened.size(), 1u);
            EXPECT_EQ(urls.opened[0], *expected);
        } else {
            EXPECT_TRUE(urls.opened.empty());
        }
    }
    // The viewer itself never navigates away from the notes.
    EXPECT_FALSE(window->ReleaseNotesField()->openLinks());
}

TEST_F(AboutAndUpdateTest, CloseEscapeAndTheCloseBoxEachEndTheWindow) {
    const std::function<void(winUpdate&)> ways[] = {
        [](winUpdate& w) { QTest::mouseClick(w.btnCancel(), Qt::LeftButton); },
        [](winUpdate& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](winUpdate& w) { w.close(); },
    };
    for (const auto& closeIt : ways) {
        winUpdate* window = winUpdate::Instance();
        window->show();
        closeIt(*window);
        // Each way of closing must lead to deletion, so the loop's next Instance() builds a new
        // window.
        settle();
        EXPECT_EQ(winUpdate::Existing(), nullptr);
    }
}

TEST_F(AboutAndUpdateTest, TheUpdateChecksNotesButtonWaitsForTheWindowAndQuitsNothing) {
    tools::RegisterOpeners();
    // Registering the openers installs this hook, which the update check uses to show the notes.
    ASSERT_TRUE(net::updateHooks().ShowUpdateNotes);
    bool wasModal = false;
    // Closes the notes once the modal wait has begun.
    QTimer::singleShot(0, [&] {
        winUpdate* shown = winUpdate::Existing();
        ASSERT_NE(shown, nullptr);
        wasModal = shown->isModal() && shown->isVisible();
        shown->btnCancel()->click();
    });
    // The dialog that comes up is scripted to be answered with the Update Notes choice, which
    // leads the check to open the notes window.
    dialogs.ScriptAnswer("Update Notes");
    bool finished = false;
    ASSERT_TRUE(net::StartUpdateCheck(false, [&] { finished = true; }));
    // The reply reports a version far above the running one, so the check offers the update. The
    // zero-delay timer only fires inside the modal wait, which is why wasModal records that the
    // notes were shown modally and why finished shows the check completed after they closed.
    http.Answer(0, 200, "<version>2099.1.1</version><urldownload>https://x/y</urldownload>");
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(finished);
    EXPECT_EQ(dialogs.quitRequests, 0);
    settle();
    // The notes window closed by the timer is deleted only after settle().
    EXPECT_EQ(winUpdate::Existing(), nullptr);
}

TEST_F(AboutAndUpdateTest, NeitherWindowHasOverlappingOrCutControls) {
    // A beta's version line is the longest the about box shows.
    DebugTools::AppVersionData beta = DebugTools::BuildVersion();
    beta.stageCode = DebugTools::kStageBeta;
    DebugTools::SetCurrentAppVersion(beta);
    const std::pair<const char*, QWidget*> windows[] = {{"about", winAbout::Instance()},
                                                        {"update notes", winUpdate::Instance()}};
    for (const auto& [name, window] : windows) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Neither can be resized: its one size is the one to check.
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << name;
        // Each fault found by the layout checker is reported separately, together with the
        // window's name.
        for (const std::string& fault : testing_support::LayoutFaults(*window))
            ADD_FAILURE() << name << ": " << fault;
    }
}

}  // namespace
