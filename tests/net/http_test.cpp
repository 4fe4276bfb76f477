#include "platform/http.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/cls_auto_update.h"
#include "net/m_snipplr.h"
#include "net/service_addresses.h"
#include "net_fixture.h"
#include "store/debug_tools.h"
#include "store/mod_setari.h"
#include "support/temp_folders.h"

using platform::HttpUrl;
namespace se = platform::socket_error;

TEST(HttpUrl, ParsesAndRefuses) {
    auto url = HttpUrl::Parse("HTTPS://Example.COM:8443/a/b?c=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "example.com");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->pathAndQuery, "/a/b?c=1");
    EXPECT_EQ(HttpUrl::Parse("http://[::1]/x")->host, "::1");
    EXPECT_EQ(HttpUrl::Parse("https://a.example")->port, 443);
    for (const char* bad : {"ftp://a/x", "http://", "http://user:pw@a/x", "http://a:99999/",
                            "http://a:12x/", "no address"})
        EXPECT_FALSE(HttpUrl::Parse(bad)) << bad;

    for (const char* loopback : {"127.0.0.1", "127.1.2.3", "localhost", "::1"})
        EXPECT_TRUE(platform::IsLoopbackHost(loopback)) << loopback;
    for (const char* outside : {"127.0.0.1.example", "128.0.0.1", "10.0.0.1", "example.com"})
        EXPECT_FALSE(platform::IsLoopbackHost(outside)) << outside;
    EXPECT_EQ(platform::RefusalOf("http://example.com/x"),
              platform::socket_error::kPlainHttpRefused);
    EXPECT_EQ(platform::RefusalOf("http://127.0.0.1:8/x"), std::nullopt);
    EXPECT_EQ(platform::RefusalOf("https://example.com/x"), std::nullopt);

    auto base = HttpUrl::Parse("http://127.0.0.1:81/a/b");
    EXPECT_EQ(base->Resolve("/c")->ToString(), "http://127.0.0.1:81/c");
    EXPECT_EQ(base->Resolve("d")->ToString(), "http://127.0.0.1:81/a/d");
    EXPECT_FALSE(base->Resolve("http://127.0.0.1:82/c")->SameOrigin(*base));
    EXPECT_FALSE(base->Resolve("https://127.0.0.1:81/c")->SameOrigin(*base));
    // Only a scheme and ":" at the start make a Location absolute.
    const auto resolved = [&](const std::string& location) {
        const auto url = base->Resolve(location);
        return url ? url->ToString() : "refused";
    };
    EXPECT_EQ(resolved("/c?from=https://x.test/"), "http://127.0.0.1:81/c?from=https://x.test/");
    EXPECT_EQ(resolved("d?next=http://x.test"), "http://127.0.0.1:81/a/d?next=http://x.test");
    EXPECT_EQ(resolved("HTTP://127.0.0.1:81/e"), "http://127.0.0.1:81/e");
    EXPECT_EQ(resolved("mailto:someone@x.test"), "refused");

    // A reference of a query or a fragment alone keeps the base's path.
    const auto page = HttpUrl::Parse("https://h.example/a/b.php?x=1#top");
    for (const auto& [location, expected] : std::vector<std::pair<std::string, std::string>>{
             {"?y=2", "https://h.example/a/b.php?y=2"},
             {"?y=2#end", "https://h.example/a/b.php?y=2#end"},
             {"?", "https://h.example/a/b.php?"},
             {"#end", "https://h.example/a/b.php?x=1#end"},
         })
        EXPECT_EQ(page->Resolve(location)->ToString(), expected) << location;

    // Every example of RFC 3986 that applies to http, normal and abnormal; "//g" names an empty
    // path, which http sends as "/".
    const auto rfcBase = HttpUrl::Parse("http://a/b/c/d;p?q");
    for (const auto& [reference, expected] : std::vector<std::pair<std::string, std::string>>{
             {"g:h", "refused"},
             {"g", "http://a/b/c/g"},
             {"./g", "http://a/b/c/g"},
             {"g/", "http://a/b/c/g/"},
             {"/g", "http://a/g"},
             {"//g", "http://g/"},
             {"?y", "http://a/b/c/d;p?y"},
             {"g?y", "http://a/b/c/g?y"},
             {"#s", "http://a/b/c/d;p?q#s"},
             {"g#s", "http://a/b/c/g#s"},
             {"g?y#s", "http://a/b/c/g?y#s"},
             {";x", "http://a/b/c/;x"},
             {"g;x", "http://a/b/c/g;x"},
             {"g;x?y#s", "http://a/b/c/g;x?y#s"},
             {"", "http://a/b/c/d;p?q"},
             {".", "http://a/b/c/"},
             {"./", "http://a/b/c/"},
             {"..", "http://a/b/"},
             {"../", "http://a/b/"},
             {"../g", "http://a/b/g"},
             {"../..", "http://a/"},
             {"../../", "http://a/"},
             {"../../g", "http://a/g"},
             {"../../../g", "http://a/g"},
             {"../../../../g", "http://a/g"},
             {"/./g", "http://a/g"},
             {"/../g", "http://a/g"},
             {"g.", "http://a/b/c/g."},
             {".g", "http://a/b/c/.g"},
             {"g..", "http://a/b/c/g.."},
             {"..g", "http://a/b/c/..g"},
             {"./../g", "http://a/b/g"},
             {"./g/.", "http://a/b/c/g/"},
             {"g/./h", "http://a/b/c/g/h"},
             {"g/../h", "http://a/b/c/h"},
             {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
             {"g;x=1/../y", "http://a/b/c/y"},
             {"g?y/./x", "http://a/b/c/g?y/./x"},
             {"g?y/../x", "http://a/b/c/g?y/../x"},
             {"g#s/./x", "http://a/b/c/g#s/./x"},
             {"g#s/../x", "http://a/b/c/g#s/../x"},
             {"http:g", "refused"},
         }) {
        const auto target = rfcBase->Resolve(reference);
        EXPECT_EQ(target ? target->ToString() : "refused", expected) << reference;
    }
    // An absolute address is read without its dot segments, and an empty reference drops the
    // base's fragment.
    for (const auto& [address, expected] : std::vector<std::pair<std::string, std::string>>{
             {"https://h.example/a/b/../c/./d?x=/../y", "https://h.example/a/c/d?x=/../y"},
             {"https://h.example/../../x", "https://h.example/x"},
             {"https://h.example/a/..", "https://h.example/"},
             {"https://h.example/a/.#/../f", "https://h.example/a/#/../f"},
         })
        EXPECT_EQ(HttpUrl::Parse(address)->ToString(), expected) << address;
    EXPECT_EQ(page->Resolve("")->ToString(), "https://h.example/a/b.php?x=1");
}

namespace {

struct Outcome {
    bool ended = false;
    int status = 0;
    int error = 0;
    std::string body;
    std::string message;
};

Outcome get(const std::string& url, int timeoutMs = 30000,
            std::vector<std::pair<std::string, std::string>> headers = {}) {
    Outcome outcome;
    platform::HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.headers = std::move(headers);
    platform::HttpEvents events;
    events.pageReceived = [&](const platform::HttpResponse& page) {
        outcome.ended = true;
        outcome.status = page.status;
        outcome.body = page.body;
    };
    events.error = [&](int code, const std::string& message) {
        outcome.ended = true;
        outcome.error = code;
        outcome.message = message;
    };
    auto call = platform::http().Start(request, std::move(events));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.ended; }, 15000));
    return outcome;
}

