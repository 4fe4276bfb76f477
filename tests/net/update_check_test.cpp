#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/cls_auto_update.h"
#include "net/version_file.h"
#include "net_fixture.h"
#include "store/debug_tools.h"
#include "store/mod_setari.h"
#include "store/parse_key.h"
#include "support/qt/calls_freed.h"
#include "support/temp_folders.h"

namespace {

class UpdateCheckTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        modSetari::Setari = {};
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        net::updateHooks().OpenUrl = [this](const std::string& url) { opened.push_back(url); };
        net::updateHooks().ShowUpdateNotes = [this] { ++notesShown; };
    }
    void TearDown() override {
        net::updateHooks() = {};
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        modSetari::Setari = {};
        NetFixture::TearDown();
    }

    // A site whose version file names this version.
    std::unique_ptr<LocalServer> site(const std::string& version) {
        auto server = std::make_unique<LocalServer>(std::vector<std::string>{
            "--version-file", "<version>" + version + "</version>\r\n<urldownload>" +
                                  "https://127.0.0.1/download/zorvik.deb</urldownload>"});
        setenv("ZORVIK_SITE_URL", server->base().c_str(), 1);
        return server;
    }

    // Runs one check to its end.
    void check(bool reportUpToDate) {
        bool done = false;
        ASSERT_TRUE(net::StartUpdateCheck(reportUpToDate, [&] { done = true; }));
        ASSERT_TRUE(waitFor([&] { return done; }, 15000));
    }

    std::vector<std::string> opened;
    int notesShown = 0;
};

}  // namespace

