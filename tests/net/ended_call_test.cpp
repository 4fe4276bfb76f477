// A call that ends stops talking to the network at once, whatever the code that ended it does
// next: a loop of its own, a modal box, or a top level that only processes events.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "local_server.h"
#include "net/cls_auto_update.h"
#include "net_fixture.h"
#include "platform/http.h"
#include "platform/qt/qt_http.h"
#include "store/debug_tools.h"
#include "store/mod_setari.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"

namespace {

// How long the code that ended a call keeps to its own loop.
constexpr int kOwnLoopMs = 3000;
// How soon the peer must see the close.
constexpr double kCloseSeenWithinSeconds = 0.3;

enum class OwnLoop { Nested, ModalBox };

const char* nameOf(OwnLoop loop) {
    return loop == OwnLoop::Nested ? "a nested event loop" : "a modal box";
}

void runOwnLoop(OwnLoop kind, int ms) {
    if (kind == OwnLoop::Nested) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    QMessageBox box;
    box.setText("Busy");
    QTimer::singleShot(ms, &box, [&box] { box.done(0); });
    box.exec();
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A top level that only processes events, as a busy program's own loop does: it never runs a
// deferred delete.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    const double until = now() + timeoutMs / 1000.0;
    while (!condition()) {
        if (now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int openDescriptors() {
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder)) ++count;
        closedir(folder);
    }
    return count;
}

// The NTLM message a request to the proxy carries (1, 2 or 3), or 0.
int ntlmMessage(const LocalServer::Request& request) {
    const QByteArray login = QByteArray::fromStdString(request.Header("Proxy-Authorization"));
    if (!login.startsWith("NTLM ")) return 0;
    const QByteArray message = QByteArray::fromBase64(login.mid(5));
    return message.size() > 8 ? message[8] : 0;
}

int countNtlm(const std::vector<LocalServer::Request>& requests, int message) {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [message](const LocalServer::Request& request) {
                                              return ntlmMessage(request) == message;
                                          }));
}

// Message boxes that stay up for the code's own loop before they are answered.
class BoxesThatStayUp : public testing_support::FakeDialogs {
public:
    int ShowMessage(const platform::MessageBoxRequest& request) override {
        const int answer = FakeDialogs::ShowMessage(request);
        runOwnLoop(loop, kOwnLoopMs);
        return answer;
    }
    OwnLoop loop = OwnLoop::Nested;
};

// A plain and a TLS server on 127.0.0.1, the TLS one also known by a name no name server
// answers, which only a proxy reaches.
class EndedCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setHttp(&http);
        modSetari::Setari = {};
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        for (const char* variable : kProxyVariables) unsetenv(variable);
        if (!MakeTestCertificate(folders.root(), certificate,
                                 "DNS:site.zorvik.test,DNS:localhost,IP:127.0.0.1"))
            GTEST_SKIP() << "the openssl command is missing";
        http.AddTrustedCertificates(certificate.pem);
        tls = std::make_unique<LocalServer>(std::vector<std::string>{
            "--tls", certificate.certificate.string(), certificate.key.string(), "--version-file",
            "<version>1.0.0</version>"});
    }
    void TearDown() override {
        for (const char* variable : kProxyVariables) unsetenv(variable);
        unsetenv("ZORVIK_SITE_URL");
        modSetari::Setari = {};
        platform::setHttp(nullptr);
    }

    std::string site(const std::string& path) const {
        return "https://site.zorvik.test:" + std::to_string(tls->port()) + path;
    }

    platform_qt::QtHttp http;
    BoxesThatStayUp dialogs;
    testing_support::TempFolders folders;
    TestCertificate certificate;
    std::unique_ptr<LocalServer> tls;
};

}  // namespace