class HttpTimeoutTest : public NetFixture {};

}  // namespace

TEST_F(HttpTimeoutTest, DataRestartsTheTimeOutAndSilenceEndsIt) {
    LocalServer server;
    QElapsedTimer clock;
    clock.start();
    Outcome trickled = get(server.base() + "/trickle", 800);
    EXPECT_EQ(trickled.error, 0);
    EXPECT_EQ(trickled.body, "trickled");
    EXPECT_GE(clock.elapsed(), 1500);

    clock.restart();
    Outcome silent = get(server.base() + "/mute", 800);
    EXPECT_EQ(silent.error, platform::socket_error::kConnectionLost);
    EXPECT_GE(clock.elapsed(), 790);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(HttpTimeoutTest, AnswersAreFramedAsHttpSaysOrRefused) {
    struct Case {
        const char* answer;
        int status;
        const char* body;
        int error;
    };
    const Case cases[] = {
        {"lf-only", 200, "hello", 0},
        {"continue", 200, "ok", 0},
        {"chunk-extras", 200, "abc0123456789", 0},
        {"no-content", 204, "", 0},
        {"until-close", 200, "to the end", 0},
        {"not-http", 0, "", se::kBadAnswer},
        {"bad-chunk", 0, "", se::kBadAnswer},
        {"bad-length", 0, "", se::kBadAnswer},
        {"huge-head", 0, "", se::kBadAnswer},
        {"stated-too-long", 0, "", se::kBodyTooLarge},
    };
    LocalServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Outcome outcome = get(server.base() + "/raw/" + c.answer, 5000);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.body, c.body);
    }
}

