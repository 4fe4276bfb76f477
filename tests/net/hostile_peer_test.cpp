// Peers that send answers with no end, drip them, bloat them or garble them, against the
// real HTTP layer and the three clients that use it.
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/cls_auto_update.h"
#include "net/log_to_analytics.h"
#include "net/xmlrpc_client.h"
#include "net_fixture.h"
#include "peak_growth.h"
#include "store/debug_tools.h"
#include "store/mod_setari.h"

namespace {

using XMLRPC::Client;
using XMLRPC::Variant;

constexpr std::int64_t kMiB = 1024 * 1024;

// Runs the event loop without the pauses of QTest's waits, as the program's own loop does,
// until the condition holds or the time has passed.
bool runUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

constexpr int kEveryCallEndsWithinMs = 60000;

enum class Via { SnippetService, UpdateCheck, Analytics };

struct Case {
    const char* name;
    const char* path;  // the hostile answer, chosen by the path's first segment
    Via via;
    bool busyMainThread;
    int deadlineMs;          // the overall deadline given to the client; 0 = its own
    std::int64_t maxGrowth;  // peak growth of the process
    std::int64_t error;      // the XML-RPC client's error code; 0 = a result
    void (*result)(const Variant&);
};

void expectRepairedText(const Variant& value) {
    auto dictionary = value.AsDictionary();
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(dictionary->Count(), 2u);
    EXPECT_EQ(dictionary->Key(0), "id\xEF\xBF\xBD");
    EXPECT_EQ(dictionary->Value("id\xEF\xBF\xBD").ToString(), "12\xEF\xBF\xBD");
    EXPECT_EQ(dictionary->Value("title").ToString(),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c");
}

void expectManyMembers(const Variant& value) {
    auto dictionary = value.AsDictionary();
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(dictionary->Count(), 150000u);
    EXPECT_EQ(dictionary->Key(0), "0");
    EXPECT_EQ(dictionary->Key(149999), "249ef");
    // The later member of a name wins, in the place of the first.
    EXPECT_EQ(dictionary->Value("0").ToString(), "later");
    EXPECT_TRUE(dictionary->HasKey("12345"));
    EXPECT_FALSE(dictionary->HasKey("249f0"));
}

class HostilePeerTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        modSetari::Setari = {};
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
    }
    void TearDown() override {
        clsAutoUpdate::deadlineMs = clsAutoUpdate::kDeadlineMs;
        modSetari::Setari = {};
        NetFixture::TearDown();
    }
};

}  // namespace