// An upload or an endless download ended inside its progress handler or in a timer's slot:
// the server sees the close within moments of the end, while the code that ended it still runs
// its own loop. Only a TLS socket ended inside its own signal closes as that signal returns.
TEST_F(EndedCallTest, ThePeerSeesTheCloseWhileTheEndingCodeRunsALoopOfItsOwn) {
    enum class Where { InItsHandler, InATimersSlot };
    struct Case {
        const char* name;
        bool tls;
        bool upload;
        Where where;
    };
    const Case cases[] = {
        {"plain http upload ended in its send progress", false, true, Where::InItsHandler},
        {"plain http download ended in its receive progress", false, false, Where::InItsHandler},
        {"https download ended in its receive progress", true, false, Where::InItsHandler},
        {"plain http download ended in a timer's slot", false, false, Where::InATimersSlot},
        {"https download ended in a timer's slot", true, false, Where::InATimersSlot},
    };
    constexpr std::size_t kBodyBytes = 8 * 1024 * 1024;
    LocalServer plain;
    int row = 0;
    for (const OwnLoop loop : {OwnLoop::Nested, OwnLoop::ModalBox}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", then " + nameOf(loop));
            LocalServer& server = c.tls ? *tls : plain;
            const std::string path =
                std::string(c.upload ? "/sink/" : "/endless-chunked/") + std::to_string(++row);
            std::shared_ptr<platform::HttpCall> call;
            double endedAt = 0;
            double returnedAt = 0;
            bool handled = false;
            int finalEvents = 0;
            const auto endThenLoop = [&] {
                endedAt = now();
                call->Abort();
                runOwnLoop(loop, kOwnLoopMs);
                returnedAt = now();
            };
            const auto progress = [&](std::int64_t, std::int64_t) {
                if (std::exchange(handled, true)) return;
                if (c.where == Where::InItsHandler)
                    endThenLoop();
                else
                    QTimer::singleShot(0, endThenLoop);
            };
            platform::HttpEvents events;
            (c.upload ? events.sendProgress : events.receiveProgress) = progress;
            events.pageReceived = [&](const platform::HttpResponse&) { ++finalEvents; };
            events.error = [&](int, const std::string&) { ++finalEvents; };
            platform::HttpRequest request;
            request.url = server.base() + path;
            request.discardBody = true;
            if (c.upload) {
                request.method = "POST";
                request.body = std::string(kBodyBytes, 'x');
            }
            call = http.Start(request, std::move(events));

            const auto closeOf = [&]() -> std::optional<LocalServer::Close> {
                for (const LocalServer::Close& close : server.Closes())
                    if (close.path == path) return close;
                return std::nullopt;
            };
            EXPECT_TRUE(pumpUntil([&] { return returnedAt > 0 && closeOf(); }, 20000))
                << "the server never saw the close";
            const auto close = closeOf();
            if (!close) continue;
            const bool waitsForItsSignal = c.tls && c.where == Where::InItsHandler;
            const double from = waitsForItsSignal ? returnedAt : endedAt;
            EXPECT_LT(close->at - from, kCloseSeenWithinSeconds)
                << "seen " << close->at - endedAt << " s after the end, " << close->at - returnedAt
                << " s after the loop";
            if (c.upload) {
                EXPECT_LT(close->received, static_cast<std::int64_t>(kBodyBytes));
            }
            EXPECT_EQ(finalEvents, 0);
            call.reset();
        }
    }
}