namespace {

class HttpTlsTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        if (!MakeTestCertificate(folders.root(), certificate))
            GTEST_SKIP() << "the openssl command is missing";
    }

    testing_support::TempFolders folders;
    TestCertificate certificate;
};

}  // namespace

TEST_F(HttpTlsTest, UntrustedCertificateFailsWithNothingReceived) {
    LocalServer server({"--tls", certificate.certificate.string(), certificate.key.string()});
    const Outcome outcome = get(server.base() + "/collect");
    EXPECT_EQ(outcome.error, platform::socket_error::kCertificateRejected);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.body.empty());
}

TEST_F(HttpTlsTest, TrustedCertificateWorks) {
    http.AddTrustedCertificates(certificate.pem);
    LocalServer server({"--tls", certificate.certificate.string(), certificate.key.string()});
    const Outcome outcome = get(server.base() + "/collect");
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "GIF89a");
    ASSERT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpTlsTest, TlsOlderThan12IsRefused) {
    http.AddTrustedCertificates(certificate.pem);
    LocalServer server(
        {"--tls", certificate.certificate.string(), certificate.key.string(), "--tls-1.1-only"});
    const Outcome outcome = get(server.base() + "/collect");
    EXPECT_EQ(outcome.error, platform::socket_error::kCertificateRejected);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTlsTest, PlainHttpOffThisComputerSendsNothing) {
    const Outcome outcome = get("http://snippets.invalid/xml-rpc.php");
    EXPECT_EQ(outcome.error, platform::socket_error::kPlainHttpRefused);
}

TEST_F(HttpTlsTest, SnippetRequestsTravelOverTls) {
    http.AddTrustedCertificates(certificate.pem);
    LocalServer server({"--tls", certificate.certificate.string(), certificate.key.string()});
    XMLRPC::Client client;
    std::vector<std::string> methods;
    client.events.ResponseReceived = [&](const std::string& method, const XMLRPC::Variant&) {
        methods.push_back(method);
    };
    setenv("ZORVIK_SNIPPET_SERVICE_URL", server.base().c_str(), 1);
    modSetari::Setari.SnipplrApi = "good";
    mSnippet::mSnipplr(3, "", client);
    ASSERT_TRUE(waitFor([&] { return !methods.empty(); }));
    EXPECT_EQ(methods[0], "user.checkkey");
    EXPECT_NE(server.Requests().at(0).body.find("<string>good</string>"), std::string::npos);
    modSetari::Setari = {};
}

TEST_F(HttpTlsTest, AnAnswerOfManyReadBuffersArrivesWhole) {
    http.AddTrustedCertificates(certificate.pem);
    LocalServer server({"--tls", certificate.certificate.string(), certificate.key.string()});
    XMLRPC::Client client;
    client.RPCServer = server.base() + "/xml-rpc.php";
    std::size_t favourites = 0;
    bool ended = false;
    client.events.ResponseReceived = [&](const std::string&, const XMLRPC::Variant& value) {
        ended = true;
        if (value.Is<std::shared_ptr<XMLRPC::Array>>())
            favourites = value.Get<std::shared_ptr<XMLRPC::Array>>()->size();
    };
    client.events.Error = [&](std::int64_t, const std::string&) { return ended = true, false; };
    auto message = std::make_shared<XMLRPC::Message>();
    message->MethodName = "snippet.list";
    message->AddParam_String("many:8000");
    client.SendMessage(message);
    ASSERT_TRUE(waitFor([&] { return ended; }, 20000));
    EXPECT_EQ(favourites, 8000u);
}

