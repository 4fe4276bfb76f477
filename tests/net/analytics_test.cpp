#include <sys/utsname.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/app_analytics.h"
#include "net/log_to_analytics.h"
#include "net_fixture.h"
#include "platform/debug_output.h"
#include "store/debug_tools.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_system.h"
#include "support/qt/calls_freed.h"
#include "support/temp_folders.h"

namespace {

// Fields of a form body, in order, decoded.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() + 0) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const auto equals = pair.find('=');
        fields.emplace_back(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> keys;
    for (const auto& field : fields) keys.push_back(field.first);
    return keys;
}

std::map<std::string, std::string> mapOf(
    const std::vector<std::pair<std::string, std::string>>& fields) {
    return {fields.begin(), fields.end()};
}

class AnalyticsTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // Each test is a new run on a fresh profile.
        newRun();
        VellEasyPrefs::InitPrefFile();
        AppAnalytics::Destroy();
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        system.systemLibraryVersion = "6.1.0-test";
        system.owner = "Maria Popescu";
        setenv("ZORVIK_ANALYTICS_URL", server.base().c_str(), 1);
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });
    }
    void TearDown() override {
        platform::setDebugSink({});
        AppAnalytics::Destroy();
        NetFixture::TearDown();
    }

    static void newRun() {
        LogToAnalytics::GoogleAnalyticsData().reset();
        LogToAnalytics::UserID().clear();
    }

    std::vector<LocalServer::Request> collected(std::size_t count) {
        EXPECT_TRUE(waitFor([&] { return server.Requests().size() >= count; }));
        return server.Requests();
    }

    testing_support::TempFolders folders;
    LocalServer server;
    testing_support::FakeSystem system;
    std::vector<std::string> debug;
};

}  // namespace

TEST_F(AnalyticsTest, CloseHitCarriesTheProtocolFieldsAndNoPersonalData) {
    AppAnalytics::Create();
    AppAnalytics::AppClose();
    const auto requests = collected(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    const auto fields = formFields(requests[0].body);
    EXPECT_EQ(keysOf(fields), (std::vector<std::string>{"v", "tid", "cid", "cn", "ul", "an", "av",
                                                        "cd1", "cd2", "t", "ec", "ea", "el"}));
    auto values = mapOf(fields);
    EXPECT_EQ(values["v"], "1");
    EXPECT_EQ(values["tid"], "UA-904358-72");
    EXPECT_EQ(values["cn"], "TestApp");
    EXPECT_EQ(values["an"], "TestApp");
    EXPECT_EQ(values["av"], "2021.5");
    EXPECT_EQ(values["cd1"], "6.1.0-test");
    EXPECT_EQ(values["cd2"], "FinalBuild");
    EXPECT_EQ(values["t"], "event");
    EXPECT_EQ(values["ea"], "App.Close");
    EXPECT_EQ(values["ec"], "ZorvikApp 2021.5.433");
    EXPECT_EQ(values["el"], "Application closed.");
    ASSERT_EQ(values["cid"].size(), 28u);
    EXPECT_EQ(values["cid"].back(), '=');
    // The owner's name is neither sent, nor hashed into the id, nor logged.
    for (const auto& line : debug) EXPECT_EQ(line.find("Maria"), std::string::npos) << line;
    EXPECT_EQ(requests[0].body.find("Maria"), std::string::npos);
}

// One id per profile, made at its first hit and kept in the preferences file: the service
// tells a returning user from a new one, and the id still names nobody.
TEST_F(AnalyticsTest, TheClientIdIsMadeOnceAndKeptAcrossRuns) {
    auto cidOf = [&](std::size_t count) {
        return mapOf(formFields(collected(count).at(count - 1).body)).at("cid");
    };
    AppAnalytics::Create();
    AppAnalytics::AppClose();
    const std::string first = cidOf(1);
    EXPECT_EQ(VellEasyPrefs::GetPrefString(LogToAnalytics::kClientIdKey, ""), first);
    VellEasyPrefs::WritePrefFile();

    // The next run reads it back from the file.
    newRun();
    VellEasyPrefs::InitPrefFile();
    AppAnalytics::AppClose();
    EXPECT_EQ(cidOf(2), first);

    // Another profile has an id of its own.
    newRun();
    testing_support::TempFolders otherProfile;
    VellEasyPrefs::InitPrefFile();
    AppAnalytics::AppClose();
    const std::string other = cidOf(3);
    EXPECT_EQ(other.size(), 28u);
    EXPECT_NE(other, first);
}

TEST_F(AnalyticsTest, HitsShareOneDictionary) {
    LogToAnalytics analytics;
    analytics.AddEvent("Act", "Cat", "Label", "5");
    analytics.AddTiming("Load", "open", 2, "");
    analytics.AddPageView("/main");
    const auto requests = collected(3);
    ASSERT_EQ(requests.size(), 3u);
    std::map<std::string, std::map<std::string, std::string>> byKind;
    for (const auto& request : requests) {
        auto values = mapOf(formFields(request.body));
        byKind[values["t"]] = values;
    }
    EXPECT_EQ(byKind["event"]["ev"], "5");
    EXPECT_EQ(byKind["timing"]["utt"], "2000");
    EXPECT_EQ(byKind["timing"]["utc"], "Load");
    EXPECT_EQ(byKind["timing"].count("utl"), 0u);
    EXPECT_EQ(byKind["pageview"]["dp"], "/main");
    // Entries of earlier hits go out again with later ones.
    EXPECT_EQ(byKind["pageview"]["ea"], "Act");
}

TEST_F(AnalyticsTest, StageOutsideTheKnownCodesLeavesCd2Out) {
    auto version = DebugTools::BuildVersion();
    version.stageCode = 7;
    DebugTools::SetCurrentAppVersion(version);
    AppAnalytics::Create();
    AppAnalytics::UnhandledException(std::make_exception_ptr(std::runtime_error("boom")));
    auto values = mapOf(formFields(collected(1).at(0).body));
    EXPECT_EQ(values.count("cd2"), 0u);
    EXPECT_EQ(values["ea"], "App.UnhandledException");
    EXPECT_EQ(values["el"], "std::runtime_error");
}

// The rest of the quit's teardown fits in what is left of two seconds.
TEST_F(AnalyticsTest, CloseWaitsAtMostOneAndAHalfSecondsForAMuteService) {
    LocalServer mute({"--mute"});
    setenv("ZORVIK_ANALYTICS_URL", mute.base().c_str(), 1);
    AppAnalytics::Create();
    QElapsedTimer clock;
    clock.start();
    AppAnalytics::AppClose();
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 4000);
}

