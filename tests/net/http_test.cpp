#include "platform/http.h"

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "net/m_snipplr.h"
#include "net/service_addresses.h"
#include "net_fixture.h"
#include "store/mod_setari.h"
#include "support/temp_folders.h"

using platform::HttpUrl;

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
}

namespace {

struct Outcome {
    bool ended = false;
    int status = 0;
    int error = 0;
    std::string body;
};

Outcome get(const std::string& url, int timeoutMs = 30000) {
    Outcome outcome;
    platform::HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    platform::HttpEvents events;
    events.pageReceived = [&](const platform::HttpResponse& page) {
        outcome.ended = true;
        outcome.status = page.status;
        outcome.body = page.body;
    };
    events.error = [&](int code, const std::string&) {
        outcome.ended = true;
        outcome.error = code;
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
    namespace se = platform::socket_error;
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