// Qt's tunnel gives the desktop proxy's NTLM login; a call ended at a step of it, by code that
// then runs a loop of its own, sends the proxy nothing more: each refused message would be a
// failed logon on the user's account. The proxy answers each step a second late.
TEST_F(EndedCallTest, NoLoginReachesTheDesktopProxyAfterTheEnd) {
    struct Case {
        const char* name;
        const char* login;
        int endedOnceTheProxyHas;  // NTLM message
    };
    const Case cases[] = {
        {"wrong password, ended before the first answer to the challenge", "user:wrong", 1},
        {"wrong password, ended after the first answer to the challenge", "user:wrong", 3},
        {"right password, ended before its answer to the challenge", "user:password", 1},
    };
    for (const OwnLoop loop : {OwnLoop::Nested, OwnLoop::ModalBox}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", then " + nameOf(loop));
            LocalServer proxy({"--auth", "NTLM", "--login", "user:password", "--late", "1"},
                              ZORVIK_CONNECT_PROXY);
            setenv("ZORVIK_TEST_DESKTOP_PROXY",
                   ("http://" + std::string(c.login) + "@127.0.0.1:" + std::to_string(proxy.port()))
                       .c_str(),
                   1);
            int finalEvents = 0;
            platform::HttpEvents events;
            events.pageReceived = [&](const platform::HttpResponse&) { ++finalEvents; };
            events.error = [&](int, const std::string&) { ++finalEvents; };
            platform::HttpRequest request;
            request.url = site("/collect");
            const auto call = http.Start(request, std::move(events));

            std::size_t seenAtTheEnd = 0;
            bool done = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const auto requests = proxy.Requests();
                if (countNtlm(requests, c.endedOnceTheProxyHas) == 0) return;
                watch.stop();
                seenAtTheEnd = requests.size();
                call->Abort();
                runOwnLoop(loop, kOwnLoopMs);
                done = true;
            });
            watch.start(20);
            ASSERT_TRUE(pumpUntil([&] { return done; }, 30000));

            const auto requests = proxy.Requests();
            EXPECT_EQ(requests.size(), seenAtTheEnd);
            EXPECT_EQ(countNtlm(requests, 3), c.endedOnceTheProxyHas == 3 ? 1 : 0);
            EXPECT_EQ(finalEvents, 0);
        }
    }
}

// The update check asked for by hand, through a desktop proxy that refuses the NTLM login: the
// guard ends the call at Qt's fourth request, and the box that says there is no update stays
// up meanwhile without another request reaching the proxy.
TEST_F(EndedCallTest, TheUpdateChecksBoxStaysUpWithoutALoginAfterTheRefusal) {
    for (const OwnLoop loop : {OwnLoop::Nested, OwnLoop::ModalBox}) {
        SCOPED_TRACE(nameOf(loop));
        LocalServer proxy({"--auth", "NTLM", "--login", "user:password"}, ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://user:wrong@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        setenv("ZORVIK_SITE_URL", site("").c_str(), 1);
        dialogs.loop = loop;
        dialogs.shown.clear();
        // The program's own main loop.
        QEventLoop program;
        bool checked = false;
        ASSERT_TRUE(net::StartUpdateCheck(true, [&] {
            checked = true;
            program.quit();
        }));
        QTimer::singleShot(30000, &program, &QEventLoop::quit);
        program.exec();
        ASSERT_TRUE(checked);

        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, "You already have the latest version of Zorvik");
        // The program's own tunnel request, then Qt's: without a login, NTLM's first message,
        // its refused answer to the challenge, and NTLM's first message again.
        const auto requests = proxy.Requests();
        EXPECT_EQ(requests.size(), 5u);
        EXPECT_EQ(countNtlm(requests, 3), 1);
    }
}

// Calls started and aborted in one slot hold no descriptor once the slot returns.
TEST_F(EndedCallTest, CallsAbortedInOneSlotHoldNoDescriptorOnceItReturns) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::max(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &limit);
    const int calls = static_cast<int>(std::min<rlim_t>(1000, limit.rlim_cur - 200));
    // Connections to it are neither accepted nor refused: each call holds its socket.
    const int port = ClosedPort();
    SilentListener silent(port);
    ASSERT_TRUE(silent.ready());
    const std::string address = "http://127.0.0.2:" + std::to_string(port) + "/";
    const int before = openDescriptors();
    std::vector<std::shared_ptr<platform::HttpCall>> started;
    int whenTheSlotReturns = -1;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < calls; ++i) {
            platform::HttpRequest request;
            request.url = address;
            started.push_back(http.Start(request, {}));
        }
    });
    ASSERT_TRUE(pumpUntil([&] { return openDescriptors() >= before + calls; }, 30000))
        << openDescriptors() - before << " sockets of " << calls;
    QTimer::singleShot(0, [&] {
        for (const auto& call : started) call->Abort();
        started.clear();
        whenTheSlotReturns = openDescriptors();
    });
    ASSERT_TRUE(pumpUntil([&] { return whenTheSlotReturns >= 0; }, 10000));
    EXPECT_LE(whenTheSlotReturns, before);
}