// A hit's call, however it ends, is freed once the hit has ended and its sender has let it go;
// when the program quits with the hit still out, too.
TEST_F(AnalyticsTest, HitsAreFreedHoweverTheyEnd) {
    using testing_support::CallEnd;
    LocalServer mute({"--mute"});
    const struct {
        CallEnd end;
        std::string service;
    } cases[] = {
        {CallEnd::Answer, server.base()},
        {CallEnd::Fault, server.base() + "/missing"},
        {CallEnd::Failure, "http://127.0.0.1:" + std::to_string(ClosedPort())},
        {CallEnd::CallerGone, mute.base()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.end));
        setenv("ZORVIK_ANALYTICS_URL", c.service.c_str(), 1);
        auto client = std::make_unique<platform_qt::QtHttp>();
        testing_support::RecordingHttp calls(*client);
        auto analytics = std::make_unique<LogToAnalytics>();
        const std::size_t heard = mute.Requests().size();
        analytics->AddEvent("App.Close", "ZorvikApp", "", "");
        ASSERT_EQ(calls.calls.size(), 1u);
        if (c.end == CallEnd::CallerGone) {
            ASSERT_TRUE(waitFor([&] { return mute.Requests().size() > heard; }));
            // The quit: the sender goes, then the program's HTTP client.
            analytics.reset();
            client.reset();
        } else {
            ASSERT_TRUE(testing_support::AllCallsFinished(calls));
            analytics.reset();
        }
        EXPECT_TRUE(testing_support::AllExpired(calls.calls));
    }
}

TEST(AnalyticsForm, PercentEncodesKeysAndValues) {
    EXPECT_EQ(LogToAnalytics::FormEncode({{"ec", "ZorvikApp 2021.5"}, {"el", "a&b=c/ü"}}),
              "ec=ZorvikApp%202021.5&el=a%26b%3Dc%2F%C3%BC");
}

TEST(AnalyticsWithoutHttp, HitIsDroppedQuietly) {
    platform::setHttp(nullptr);
    testing_support::FakeSystem system;
    LogToAnalytics analytics;
    EXPECT_NO_THROW(analytics.AddEvent("App.Close", "ZorvikApp", "Application closed.", ""));
    EXPECT_FALSE(analytics.Socket);
    LogToAnalytics::GoogleAnalyticsData().reset();
    LogToAnalytics::UserID().clear();
}

TEST(AnalyticsExceptionName, FullClassNames) {
    EXPECT_EQ(AppAnalytics::ExceptionClassName(std::make_exception_ptr(std::out_of_range("x"))),
              "std::out_of_range");
    EXPECT_EQ(AppAnalytics::ExceptionClassName(std::make_exception_ptr(42)), "int");
    EXPECT_EQ(AppAnalytics::ExceptionClassName(nullptr), "unknown");
}

TEST_F(AnalyticsTest, Cd1IsTheKernelReleaseOnLinux) {
    platform::setSystem(nullptr);  // the real system from here on
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    LogToAnalytics analytics;
    analytics.AddPageView("/main");
    EXPECT_EQ(mapOf(formFields(collected(1).at(0).body))["cd1"], info.release);
}