TEST_F(HttpTlsTest, AnswersThatBreakTheirFramingEndAsErrors) {
    struct Case {
        const char* name;
        bool tls;
        const char* path;
        std::pair<std::string, std::string> header;  // sent beside the others when named
        int status;
        const char* body;
        int error;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        // Anyone on the path can cut an answer whose end is only the connection's.
        {"https answer cut by a bare close", true, "/raw/cut-version", {}, 0, "", se::kBadAnswer},
        {"two different lengths", false, "/raw/two-lengths", {}, 0, "", se::kBadAnswer},
        {"one length stated three times", false, "/raw/same-lengths", {}, 200, "hello", 0},
        {"chunked coding in HTTP/1.0", false, "/raw/chunked-1.0", {}, 0, "", se::kBadAnswer},
        {"four-digit status", false, "/raw/status-2001", {}, 0, "", se::kBadAnswer},
        {"version without digits", false, "/raw/version-xy", {}, 0, "", se::kBadAnswer},
        {"interim answers without end", false, "/endless-continue", {}, 0, "", se::kBadAnswer},
        {"LF field lines and a CR LF blank line", false, "/raw/mixed-ends", {}, 200, "hello", 0},
        // A field name is a token: any other byte in it, or none at all, leaves the framing
        // unclear.
        {"blank before a colon", false, "/raw/byte-before-colon-20", {}, 0, "", se::kBadAnswer},
        {"tab before a colon", false, "/raw/byte-before-colon-09", {}, 0, "", se::kBadAnswer},
        {"VT before a colon", false, "/raw/byte-before-colon-0b", {}, 0, "", se::kBadAnswer},
        {"FF before a colon", false, "/raw/byte-before-colon-0c", {}, 0, "", se::kBadAnswer},
        {"NUL before a colon", false, "/raw/byte-before-colon-00", {}, 0, "", se::kBadAnswer},
        {"bare CR before a colon", false, "/raw/byte-before-colon-0d", {}, 0, "", se::kBadAnswer},
        {"0xA0 before a colon", false, "/raw/byte-before-colon-a0", {}, 0, "", se::kBadAnswer},
        {"slash in a name", false, "/raw/byte-before-colon-2f", {}, 0, "", se::kBadAnswer},
        {"every token sign in a name", false, "/raw/token-signs", {}, 200, "hello", 0},
        {"empty field name", false, "/raw/empty-field-name", {}, 0, "", se::kBadAnswer},
        {"field line without a colon", false, "/raw/line-without-colon", {}, 0, "", se::kBadAnswer},
        {"CR LF in a value", false, "/collect", {"X-A", "1\r\nX: 2"}, 0, "", se::kBadRequest},
        {"LF in a header name", false, "/collect", {"X-A\nB", "1"}, 0, "", se::kBadRequest},
        {"NUL in a header value", false, "/collect", {"X-A", "1\0"s}, 0, "", se::kBadRequest},
    };
    http.AddTrustedCertificates(certificate.pem);
    LocalServer plain;
    LocalServer secure({"--tls", certificate.certificate.string(), certificate.key.string()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocalServer& server = c.tls ? secure : plain;
        const std::size_t requestsBefore = server.Requests().size();
        std::vector<std::pair<std::string, std::string>> headers;
        if (!c.header.first.empty()) headers.push_back(c.header);
        const Outcome outcome = get(server.base() + c.path, 5000, headers);
        EXPECT_EQ(outcome.error, c.error) << outcome.message;
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.body, c.body);
        if (c.error == se::kBadRequest) {
            EXPECT_EQ(server.Requests().size(), requestsBefore);
        }
    }
}