TEST_F(HostilePeerTest, CapsHoldAndEveryCallEnds) {
    const std::int64_t snippetCap = Client::kMaxResponseBytes + kMiB;
    const std::int64_t versionCap = clsAutoUpdate::kMaxVersionFileBytes + kMiB;
    const Case cases[] = {
        {"endless chunked answer", "/endless-chunked", Via::SnippetService, true, 0, snippetCap,
         500, nullptr},
        {"endless answer closed never", "/endless-close", Via::SnippetService, true, 0, snippetCap,
         500, nullptr},
        {"endless chunked version file", "/endless-chunked", Via::UpdateCheck, true, 0, versionCap,
         0, nullptr},
        {"endless version file closed never", "/endless-close", Via::UpdateCheck, true, 0,
         versionCap, 0, nullptr},
        {"endless chunked analytics answer", "/endless-chunked", Via::Analytics, true, 0, kMiB, 0,
         nullptr},
        {"endless analytics answer closed never", "/endless-close", Via::Analytics, true, 0, kMiB,
         0, nullptr},
        // A byte a second keeps the idle time-out from striking; the deadline still does.
        {"drip to the snippet service", "/drip", Via::SnippetService, false, 1500, kMiB, 504,
         nullptr},
        {"drip of the version file", "/drip", Via::UpdateCheck, false, 1500, kMiB, 0, nullptr},
        {"150,000 members", "/members", Via::SnippetService, false, 0, 0, 0, expectManyMembers},
        // Compressed answers are never asked for: unpacking one is no way round the cap.
        {"gzip bomb", "/gzip-bomb", Via::SnippetService, false, 0, snippetCap, 505, nullptr},
        {"gzip bomb as version file", "/gzip-bomb", Via::UpdateCheck, false, 0, versionCap, 0,
         nullptr},
        {"gzip that does not decompress", "/gzip-broken", Via::SnippetService, false, 0, 0, 505,
         nullptr},
        {"body cut short", "/cut", Via::SnippetService, false, 0, 0, 504, nullptr},
        {"chunked body cut short", "/cut-chunked", Via::SnippetService, false, 0, 0, 504, nullptr},
        {"invalid UTF-8", "/bad-utf8", Via::SnippetService, false, 0, 0, 0, expectRepairedText},
    };
    LocalServer server;
    // The first request loads the socket and TLS libraries: growth that no later call repeats.
    {
        Client warmUp;
        bool answered = false;
        warmUp.events.Error = [&](std::int64_t, const std::string&) { return answered = true; };
        warmUp.RPCServer = server.base() + "/empty";
        warmUp.SendMessage(std::make_shared<XMLRPC::Message>());
        ASSERT_TRUE(runUntil([&] { return answered; }, 5000));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        bool ended = false;
        std::int64_t error = 0;
        Variant result;
        Client client;
        client.events.ResponseReceived = [&](const std::string&, const Variant& value) {
            ended = true;
            result = value;
        };
        client.events.Error = [&](std::int64_t code, const std::string&) {
            ended = true;
            error = code;
            return false;
        };
        LogToAnalytics analytics;
        clsAutoUpdate::deadlineMs = c.deadlineMs ? c.deadlineMs : clsAutoUpdate::kDeadlineMs;
        if (c.deadlineMs) client.deadlineMs = c.deadlineMs;

        PeakGrowth growth;
        QElapsedTimer clock;
        clock.start();
        switch (c.via) {
            case Via::SnippetService: {
                client.RPCServer = server.base() + c.path;
                auto message = std::make_shared<XMLRPC::Message>();
                message->MethodName = "snippet.get";
                message->AddParam_String("4242");
                client.SendMessage(message);
                break;
            }
            case Via::UpdateCheck:
                setenv("ZORVIK_SITE_URL", (server.base() + c.path).c_str(), 1);
                EXPECT_TRUE(net::StartUpdateCheck(true, [&] { ended = true; }));
                break;
            case Via::Analytics:
                setenv("ZORVIK_ANALYTICS_URL", (server.base() + c.path).c_str(), 1);
                analytics.AddEvent("App.Close", "ZorvikApp", "", "");
                break;
        }
        // A paint or a store call holds the main thread while the peer goes on sending.
        if (c.busyMainThread) std::this_thread::sleep_for(std::chrono::seconds(1));
        if (c.via == Via::Analytics) {
            QTest::qWait(300);
            analytics.Socket->Abort();
        } else {
            // However long a loaded machine takes: a call that does not end never does.
            runUntil([&] { return ended; }, kEveryCallEndsWithinMs);
        }
        const std::int64_t elapsed = clock.elapsed();
        const std::int64_t grown = growth.Stop();
        if (c.maxGrowth) {
            EXPECT_LE(grown, c.maxGrowth) << "grew by " << grown / kMiB << " MiB";
        }
        if (c.via == Via::Analytics) continue;
        EXPECT_TRUE(ended);
        if (c.deadlineMs) {
            EXPECT_GE(elapsed, c.deadlineMs - 50);
        }
        if (c.via == Via::UpdateCheck) {
            // Whatever the peer sent, the check ends as not newer and says so when asked.
            EXPECT_EQ(dialogs.shown.size(), 1u);
            if (!dialogs.shown.empty()) {
                EXPECT_EQ(dialogs.shown[0].message,
                          "You already have the latest version of Zorvik");
            }
            continue;
        }
        EXPECT_EQ(error, c.error);
        if (c.result) c.result(result);
    }
}

TEST_F(HostilePeerTest, RequestTextIsRepairedBeforeItIsSent) {
    LocalServer server;
    Client client;
    bool ended = false;
    client.events.Error = [&](std::int64_t, const std::string&) { return ended = true, false; };
    client.events.ResponseReceived = [&](const std::string&, const Variant&) { ended = true; };
    client.RPCServer = server.base() + "/bad-utf8";
    auto message = std::make_shared<XMLRPC::Message>();
    message->MethodName = "snippet.get";
    message->AddParam_String("key\xFF\xE2\x82");
    client.SendMessage(message);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("<string>key\xEF\xBF\xBD\xEF\xBF\xBD</string>"),
              std::string::npos)
        << requests[0].body;
}