TEST(VersionCompare, FieldByFieldAsNumbers) {
    struct Case {
        const char* offered;
        bool newer;
    };
    const Case cases[] = {
        {"2021.5.434", true},  {"2021.6.500", true},  {"2021.6.1", true},
        {"2021.10.1", true},   {"2022.1.1", true},    {" 2021.5.434\n", true},
        {"2021.5.433", false}, {"2021.5.432", false}, {"2020.99.999", false},
        {"", false},           {"2021.5", false},     {"2021.5.434.1", false},
        {"v2022.1.1", false},  {"2022.1.x", false},   {"99999999999999999999.1.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::IsNewerVersion("2021.5.433", c.offered), c.newer) << c.offered;
    EXPECT_EQ(modExtra::ParseKey("version", "a<version>1.2.3</version>b"), "1.2.3");
    EXPECT_EQ(modExtra::ParseKey("version", "<version>1.2.3"), "");
    EXPECT_EQ(modExtra::ParseKey("version", "1.2.3</version>"), "");
}

TEST_F(UpdateCheckTest, NewerVersionOffersUpdate) {
    auto server = site("2021.5.434");
    dialogs.ScriptAnswer("Update");
    check(false);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown[0];
    EXPECT_EQ(box.icon, platform::MessageIcon::Question);
    EXPECT_EQ(box.title, "Update Available");
    EXPECT_EQ(box.message, "Zorvik 2021.5.434 is available.");
    EXPECT_EQ(box.explanation,
              "You have version 2021.5.433. Do you want to update?\n"
              "Zorvik will be closed if you proceed.");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Update", "Cancel", "Update Notes"}));
    EXPECT_EQ(opened, (std::vector<std::string>{
                          server->base() +
                          "/download.aspx?utm_source=Update%2BWindow&utm_medium=Update%2BButton"
                          "&utm_campaign=Zorvik"}));
    EXPECT_EQ(dialogs.quitRequests, 1);
    EXPECT_FALSE(net::UpdateCheckRunning());
    EXPECT_EQ(server->Requests().at(0).path, "/updates/updwin.txt");
    EXPECT_EQ(server->Requests().at(0).method, "GET");
}

TEST_F(UpdateCheckTest, CancelAndUpdateNotes) {
    auto server = site("2021.10.1");
    dialogs.ScriptAnswer("Cancel");
    check(false);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(notesShown, 0);
    EXPECT_EQ(dialogs.quitRequests, 0);

    dialogs.ScriptAnswer("Update Notes");
    check(false);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(notesShown, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialogs.quitRequests, 0);

    // Without a notes window the button does nothing.
    net::updateHooks().ShowUpdateNotes = nullptr;
    dialogs.ScriptAnswer("Update Notes");
    check(false);
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(UpdateCheckTest, UpToDateSpeaksOnlyWhenAsked) {
    auto server = site("2021.5.433");
    // The Help command reports even with silentUpdate on, and leaves the setting alone.
    modSetari::Setari.silentUpdate = true;
    check(true);
    EXPECT_TRUE(modSetari::Setari.silentUpdate);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "You already have the latest version of Zorvik");
    EXPECT_TRUE(dialogs.shown[0].buttons.empty());

    check(false);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(UpdateCheckTest, StartUpCheckFollowsSilentUpdate) {
    auto server = site("2021.5.433");
    modSetari::Setari.silentUpdate = false;
    modExtra::CheckForUpdates();
    EXPECT_FALSE(net::UpdateCheckRunning());
    QTest::qWait(100);
    EXPECT_TRUE(server->Requests().empty());

    modSetari::Setari.silentUpdate = true;
    modExtra::CheckForUpdates();
    EXPECT_TRUE(net::UpdateCheckRunning());
    ASSERT_TRUE(waitFor([] { return !net::UpdateCheckRunning(); }));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_TRUE(modSetari::Setari.silentUpdate);

    // A check asked for while the start-up one waits joins it, and is answered.
    modExtra::CheckForUpdates();
    bool joinedEnded = false;
    EXPECT_FALSE(net::StartUpdateCheck(true, [&] { joinedEnded = true; }));
    ASSERT_TRUE(waitFor([&] { return joinedEnded; }));
    EXPECT_FALSE(net::UpdateCheckRunning());
    EXPECT_EQ(server->Requests().size(), 2u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "You already have the latest version of Zorvik");
}

TEST_F(UpdateCheckTest, BetaBuildAsksForTheBetaFile) {
    auto server = site("2021.5.433");
    auto version = DebugTools::BuildVersion();
    version.stageCode = DebugTools::kStageBeta;
    DebugTools::SetCurrentAppVersion(version);
    check(false);
    EXPECT_EQ(server->Requests().at(0).path, "/updates/updatesv2-beta.txt");
}

TEST_F(UpdateCheckTest, MuteServerEndsAsNotNewerAfterEightSecondsWithoutBlocking) {
    LocalServer server({"--mute"});
    setenv("ZORVIK_SITE_URL", server.base().c_str(), 1);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    check(true);
    EXPECT_GE(clock.elapsed(), 7900);
    EXPECT_GE(ticks, 40);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "You already have the latest version of Zorvik");
}

TEST_F(UpdateCheckTest, DownloadOnlyOverHttpsFromTheSite) {
    testing_support::TempFolders folders;
    TestCertificate certificate;
    if (!MakeTestCertificate(folders.root(), certificate))
        GTEST_SKIP() << "the openssl command is missing";
    http.AddTrustedCertificates(certificate.pem);
    LocalServer server({"--tls", certificate.certificate.string(), certificate.key.string()});
    LocalServer plain;
    setenv("ZORVIK_SITE_URL", server.base().c_str(), 1);
    const auto file = folders.root() / "zorvik.deb";

    // Refused: plain http, and another server than the site.
    for (const std::string& address :
         {plain.base() + "/download/zorvik.deb",
          "https://localhost:" + std::to_string(server.port()) + "/download/zorvik.deb"}) {
        auto update = std::make_shared<clsAutoUpdate>();
        update->UpdateURL = address;
        update->Update(file);
    }
    QTest::qWait(200);
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    auto update = std::make_shared<clsAutoUpdate>();
    update->UpdateURL = server.base() + "/download/zorvik.deb";
    update->Update(file);
    ASSERT_TRUE(waitFor([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(dialogs.shown[0].message,
              "Download finished. Please close the application before you try to apply the "
              "update.");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "installer bytes");
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
}

// The version file's call and the installer's, however they end, are freed with the check
// once their last event has run; when the program's HTTP client goes first too (the quit).
TEST_F(UpdateCheckTest, CallsAreFreedHoweverTheyEnd) {
    using testing_support::CallEnd;
    testing_support::TempFolders folders;
    TestCertificate certificate;
    if (!MakeTestCertificate(folders.root(), certificate))
        GTEST_SKIP() << "the openssl command is missing";
    const std::vector<std::string> tls = {"--tls", certificate.certificate.string(),
                                          certificate.key.string()};
    LocalServer server(tls);
    std::vector<std::string> muted = tls;
    muted.push_back("--mute");
    LocalServer mute(muted);
    const std::string closed = "https://127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        bool installer;
        CallEnd end;
        // The site for the version file; the installer's address on the site for the download.
        std::string address;
    };
    const Case cases[] = {
        {false, CallEnd::Answer, server.base()},
        {false, CallEnd::Fault, server.base() + "/missing"},
        {false, CallEnd::Failure, closed},
        {false, CallEnd::CallerGone, mute.base()},
        {true, CallEnd::Answer, server.base() + "/download/zorvik.deb"},
        {true, CallEnd::Fault, server.base() + "/missing.deb"},
        {true, CallEnd::Failure, closed + "/download/zorvik.deb"},
        {true, CallEnd::CallerGone, mute.base() + "/download/zorvik.deb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installer ? "installer " : "version file ") + NameOf(c.end));
        // The program's own client, which a quit destroys.
        auto client = std::make_unique<platform_qt::QtHttp>();
        client->AddTrustedCertificates(certificate.pem);
        testing_support::RecordingHttp calls(*client);
        bool finished = false;
        std::weak_ptr<clsAutoUpdate> watched;
        const std::size_t heard = mute.Requests().size();
        {
            auto update = std::make_shared<clsAutoUpdate>();
            watched = update;
            if (c.installer) {
                setenv("ZORVIK_SITE_URL", server.base().c_str(), 1);
                update->UpdateURL = c.address;
                update->Update(folders.root() / "zorvik.deb");
            } else {
                setenv("ZORVIK_SITE_URL", c.address.c_str(), 1);
                update->CheckVersion(false, [&] { finished = true; });
            }
        }
        ASSERT_EQ(calls.calls.size(), 1u);
        if (c.end == CallEnd::CallerGone) {
            ASSERT_TRUE(waitFor([&] { return mute.Requests().size() > heard; }));
            client.reset();
        } else {
            ASSERT_TRUE(testing_support::AllCallsFinished(calls));
        }
        EXPECT_TRUE(testing_support::AllExpired(calls.calls));
        EXPECT_TRUE(testing_support::AllExpired(std::vector{watched}));
        EXPECT_EQ(finished, !c.installer && c.end != CallEnd::CallerGone);
    }
    EXPECT_EQ(dialogs.shown.size(), 1u) << "the one installer that came";
}

TEST(UpdateCheckWithoutHttp, FailsToStartWithoutStayingBusy) {
    platform::setHttp(nullptr);
    EXPECT_THROW(net::StartUpdateCheck(true), std::logic_error);
    EXPECT_FALSE(net::UpdateCheckRunning());
}