TEST_F(HttpTlsTest, AddedAuthoritiesLeaveTheSystemsInPlace) {
    // A certificate that names a system authority as its issuer, signed with another key, is
    // refused for its signature only when that authority was consulted; with the test's
    // authority alone it would be refused as from an unknown issuer.
    std::optional<QSslCertificate> authority;
    // The system's list comes in no set order, and holds authorities that have expired.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QSslCertificate& candidate : QSslConfiguration::systemCaCertificates())
        if (candidate.publicKey().algorithm() == QSsl::Rsa && candidate.isSelfSigned() &&
            candidate.effectiveDate() < now && candidate.expiryDate() > now.addDays(2)) {
            authority = candidate;
            break;
        }
    if (!authority) GTEST_SKIP() << "no system authority with an RSA key";
    const auto folder = folders.root();
    std::ofstream(folder / "authority.pem") << authority->toPem().toStdString();
    std::ofstream(folder / "leaf.ext") << "subjectAltName=IP:127.0.0.1\n"
                                          "authorityKeyIdentifier=none\n"
                                          "subjectKeyIdentifier=none\n";
    const std::string in = "cd '" + folder.string() + "' && ";
    const std::string quiet = " >/dev/null 2>&1";
    for (const std::string command :
         {"openssl genrsa -out impostor.key 2048",
          "openssl x509 -x509toreq -in authority.pem -signkey impostor.key -out impostor.csr",
          "openssl x509 -req -in impostor.csr -signkey impostor.key -days 1 -out impostor.pem",
          "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout leaf.key "
          "-out leaf.csr",
          "openssl x509 -req -in leaf.csr -CA impostor.pem -CAkey impostor.key -CAcreateserial "
          "-days 1 -extfile leaf.ext -out leaf.pem"})
        ASSERT_EQ(std::system((in + command + quiet).c_str()), 0) << command;

    http.AddTrustedCertificates(certificate.pem);
    LocalServer server({"--tls", (folder / "leaf.pem").string(), (folder / "leaf.key").string()});
    const Outcome outcome = get(server.base() + "/collect");
    EXPECT_EQ(outcome.error, se::kCertificateRejected);
    EXPECT_EQ(outcome.message, "The signature of the certificate is invalid");
    EXPECT_TRUE(server.Requests().empty());
}

namespace {

// A TLS server known by names that no name server answers, with its certificate trusted.
class HttpNamedPeerTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        modSetari::Setari = {};
        DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
        for (const char* variable : kProxyVariables) unsetenv(variable);
        if (!MakeTestCertificate(folders.root(), certificate,
                                 "DNS:site.zorvik.test,DNS:service.zorvik.test,DNS:localhost"))
            GTEST_SKIP() << "the openssl command is missing";
        http.AddTrustedCertificates(certificate.pem);
        server = std::make_unique<LocalServer>(std::vector<std::string>{
            "--tls", certificate.certificate.string(), certificate.key.string(), "--version-file",
            "<version>2999.1.1</version>"});
    }
    void TearDown() override {
        for (const char* variable : kProxyVariables) unsetenv(variable);
        modSetari::Setari = {};
        NetFixture::TearDown();
    }

    std::string address(const std::string& host, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(server->port()) + path;
    }

    // Lists the snippet service's favourites; the number of them, or the client's error code
    // negated (its message in the last argument).
    int favourites(const std::string& host, std::string* errorMessage = nullptr) {
        XMLRPC::Client client;
        client.RPCServer = address(host, "/xml-rpc.php");
        std::optional<int> result;
        client.events.ResponseReceived = [&](const std::string&, const XMLRPC::Variant& value) {
            result = value.Is<std::shared_ptr<XMLRPC::Array>>()
                         ? static_cast<int>(value.Get<std::shared_ptr<XMLRPC::Array>>()->size())
                         : 0;
        };
        client.events.Error = [&](std::int64_t code, const std::string& text) {
            result = -static_cast<int>(code);
            if (errorMessage) *errorMessage = text;
            return false;
        };
        auto message = std::make_shared<XMLRPC::Message>();
        message->MethodName = "snippet.list";
        message->AddParam_String("good");
        client.SendMessage(message);
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 40000));
        return result.value_or(0);
    }

    static constexpr const char* kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                                      "HTTP_PROXY",  "all_proxy",   "ALL_PROXY",
                                                      "no_proxy",    "NO_PROXY"};
    testing_support::TempFolders folders;
    TestCertificate certificate;
    std::unique_ptr<LocalServer> server;
};

}  // namespace

TEST_F(HttpNamedPeerTest, UpdateCheckAndSnippetCallGoThroughTheSystemProxy) {
    LocalServer proxy({}, ZORVIK_CONNECT_PROXY);
    setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);

    setenv("ZORVIK_SITE_URL", address("site.zorvik.test", "").c_str(), 1);
    dialogs.ScriptAnswer("Cancel");
    bool checked = false;
    ASSERT_TRUE(net::StartUpdateCheck(true, [&] { checked = true; }));
    ASSERT_TRUE(waitFor([&] { return checked; }, 15000));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Update Available");

    EXPECT_EQ(favourites("service.zorvik.test"), 3);
    // Loopback is always reached directly.
    const Outcome local = get(address("localhost", "/collect"));
    EXPECT_EQ(local.body, "GIF89a") << local.message;

    const auto tunnels = proxy.Requests();
    ASSERT_EQ(tunnels.size(), 2u);
    const std::string port = ":" + std::to_string(server->port());
    EXPECT_EQ(tunnels[0].method, "CONNECT");
    EXPECT_EQ(tunnels[0].path, "site.zorvik.test" + port);
    EXPECT_EQ(tunnels[1].path, "service.zorvik.test" + port);
    EXPECT_EQ(server->Requests().size(), 3u);
}

TEST_F(HttpNamedPeerTest, AProxyThatRefusesTheTunnelEndsTheCallAsSuch) {
    struct Case {
        const char* name;
        std::vector<std::string> proxyArguments;
        const char* host;
        int error;
        const char* serviceMessage;  // how the snippet service's message starts
    };
    const Case cases[] = {
        {"asks for a password",
         {"--ask-password"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: The proxy asks for a user name and password"},
        // Squid's answer for ports other than 443.
        {"403",
         {"--connect-answer", "403 Forbidden"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"404",
         {"--connect-answer", "404 Not Found"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"405",
         {"--connect-answer", "405 Method Not Allowed"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"503",
         {"--connect-answer", "503 Service Unavailable"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"closed without an answer",
         {"--connect-answer", "close"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        // Once the tunnel stands, the server's own failures are reported as theirs.
        {"certificate for another name",
         {},
         "other.zorvik.test",
         se::kCertificateRejected,
         "Secure connection refused: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalServer proxy(c.proxyArguments, ZORVIK_CONNECT_PROXY);
        setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        const Outcome outcome = get(address(c.host, "/updates/updwin.txt"));
        EXPECT_EQ(outcome.error, c.error) << outcome.message;
        std::string message;
        EXPECT_EQ(favourites(c.host, &message), -505);
        EXPECT_EQ(message.rfind(c.serviceMessage, 0), 0u) << message;
        EXPECT_EQ(proxy.Requests().size(), 2u);
        EXPECT_TRUE(server->Requests().empty());
    }
}

TEST_F(HttpNamedPeerTest, ProxyVariablesAreReadAsOtherClientsReadThem) {
    LocalServer proxy({}, ZORVIK_CONNECT_PROXY);
    const std::string port = std::to_string(proxy.port());
    const std::string at = "127.0.0.1:" + port;
    const std::string nowhere = "127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> variables;
        bool throughProxy;
    };
    const Case cases[] = {
        {"address and port without a scheme", {{"https_proxy", at}}, true},
        {"name and port without a scheme", {{"https_proxy", "localhost:" + port}}, true},
        {"upper-case https variable", {{"HTTPS_PROXY", at}}, true},
        {"upper-case http variable", {{"HTTP_PROXY", at}}, true},
        {"http_proxy when https_proxy is empty", {{"https_proxy", ""}, {"http_proxy", at}}, true},
        {"https_proxy before http_proxy", {{"https_proxy", at}, {"http_proxy", nowhere}}, true},
        {"host named by no_proxy",
         {{"https_proxy", at}, {"no_proxy", "a.example, .ZORVIK.test"}},
         false},
        {"host named by NO_PROXY", {{"https_proxy", at}, {"NO_PROXY", "site.zorvik.test"}}, false},
        {"no_proxy naming other hosts",
         {{"https_proxy", at}, {"no_proxy", "ite.zorvik.test,site.zorvik.test.example"}},
         true},
        {"no_proxy=* with a value without a scheme",
         {{"https_proxy", at}, {"no_proxy", "*"}},
         false},
        {"no_proxy=* with an http:// value",
         {{"https_proxy", "http://" + at}, {"no_proxy", "*"}},
         false},
        {"no_proxy=* with an http:// value holding a login",
         {{"https_proxy", "http://user:secret@" + at}, {"no_proxy", "*"}},
         false},
    };
    // A call that goes direct finds the name here.
    http.SetHostAddresses("site.zorvik.test", {"127.0.0.1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* variable : kProxyVariables) unsetenv(variable);
        for (const auto& [variable, value] : c.variables) setenv(variable, value.c_str(), 1);
        const std::size_t tunnelsBefore = proxy.Requests().size();
        const Outcome outcome = get(address("site.zorvik.test", "/collect"));
        EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
        const auto tunnels = proxy.Requests();
        EXPECT_EQ(tunnels.size() - tunnelsBefore, c.throughProxy ? 1u : 0u);
        if (c.throughProxy && tunnels.size() > tunnelsBefore)
            EXPECT_EQ(tunnels.back().path, "site.zorvik.test:" + std::to_string(server->port()));
    }
}

TEST_F(HttpNamedPeerTest, ASilentFirstAddressIsOvertakenByTheNext) {
    SilentListener silent(server->port());
    ASSERT_TRUE(silent.ready());
    http.SetHostAddresses("site.zorvik.test", {"127.0.0.1"});
    http.SetHostAddresses("service.zorvik.test", {"127.0.0.2", "127.0.0.1"});
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(favourites("site.zorvik.test"), 3);
    const qint64 alone = clock.restart();
    // The certificate names the service, not the address that answers.
    EXPECT_EQ(favourites("service.zorvik.test"), 3);
    EXPECT_LT(clock.elapsed(), alone + 2000);
}

TEST_F(HttpTimeoutTest, ACallDroppedInsideItsProgressHandlerEndsQuietly) {
    LocalServer server;
    std::shared_ptr<platform::HttpCall> call;
    int events = 0;
    platform::HttpEvents handlers;
    handlers.receiveProgress = [&](std::int64_t, std::int64_t) {
        ++events;
        call->Abort();
        call.reset();
    };
    handlers.pageReceived = [&](const platform::HttpResponse&) { ++events; };
    handlers.error = [&](int, const std::string&) { ++events; };
    platform::HttpRequest request;
    request.url = server.base() + "/trickle";
    call = platform::http().Start(request, std::move(handlers));
    ASSERT_TRUE(waitFor([&] { return call == nullptr; }));
    // A later call's end shows that every event of the first has been handled.
    EXPECT_EQ(get(server.base() + "/collect").body, "GIF89a");
    EXPECT_EQ(events, 1);
}

TEST_F(HttpTimeoutTest, SameServerRedirectsAreFollowedToThePathTheyResolveTo) {
    LocalServer server;
    const std::pair<const char*, const char*> cases[] = {
        {"/redirect?to=/chain/1?from=https://x.test/", "/xml-rpc.php"},
        // Dot segments are applied before anything is sent, in the address and in a Location.
        {"/redirect?to=chain/../../../xml-rpc.php", "/xml-rpc.php"},
        {"/a/b/../../xml-rpc.php", "/xml-rpc.php"},
    };
    for (const auto& [path, posted] : cases) {
        SCOPED_TRACE(path);
        XMLRPC::Client client;
        client.RPCServer = server.base() + path;
        std::optional<std::int64_t> error;
        bool answered = false;
        client.events.ResponseReceived = [&](const std::string&, const XMLRPC::Variant&) {
            answered = true;
        };
        client.events.Error = [&](std::int64_t code, const std::string&) {
            error = code;
            return false;
        };
        auto message = std::make_shared<XMLRPC::Message>();
        message->MethodName = "user.checkkey";
        message->AddParam_String("good");
        client.SendMessage(message);
        ASSERT_TRUE(waitFor([&] { return answered || error; }));
        EXPECT_TRUE(answered) << *error;
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().path, posted);
    }
}

TEST(ServiceAddresses, SecureByDefaultAndOverriddenByTheEnvironment) {
    for (const char* variable :
         {"ZORVIK_SITE_URL", "ZORVIK_ANALYTICS_URL", "ZORVIK_SNIPPET_SERVICE_URL"})
        unsetenv(variable);
    for (const std::string& address :
         {net::SiteUrl(), net::AnalyticsUrl(), net::SnippetServiceUrl()})
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    setenv("ZORVIK_SITE_URL", "http://127.0.0.1:1234/", 1);
    EXPECT_EQ(net::SiteUrl(), "http://127.0.0.1:1234");
    unsetenv("ZORVIK_SITE_URL");
}
