#include "platform/http.h"

#include <grp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/cls_auto_update.h"
#include "net/m_snipplr.h"
#include "net/service_addresses.h"
#include "net/xmlrpc.h"
#include "net_fixture.h"
#include "peak_growth.h"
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
    for (const char* bad :
         {"ftp://a/x", "http://", "http://user:pw@a/x", "http://a:99999/", "http://a:12x/",
          "no address", "http://a:0/", "http://a:065536/", "http://a:+80/"})
        EXPECT_FALSE(HttpUrl::Parse(bad)) << bad;
    // A port may have leading zeros (RFC 3986); it is sent without them.
    EXPECT_EQ(HttpUrl::Parse("http://a:0000080/x")->ToString(), "http://a:80/x");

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
             // Only literal dots make dot segments, and only a literal slash ends a segment.
             {"https://h.example/a/%2E%2E/x", "https://h.example/a/%2E%2E/x"},
             {"https://h.example/a/.%2e/./%2E/x", "https://h.example/a/.%2e/%2E/x"},
             {"https://h.example/a%2Fb/../c", "https://h.example/c"},
         })
        EXPECT_EQ(HttpUrl::Parse(address)->ToString(), expected) << address;
    EXPECT_EQ(page->Resolve("")->ToString(), "https://h.example/a/b.php?x=1");
}

TEST(ProxyRule, NoProxyIsReadAsCurlReadsIt) {
    struct Case {
        const char* noProxy;
        const char* host;
        bool covered;
    };
    const Case cases[] = {
        {"*", "a.example", true},
        {"*", "10.1.2.3", true},
        // "*" means every host only as the whole value.
        {" *", "a.example", false},
        {"b.example,*", "a.example", false},
        {"", "a.example", false},
        {"example.com", "example.com", true},
        {"example.com", "www.example.com", true},
        {"example.com", "nonexample.com", false},
        {"www.example.com", "example.com", false},
        {".example.com", "example.com", true},
        {"EXAMPLE.com", "www.Example.COM", true},
        {"example.com.", "www.example.com", true},
        {"example.com", "www.example.com.", true},
        {".", "example.com", false},
        {"a.example  b.example", "b.example", true},
        {"a.example,,\t, b.example", "b.example", true},
        {"10.1.2.3", "10.1.2.3", true},
        {"10.0.0.0/8", "10.200.1.1", true},
        {"10.0.0.0/8", "11.0.0.1", false},
        {"10.1.2.0/23", "10.1.3.255", true},
        {"10.1.2.0/24", "10.1.3.1", false},
        // No bits, or none that can be read, compare the whole address.
        {"10.1.2.4/0", "10.1.2.3", false},
        {"10.1.2.3/x", "10.1.2.3", true},
        {"10.1.2.3/33", "10.1.2.3", false},
        {"10.1.2.3/-8", "10.1.2.3", false},
        // A name never covers an address, nor an address a name.
        {"10.1.2", "10.1.2.3", false},
        {"2.3", "10.1.2.3", false},
        {"10.1.2.3", "10.1.2.3.example", false},
        {"fd00::5", "fd00::5", true},
        {"FD00:0:0::5", "[fd00::5]", true},
        {"fd00::/8", "fd12::1", true},
        {"fd00::/8", "fe00::1", false},
        {"fd00::/12", "fd0f::1", true},
        {"fd00::/12", "fd10::1", false},
        {"::1/129", "::1", false},
        {"10.1.2.3", "::ffff:10.1.2.4", false},
        // Brackets are not read in the list.
        {"[fd00::5]", "fd00::5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NoProxyCovers(c.noProxy, c.host), c.covered)
            << '"' << c.noProxy << "\" for " << c.host;
}

namespace {

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TEST(ProxyRule, TheFirstProxyVariableSetDecides) {
    using Use = platform::ProxyChoice::Use;
    struct Case {
        std::map<std::string, std::string> variables;
        Use use;
        std::string host = "";
        int port = 0;
        std::string user = "";
        std::string password = "";
        std::vector<std::string> mentions = {};  // in the problem
    };
    const Case cases[] = {
        {{}, Use::SystemLookup},
        // no_proxy alone is the system's to read.
        {{{"no_proxy", "*"}}, Use::SystemLookup},
        {{{"https_proxy", "proxy.example:3128"}}, Use::Http, "proxy.example", 3128},
        {{{"https_proxy", "proxy.example"}}, Use::Http, "proxy.example", 1080},
        // An empty port is the default only after a scheme.
        {{{"https_proxy", "http://proxy.example:"}}, Use::Http, "proxy.example", 1080},
        {{{"https_proxy", "socks5h://[fd00::1]:"}}, Use::Socks5Hostname, "fd00::1", 1080},
        {{{"https_proxy", "proxy.example:"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "u:p@proxy.example:"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        // A port is decimal digits, leading zeros allowed.
        {{{"https_proxy", "proxy.example:03128"}}, Use::Http, "proxy.example", 3128},
        {{{"https_proxy", "http://proxy.example:000003128"}}, Use::Http, "proxy.example", 3128},
        {{{"https_proxy", "[fd00::1]:065535"}}, Use::Http, "fd00::1", 65535},
        {{{"https_proxy", "p.example:065536"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "p.example:00"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "p.example:99999999999999999999"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"https_proxy"}},
        {{{"https_proxy", "p.example:+1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "p.example:-1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "p.example: 1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://p.example:0x10"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "p.example:1:2"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        // A scheme is followed by one to three slashes.
        {{{"https_proxy", "http:/p.example:1"}}, Use::Http, "p.example", 1},
        {{{"https_proxy", "SOCKS5H:///p.example:1"}}, Use::Socks5Hostname, "p.example", 1},
        {{{"https_proxy", "http:////p.example:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http:p.example:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        // A SOCKS5 login holds at most 255 bytes in each part, counted once decoded; HTTP Basic
        // has no such limit.
        {{{"https_proxy",
           "socks5://" + std::string(255, 'u') + ":" + std::string(255, 'p') + "@s.example"}},
         Use::Socks5,
         "s.example",
         1080,
         std::string(255, 'u'),
         std::string(255, 'p')},
        {{{"all_proxy", "socks5h://" + std::string(256, 'u') + ":S3cret@s.example"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"all_proxy", "user name", "256"}},
        {{{"https_proxy", "socks5://u:S3cret" + repeated("%C3%A9", 125) + "@s.example"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"https_proxy", "password", "256"}},
        {{{"https_proxy", "http://" + std::string(300, 'u') + ":S3cret@p.example"}},
         Use::Http,
         "p.example",
         1080,
         std::string(300, 'u'),
         "S3cret"},
        {{{"https_proxy", "http://proxy.example:3128/a?b#c"}}, Use::Http, "proxy.example", 3128},
        {{{"https_proxy", "Http://[fd00::1]:8080"}}, Use::Http, "fd00::1", 8080},
        {{{"https_proxy", "socks5://u:p@s.example:1081"}},
         Use::Socks5,
         "s.example",
         1081,
         "u",
         "p"},
        {{{"https_proxy", "SOCKS5H://s.example"}}, Use::Socks5Hostname, "s.example", 1080},
        {{{"https_proxy", "http://%75ser:p%40s%3As%zz@p.example:1"}},
         Use::Http,
         "p.example",
         1,
         "user",
         "p@s:s%zz"},
        {{{"https_proxy", "user@p.example:1"}}, Use::Http, "p.example", 1, "user", ""},
        {{{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}}, Use::Http, "a", 1},
        {{{"HTTPS_PROXY", "b:2"}, {"all_proxy", "c:3"}}, Use::Http, "b", 2},
        {{{"all_proxy", "c:3"}, {"ALL_PROXY", "d:4"}}, Use::Http, "c", 3},
        {{{"ALL_PROXY", "d:4"}, {"http_proxy", "e:5"}}, Use::Http, "d", 4},
        {{{"http_proxy", "e:5"}, {"HTTP_PROXY", "f:6"}}, Use::Http, "e", 5},
        {{{"HTTP_PROXY", "f:6"}}, Use::Http, "f", 6},
        {{{"https_proxy", ""}, {"http_proxy", "e:5"}}, Use::Http, "e", 5},
        {{{"https_proxy", "a:1"}, {"no_proxy", "site.example"}}, Use::Direct},
        {{{"https_proxy", "a:1"}, {"NO_PROXY", "site.example"}}, Use::Direct},
        {{{"https_proxy", "socks4://a:1"}, {"no_proxy", "*"}}, Use::Direct},
        {{{"https_proxy", "socks4://a:1"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"https_proxy", "socks4://"}},
        {{{"HTTPS_PROXY", "HTTPS://a:1"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"HTTPS_PROXY", "https://"}},
        {{{"all_proxy", "pac+http://a/p.pac"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"all_proxy", "pac+http://"}},
        {{{"https_proxy", "http://a:0"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://a:65536"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "a b:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "user:p@ss@a:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "user:pw@"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://[fd00::1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://[fd00::1]x:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://[proxy]:1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "http://a::1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        // Whatever a login holds, it stays out of the message.
        {{{"https_proxy", "user:S3cret://x@127.0.0.1:3128"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"https_proxy"}},
        {{{"https_proxy", "http://user:S3cret://x@127.0.0.1:3128"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"https_proxy"}},
        {{{"https_proxy", "ftp://user:S3c@ret@a:1"}}, Use::Unusable, "", 0, "", "", {"ftp://"}},
        {{{"https_proxy", "user:S3c:ret@a:99999"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
        {{{"https_proxy", "socks4://us%40er:S3c%40ret@a:1"}},
         Use::Unusable,
         "",
         0,
         "",
         "",
         {"socks4://"}},
        {{{"https_proxy", "user:S3cret@[::1"}}, Use::Unusable, "", 0, "", "", {"https_proxy"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        SCOPED_TRACE(shown);
        const auto choice =
            platform::ProxyForHttps("www.site.example", [&](const char* name) -> std::string {
                const auto found = c.variables.find(name);
                return found == c.variables.end() ? "" : found->second;
            });
        EXPECT_EQ(choice.use, c.use) << choice.problem;
        EXPECT_EQ(choice.host, c.host);
        if (c.use != Use::Unusable) {
            EXPECT_EQ(choice.port, c.port);
        }
        EXPECT_EQ(choice.user, c.user);
        EXPECT_EQ(choice.password, c.password);
        for (const std::string& word : c.mentions)
            EXPECT_NE(choice.problem.find(word), std::string::npos) << choice.problem;
        EXPECT_EQ(lowerCase(choice.problem).find("s3c"), std::string::npos) << choice.problem;
    }
    // A password is never repeated in a message.
    const auto refused = platform::ProxyForHttps("a.example", [](const char* name) -> std::string {
        return std::string(name) == "https_proxy" ? "ftp://user:hunter2@a:1" : "";
    });
    EXPECT_EQ(refused.problem.find("hunter2"), std::string::npos) << refused.problem;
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
            std::vector<std::pair<std::string, std::string>> headers = {},
            int deadlineMs = platform::HttpRequest().deadlineMs) {
    Outcome outcome;
    platform::HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.deadlineMs = deadlineMs;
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
    // A call given a short deadline is waited for until well past it.
    const int waitMs = deadlineMs < 60000 ? std::max(15000, 2 * deadlineMs) : 15000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.ended; }, waitMs));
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
        // A folded line joins its field (RFC 9112, section 5.2) before the value is read: "5 0" is
        // no length, and chunked is not the last coding of "chunked , gzip".
        {"length with a folded line", false, "/raw/folded-length", {}, 0, "", se::kBadAnswer},
        {"coding with a folded line", false, "/raw/folded-coding", {}, 0, "", se::kBadAnswer},
        {"length on folded lines", false, "/raw/length-on-a-folded-line", {}, 200, "hello", 0},
        // Before any field there is nothing to join: the line is passed over.
        {"folded line after the status", false, "/raw/fold-after-status", {}, 200, "hello", 0},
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
                                 "DNS:site.zorvik.test,DNS:service.zorvik.test,DNS:localhost,"
                                 "DNS:xn--bcher-kva.example,IP:10.1.2.3,IP:fd00::5"))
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

    // Gets the site's page through the desktop's proxy within the deadline; grown is how much
    // memory grew meanwhile, and elapsedMs how long the call took.
    Outcome getMeasured(int deadlineMs, std::int64_t& grown, qint64& elapsedMs) {
        PeakGrowth growth;
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = get(address("site.zorvik.test", "/collect"), 30000, {}, deadlineMs);
        grown = growth.Stop();
        elapsedMs = clock.elapsed();
        return outcome;
    }

    testing_support::TempFolders folders;
    TestCertificate certificate;
    std::unique_ptr<LocalServer> server;
};

}  // namespace

TEST_F(HttpNamedPeerTest, UpdateCheckAndSnippetCallGoThroughTheProxy) {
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
        {"answer that is not HTTP",
         {"--connect-answer", "not-http"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"answer whose head never ends",
         {"--connect-answer", "endless-head"},
         "site.zorvik.test",
         se::kProxyRefused,
         "The proxy refused the connection: "},
        {"more than the answer before the server's hello",
         {"--connect-answer", "more-than-the-answer"},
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

TEST_F(HttpNamedPeerTest, ProxyVariablesAreReadAsCurlReadsThem) {
    LocalServer proxy({}, ZORVIK_CONNECT_PROXY);
    LocalServer proxyOnIpv6({"--listen", "::1"}, ZORVIK_CONNECT_PROXY);
    // Logins outside ASCII: UTF-8 letters, one of them outside Latin-1, and a Latin-1 byte.
    const std::string utf8Login = "jos\xC3\xA9:pa\xC4\x82ss";
    const std::string latin1Login = "jos\xE9:secret";
    LocalServer loginProxy({"--login", "user:secret", "--login", utf8Login, "--login", latin1Login},
                           ZORVIK_CONNECT_PROXY);
    LocalServer oddLoginProxy({"--login", "us@er:p:w%d"}, ZORVIK_CONNECT_PROXY);
    LocalServer socks({}, ZORVIK_SOCKS5_PROXY);
    LocalServer socksLogin({"--login", "user:secret", "--login", utf8Login, "--login", latin1Login},
                           ZORVIK_SOCKS5_PROXY);
    const auto on = [](const LocalServer& server) {
        return "127.0.0.1:" + std::to_string(server.port());
    };
    const std::string at = on(proxy);
    const std::string nowhere = "127.0.0.1:" + std::to_string(ClosedPort());
    // Which way the call must go: straight to the server, through one of the proxies (a SOCKS
    // proxy given the name or the address looked up here), or nowhere, refused at once.
    enum class Way { Direct, Tunnel, SocksByName, SocksByAddress, Refused };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> variables;
        Way way;
        const LocalServer* through = nullptr;
        std::string login = "";                  // the login the proxy must have been given
        std::string host = "site.zorvik.test";   // as written in the address
        std::vector<std::string> mentions = {};  // in the message of a refusal
    };
    const std::string ipv4 = "10.1.2.3";
    const std::string ipv6 = "[fd00::5]";
    // Refused at once, with a message that names the variable and the scheme.
    const auto refused = [](const char* name, const char* variable, const std::string& value,
                            const std::string& scheme) {
        Case row{name, {{variable, value}}, Way::Refused};
        row.mentions = {variable, scheme};
        return row;
    };
    const Case cases[] = {
        {"address and port without a scheme", {{"https_proxy", at}}, Way::Tunnel, &proxy},
        {"name and port without a scheme",
         {{"https_proxy", "localhost:" + std::to_string(proxy.port())}},
         Way::Tunnel,
         &proxy},
        {"http:// value", {{"https_proxy", "http://" + at}}, Way::Tunnel, &proxy},
        {"scheme in capitals, a slash after the port",
         {{"https_proxy", "HTTP://" + at + "/"}},
         Way::Tunnel,
         &proxy},
        {"proxy address in IPv6 brackets",
         {{"https_proxy", "http://[::1]:" + std::to_string(proxyOnIpv6.port())}},
         Way::Tunnel,
         &proxyOnIpv6},
        {"upper-case https variable", {{"HTTPS_PROXY", at}}, Way::Tunnel, &proxy},
        {"https_proxy before HTTPS_PROXY",
         {{"https_proxy", at}, {"HTTPS_PROXY", nowhere}},
         Way::Tunnel,
         &proxy},
        {"all_proxy alone", {{"all_proxy", "http://" + at}}, Way::Tunnel, &proxy},
        {"ALL_PROXY alone", {{"ALL_PROXY", at}}, Way::Tunnel, &proxy},
        {"https_proxy before all_proxy",
         {{"https_proxy", at}, {"all_proxy", nowhere}},
         Way::Tunnel,
         &proxy},
        {"all_proxy before http_proxy",
         {{"all_proxy", at}, {"http_proxy", nowhere}},
         Way::Tunnel,
         &proxy},
        {"upper-case http variable", {{"HTTP_PROXY", at}}, Way::Tunnel, &proxy},
        {"http_proxy when https_proxy is empty",
         {{"https_proxy", ""}, {"http_proxy", at}},
         Way::Tunnel,
         &proxy},
        {"https_proxy before http_proxy",
         {{"https_proxy", at}, {"http_proxy", nowhere}},
         Way::Tunnel,
         &proxy},
        {"no_proxy naming other hosts",
         {{"https_proxy", "http://" + at},
          {"no_proxy", "ite.zorvik.test,site.zorvik.test.example"}},
         Way::Tunnel,
         &proxy},
        {"* inside a no_proxy list is only a name",
         {{"https_proxy", at}, {"no_proxy", "a.example,*"}},
         Way::Tunnel,
         &proxy},
        {"names in no_proxy never match an address",
         {{"https_proxy", at}, {"no_proxy", "zorvik.test, 10.1.2, site.zorvik.test"}},
         Way::Tunnel,
         &proxy,
         "",
         ipv4},
        {"address outside the no_proxy range",
         {{"https_proxy", at}, {"no_proxy", "10.1.3.0/24,10.1.2.4"}},
         Way::Tunnel,
         &proxy,
         "",
         ipv4},
        {"IPv6 address outside the no_proxy range",
         {{"https_proxy", at}, {"no_proxy", "fe00::/8,fd00::6"}},
         Way::Tunnel,
         &proxy,
         "",
         ipv6},

        {"login in an http:// value",
         {{"https_proxy", "http://user:secret@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         "user:secret"},
        {"login without a scheme",
         {{"https_proxy", "user:secret@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         "user:secret"},
        {"percent-encoded login",
         {{"https_proxy", "http://us%40er:p%3Aw%25d@" + on(oddLoginProxy)}},
         Way::Tunnel,
         &oddLoginProxy,
         "us@er:p:w%d"},
        {"percent-encoded login without a scheme",
         {{"https_proxy", "us%40er:p%3aw%25d@" + on(oddLoginProxy)}},
         Way::Tunnel,
         &oddLoginProxy,
         "us@er:p:w%d"},

        {"socks5://", {{"https_proxy", "socks5://" + on(socks)}}, Way::SocksByAddress, &socks},
        {"socks5h://", {{"https_proxy", "socks5h://" + on(socks)}}, Way::SocksByName, &socks},
        {"SOCKS5H:// in capitals",
         {{"HTTPS_PROXY", "SOCKS5H://" + on(socks)}},
         Way::SocksByName,
         &socks},
        {"ALL_PROXY=socks5h://",
         {{"ALL_PROXY", "socks5h://" + on(socks)}},
         Way::SocksByName,
         &socks},
        {"socks5:// with a login",
         {{"https_proxy", "socks5://user:secret@" + on(socksLogin)}},
         Way::SocksByAddress,
         &socksLogin,
         "user"},
        {"socks5h:// with a percent-encoded login",
         {{"all_proxy", "socks5h://us%65r:s%65cr%65t@" + on(socksLogin)}},
         Way::SocksByName,
         &socksLogin,
         "user"},

        // A login goes to the proxy as the bytes it decodes to, as curl sends it.
        {"login in UTF-8",
         {{"https_proxy", "http://" + utf8Login + "@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         utf8Login},
        {"percent-encoded login in UTF-8",
         {{"https_proxy", "jos%C3%A9:pa%c4%82ss@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         utf8Login},
        {"login with a Latin-1 byte",
         {{"https_proxy", "http://" + latin1Login + "@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         latin1Login},
        {"percent-encoded login with a Latin-1 byte",
         {{"https_proxy", "http://jos%E9:secret@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         latin1Login},
        {"socks5:// login in UTF-8",
         {{"https_proxy", "socks5://" + utf8Login + "@" + on(socksLogin)}},
         Way::SocksByAddress,
         &socksLogin,
         "jos\xC3\xA9"},
        {"socks5h:// percent-encoded login in UTF-8",
         {{"https_proxy", "socks5h://jos%C3%A9:pa%C4%82ss@" + on(socksLogin)}},
         Way::SocksByName,
         &socksLogin,
         "jos\xC3\xA9"},
        {"socks5h:// percent-encoded login with a Latin-1 byte",
         {{"https_proxy", "socks5h://jos%E9:secret@" + on(socksLogin)}},
         Way::SocksByName,
         &socksLogin,
         "jos\xE9"},

        // The tunnel to an IPv6 address names it in brackets.
        {"IPv6 origin", {{"https_proxy", at}}, Way::Tunnel, &proxy, "", ipv6},
        {"IPv6 origin through a proxy that wants a login",
         {{"https_proxy", "user:secret@" + on(loginProxy)}},
         Way::Tunnel,
         &loginProxy,
         "user:secret",
         ipv6},

        {"host named by no_proxy with a leading dot, in other letters",
         {{"https_proxy", at}, {"no_proxy", "a.example, .ZORVIK.test"}},
         Way::Direct},
        {"host under a domain in no_proxy, http:// value",
         {{"https_proxy", "http://" + at}, {"no_proxy", "zorvik.test"}},
         Way::Direct},
        {"host named by NO_PROXY",
         {{"https_proxy", "http://" + at}, {"NO_PROXY", "site.zorvik.test"}},
         Way::Direct},
        {"no_proxy name with a trailing dot",
         {{"https_proxy", "http://" + at}, {"no_proxy", "zorvik.test."}},
         Way::Direct},
        {"no_proxy names separated by blanks",
         {{"https_proxy", "http://" + at}, {"no_proxy", "a.example \t zorvik.test"}},
         Way::Direct},
        {"no_proxy=* with a value without a scheme",
         {{"https_proxy", at}, {"no_proxy", "*"}},
         Way::Direct},
        {"no_proxy=* with an http:// value",
         {{"https_proxy", "http://" + at}, {"no_proxy", "*"}},
         Way::Direct},
        {"no_proxy=* with an http:// value holding a login",
         {{"https_proxy", "http://user:secret@" + at}, {"no_proxy", "*"}},
         Way::Direct},
        {"no_proxy=* with a socks5:// value",
         {{"https_proxy", "socks5://" + on(socks)}, {"no_proxy", "*"}},
         Way::Direct},
        {"no_proxy domain with a socks5h:// value",
         {{"all_proxy", "socks5h://" + on(socks)}, {"no_proxy", ".zorvik.test"}},
         Way::Direct},
        {"no_proxy=* over a value that could not be used",
         {{"https_proxy", "socks4://" + at}, {"no_proxy", "*"}},
         Way::Direct},
        {"address named in no_proxy",
         {{"https_proxy", at}, {"no_proxy", "a.example,10.1.2.3"}},
         Way::Direct,
         nullptr,
         "",
         ipv4},
        {"address in a no_proxy range",
         {{"https_proxy", at}, {"no_proxy", "10.0.0.0/8"}},
         Way::Direct,
         nullptr,
         "",
         ipv4},
        {"IPv6 address named in no_proxy",
         {{"https_proxy", at}, {"no_proxy", "FD00:0::5"}},
         Way::Direct,
         nullptr,
         "",
         ipv6},
        {"IPv6 address in a no_proxy range",
         {{"https_proxy", at}, {"no_proxy", "fd00::/8"}},
         Way::Direct,
         nullptr,
         "",
         ipv6},

        refused("https:// proxy", "https_proxy", "https://" + at, "https://"),
        refused("socks4:// proxy", "HTTPS_PROXY", "socks4://" + at, "socks4://"),
        refused("socks4a:// proxy", "all_proxy", "SOCKS4A://" + at, "socks4a://"),
        refused("socks:// proxy", "ALL_PROXY", "socks://" + at, "socks://"),
        refused("proxy script address", "https_proxy", "pac+http://" + at + "/proxy.pac",
                "pac+http://"),
        refused("another scheme", "http_proxy", "ftp://" + at, "ftp://"),
        refused("port out of range", "https_proxy", "127.0.0.1:99999", ""),
        refused("no host", "https_proxy", "http://:3128", ""),
        refused("unclosed bracket", "https_proxy", "http://[::1:3128", ""),
    };
    // A call that goes direct finds these names here.
    for (const std::string name : {"site.zorvik.test", "10.1.2.3", "fd00::5"})
        http.SetHostAddresses(name, {"127.0.0.1"});
    const std::vector<const LocalServer*> proxies = {&proxy,         &proxyOnIpv6, &loginProxy,
                                                     &oddLoginProxy, &socks,       &socksLogin};
    const std::string port = std::to_string(server->port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* variable : kProxyVariables) unsetenv(variable);
        for (const auto& [variable, value] : c.variables) setenv(variable, value.c_str(), 1);
        std::vector<std::size_t> before;
        for (const LocalServer* p : proxies) before.push_back(p->Requests().size());
        const std::size_t answeredBefore = server->Requests().size();

        const Outcome outcome = get(address(c.host, "/collect"), 10000);

        if (c.way == Way::Refused) {
            EXPECT_EQ(outcome.error, se::kProxyUnusable) << outcome.message;
            for (const std::string& word : c.mentions)
                EXPECT_NE(outcome.message.find(word), std::string::npos) << outcome.message;
            EXPECT_EQ(server->Requests().size(), answeredBefore);
        } else {
            EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
        }
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            const auto requests = proxies[i]->Requests();
            const bool carrier = proxies[i] == c.through;
            EXPECT_EQ(requests.size() > before[i], carrier) << "proxy " << i;
            if (!carrier || requests.size() <= before[i]) continue;
            const LocalServer::Request& last = requests.back();
            switch (c.way) {
                case Way::Tunnel:
                    EXPECT_EQ(last.method, "CONNECT");
                    EXPECT_EQ(last.path, c.host + ":" + port);
                    EXPECT_EQ(last.Header("Host"), c.host);
                    if (!c.login.empty()) {
                        EXPECT_EQ(last.Header("Proxy-Authorization"),
                                  "Basic " + XMLRPC::Base64Encode(c.login));
                    }
                    break;
                case Way::SocksByName:
                case Way::SocksByAddress:
                    EXPECT_EQ(last.method, c.way == Way::SocksByName ? "DOMAIN" : "IPV4");
                    EXPECT_EQ(last.path,
                              (c.way == Way::SocksByName ? c.host : "127.0.0.1") + ":" + port);
                    EXPECT_EQ(last.Header("User"), c.login);
                    break;
                default:
                    break;
            }
        }
    }
}

// A login from the desktop's settings goes only in answer to the proxy's 407, in the scheme it
// offers, never in Basic to a proxy that offered another; the proxies check Digest and NTLM
// answers against the password.
TEST_F(HttpNamedPeerTest, ADesktopProxyGetsItsLoginOnlyInAnswerToItsAsking) {
    struct Case {
        const char* scheme;
        std::string login;  // as the proxy must receive it
        std::string named;  // as the desktop's settings name it
    };
    const std::string utf8Login = "user:p\xC3\xA4ss\xC4\x82";
    const std::string utf8Named = "user:p%C3%A4ss%C4%82";
    const Case cases[] = {
        {"Basic", "user:password", "user:password"},
        {"Digest", "user:password", "user:password"},
        {"NTLM", "user:password", "user:password"},
        {"Basic", utf8Login, utf8Named},
        {"Digest", utf8Login, utf8Named},
        {"NTLM", utf8Login, utf8Named},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.named);
        LocalServer proxy({"--auth", c.scheme, "--login", c.login}, ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://" + c.named + "@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        const std::size_t answeredBefore = server->Requests().size();

        const Outcome outcome = get(address("site.zorvik.test", "/collect"));

        EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
        EXPECT_EQ(server->Requests().size(), answeredBefore + 1);
        const auto requests = proxy.Requests();
        EXPECT_GE(requests.size(), 2u);
        if (!requests.empty()) {
            EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "");
        }
        for (const LocalServer::Request& request : requests) {
            EXPECT_EQ(request.method, "CONNECT");
            const std::string login = request.Header("Proxy-Authorization");
            const std::string scheme = login.substr(0, login.find(' '));
            EXPECT_TRUE(login.empty() || scheme == c.scheme) << login;
        }
    }
}

// A login the desktop's proxy refuses ends the call as the proxy's refusal after one try: Qt's
// tunnel would try NTLM again and again until the call's time-out, which may lock the account.
TEST_F(HttpNamedPeerTest, ALoginTheDesktopProxyRefusesIsTriedOnce) {
    for (const char* scheme : {"Basic", "Digest", "NTLM"}) {
        SCOPED_TRACE(scheme);
        LocalServer proxy({"--auth", scheme, "--login", "user:password"}, ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://user:wrong@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);

        const Outcome outcome = get(address("site.zorvik.test", "/collect"));

        EXPECT_EQ(outcome.error, se::kProxyRefused) << outcome.message;
        // NTLM's first message carries no password; its third, the answer to the challenge, does.
        const auto requests = proxy.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const LocalServer::Request& request) {
                                    const QByteArray login = QByteArray::fromStdString(
                                        request.Header("Proxy-Authorization"));
                                    const QByteArray ntlm =
                                        QByteArray::fromBase64(login.mid(login.indexOf(' ') + 1));
                                    return !login.isEmpty() && (!login.startsWith("NTLM ") ||
                                                                (ntlm.size() > 8 && ntlm[8] == 3));
                                }),
                  1);
        EXPECT_TRUE(server->Requests().empty());
    }
}

// While Qt's tunnel gives the desktop's login, Qt reads the proxy's answers: an answer whose head
// never ends is still refused at the head cap, before it can fill memory, whatever the scheme.
TEST_F(HttpNamedPeerTest, AnEndlessAnswerToQtsLoginIsRefusedAtTheHeadCap) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    constexpr int kDeadlineMs = 10000;
    for (const char* scheme : {"Basic", "NTLM"}) {
        SCOPED_TRACE(scheme);
        LocalServer proxy(
            {"--auth", scheme, "--login", "user:password", "--connect-answer", "endless-head"},
            ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://user:password@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        std::int64_t grown = 0;
        qint64 elapsedMs = 0;
        const Outcome outcome = getMeasured(kDeadlineMs, grown, elapsedMs);

        EXPECT_EQ(outcome.error, se::kProxyRefused) << outcome.message;
        EXPECT_EQ(outcome.message, "The proxy's answer is too long");
        EXPECT_LT(elapsedMs, kDeadlineMs);
        EXPECT_LT(grown, 16 * kMiB) << "grew by " << grown / kMiB << " MiB";
        EXPECT_TRUE(server->Requests().empty());
    }
}

// While Qt's tunnel gives the desktop's login, the head cap holds the head of each of the
// proxy's answers, not the page of a 407, which has a bound of its own that any real proxy's
// error page keeps within; a page that never ends still ends the call with memory flat.
TEST_F(HttpNamedPeerTest, AProxysLoginPageIsHeldToABoundOfItsOwn) {
    constexpr int kKiB = 1024;
    constexpr std::int64_t kMiB = 1024 * 1024;
    constexpr int kDeadlineMs = 20000;
    struct Case {
        const char* scheme;
        int pageBytes;  // -1: no end
        const char* on;
    };
    const Case cases[] = {
        {"Basic", 70 * kKiB, "asking"},   {"Basic", 1024 * kKiB, "asking"},
        {"Digest", 70 * kKiB, "asking"},  {"Digest", 1024 * kKiB, "asking"},
        {"NTLM", 70 * kKiB, "asking"},    {"NTLM", 1024 * kKiB, "asking"},
        {"NTLM", 70 * kKiB, "challenge"}, {"NTLM", 1024 * kKiB, "challenge"},
        {"Basic", -1, "asking"},          {"NTLM", -1, "challenge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + ", page of " + std::to_string(c.pageBytes) +
                     " bytes on the " + c.on + " 407");
        LocalServer proxy({"--auth", c.scheme, "--login", "user:password", "--page",
                           std::to_string(c.pageBytes), "--page-on", c.on},
                          ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://user:password@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        const std::size_t answeredBefore = server->Requests().size();
        std::int64_t grown = 0;
        qint64 elapsedMs = 0;
        const Outcome outcome = getMeasured(kDeadlineMs, grown, elapsedMs);

        if (c.pageBytes >= 0) {
            EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
            EXPECT_EQ(server->Requests().size(), answeredBefore + 1);
        } else {
            EXPECT_EQ(outcome.error, se::kProxyRefused) << outcome.message;
            EXPECT_EQ(outcome.message, "The proxy's answer is too long");
            EXPECT_EQ(server->Requests().size(), answeredBefore);
        }
        EXPECT_LT(grown, 16 * kMiB) << "grew by " << grown / kMiB << " MiB";
    }
}

// Each of the proxy's answers and each of Qt's requests to it is activity that keeps the call's
// idle limit from striking while Qt's tunnel gives the login, in every step of it.
TEST_F(HttpNamedPeerTest, ADesktopProxyThatAnswersEachStepOfItsLoginLateIsWaitedFor) {
    for (const char* scheme : {"Basic", "Digest", "NTLM"}) {
        SCOPED_TRACE(scheme);
        LocalServer proxy({"--auth", scheme, "--login", "user:password", "--late", "1"},
                          ZORVIK_CONNECT_PROXY);
        setenv("ZORVIK_TEST_DESKTOP_PROXY",
               ("http://user:password@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);

        const Outcome outcome = get(address("site.zorvik.test", "/collect"), 1500);

        EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
    }
}

// The proxy and the server see a name outside ASCII in its ASCII form, as curl sends it, and an
// IPv6 address in brackets, whichever way the call goes; the certificate names the ASCII form.
TEST_F(HttpNamedPeerTest, AHostGoesOutInItsAsciiFormAndAnIpv6AddressInBrackets) {
    LocalServer proxy({}, ZORVIK_CONNECT_PROXY);
    LocalServer digest({"--auth", "Digest", "--login", "user:password"}, ZORVIK_CONNECT_PROXY);
    const std::string port = std::to_string(server->port());
    const auto on = [](const LocalServer& through) {
        return "http://127.0.0.1:" + std::to_string(through.port());
    };
    struct Case {
        const char* name;
        std::string host;    // as written in the address
        std::string onWire;  // as the proxy and the server must see it
        const char* variable;
        std::string proxyAddress;
        const LocalServer* through;
    };
    const Case cases[] = {
        {"direct",
         "b\xC3\xBC"
         "cher.example",
         "xn--bcher-kva.example", nullptr, "", nullptr},
        {"through the variables' proxy",
         "b\xC3\xBC"
         "cher.example",
         "xn--bcher-kva.example", "https_proxy", on(proxy), &proxy},
        {"through the desktop's proxy",
         "B\xC3\x9C"
         "CHER.example",
         "xn--bcher-kva.example", "ZORVIK_TEST_DESKTOP_PROXY", on(proxy), &proxy},
        {"through the desktop's proxy that asks for a login",
         "b\xC3\xBC"
         "cher.example",
         "xn--bcher-kva.example", "ZORVIK_TEST_DESKTOP_PROXY",
         "http://user:password@127.0.0.1:" + std::to_string(digest.port()), &digest},
        {"IPv6 address through the variables' proxy", "[fd00::5]", "[fd00::5]", "https_proxy",
         on(proxy), &proxy},
        {"IPv6 address through the desktop's proxy", "[fd00::5]", "[fd00::5]",
         "ZORVIK_TEST_DESKTOP_PROXY", on(proxy), &proxy},
    };
    http.SetHostAddresses(
        "b\xC3\xBC"
        "cher.example",
        {"127.0.0.1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* variable : kProxyVariables) unsetenv(variable);
        if (c.variable) setenv(c.variable, c.proxyAddress.c_str(), 1);
        const std::size_t tunnelsBefore = c.through ? c.through->Requests().size() : 0;
        const std::size_t answeredBefore = server->Requests().size();

        const Outcome outcome = get(address(c.host, "/collect"));

        EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
        const auto answered = server->Requests();
        ASSERT_EQ(answered.size(), answeredBefore + 1);
        EXPECT_EQ(answered.back().Header("Host"), c.onWire + ":" + port);
        if (!c.through) continue;
        const auto tunnels = c.through->Requests();
        ASSERT_GT(tunnels.size(), tunnelsBefore);
        for (std::size_t i = tunnelsBefore; i < tunnels.size(); ++i) {
            EXPECT_EQ(tunnels[i].path, c.onWire + ":" + port);
            EXPECT_EQ(tunnels[i].Header("Host"), c.onWire);
        }
    }
}

// The proxy's answer to the tunnel request is held to the head cap of every answer, whether its
// head has ended or not when the cap is reached.
TEST_F(HttpNamedPeerTest, TheProxysAnswerIsHeldToTheHeadCap) {
    const struct {
        int fieldKilobytes;
        bool taken;
    } cases[] = {{60, true}, {70, false}, {79, false}, {90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fieldKilobytes) + " KB");
        LocalServer proxy({"--filler", std::to_string(c.fieldKilobytes * 1024)},
                          ZORVIK_CONNECT_PROXY);
        setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
        const std::size_t answeredBefore = server->Requests().size();

        const Outcome outcome = get(address("site.zorvik.test", "/collect"));

        if (c.taken) {
            EXPECT_EQ(outcome.body, "GIF89a") << outcome.message;
        } else {
            EXPECT_EQ(outcome.error, se::kProxyRefused) << outcome.message;
            EXPECT_EQ(server->Requests().size(), answeredBefore);
        }
    }
}

// RFC 1929 gives each part of a SOCKS5 login one byte for its length: a longer one from the
// desktop's settings is refused before anything is sent, as one from a variable is, naming the
// length and never the password.
TEST_F(HttpNamedPeerTest, ASocks5LoginTooLongIsRefusedBeforeSending) {
    std::string password;
    while (password.size() < 300) password += "S3cret";
    const std::string longUser(256, 'u');
    LocalServer socks({"--login", "user:" + password, "--login", longUser + ":pw"},
                      ZORVIK_SOCKS5_PROXY);
    const std::string at = "@127.0.0.1:" + std::to_string(socks.port());
    const struct {
        const char* variable;
        std::string proxyAddress;
        const char* part;
        const char* length;
    } cases[] = {
        {"ZORVIK_TEST_DESKTOP_PROXY", "socks5://user:" + password + at, "password", "300"},
        {"ZORVIK_TEST_DESKTOP_PROXY", "socks5://" + longUser + ":pw" + at, "user name", "256"},
        {"all_proxy", "socks5h://user:" + password + at, "password", "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + ", " + c.part);
        for (const char* variable : kProxyVariables) unsetenv(variable);
        setenv(c.variable, c.proxyAddress.c_str(), 1);

        const Outcome outcome = get(address("site.zorvik.test", "/collect"));

        EXPECT_EQ(outcome.error, se::kProxyUnusable) << outcome.message;
        for (const char* word : {c.part, c.length, "255"})
            EXPECT_NE(outcome.message.find(word), std::string::npos) << outcome.message;
        EXPECT_EQ(outcome.message.find("S3cret"), std::string::npos) << outcome.message;
        EXPECT_TRUE(socks.Requests().empty());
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

namespace {

int threadCount() {
    namespace fs = std::filesystem;
    return static_cast<int>(
        std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The server of a proxy script that takes every connection and answers none, as one on a
// network the computer has left may; once released it closes them, and every later one at once.
class HeldScriptServer {
public:
    HeldScriptServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 64) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    HeldScriptServer(const HeldScriptServer&) = delete;
    HeldScriptServer& operator=(const HeldScriptServer&) = delete;

    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/proxy.pac";
    }
    int connections() const { return connections_; }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        for (const int connection : held_) close(connection);
        held_.clear();
    }

private:
    void serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::lock_guard lock(mutex_);
            ++connections_;
            if (released_)
                close(connection);
            else
                held_.push_back(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<int> held_;
    bool released_ = false;
    std::atomic<int> connections_{0};
};

// The system's lookup, once held by a silent proxy script, stays held for the rest of the
// process, and the toolkit's teardown would wait for it: each check runs in a process of its
// own, which ends without unwinding, with status 0 when the check found nothing wrong. What it
// found goes to the error output.
class HttpProxyAskerTest : public NetFixture {
protected:
    void InChildProcess(const std::function<std::string()>& check) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                for (const char* variable : {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                             "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
                    unsetenv(variable);
                const std::string problems = check();
                std::fputs(problems.c_str(), stderr);
                std::fflush(stderr);
                std::_Exit(problems.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
};

}  // namespace

TEST_F(HttpProxyAskerTest, ManyCallsUnderASilentProxyScriptLeaveNoThreadsBehind) {
    InChildProcess([this] {
        // Never freed: its thread runs until the process ends.
        auto* script = new HeldScriptServer;
        // Where no proxy variable is set, the system's proxy library fetches this script.
        setenv("_PX_DEBUG_PACURL", script->address().c_str(), 1);
        const int threadsBefore = threadCount();
        const std::string address = "https://site.zorvik.test/x";
        // The first question holds the system's lookup; its call has no time limit.
        platform::HttpRequest holding;
        holding.url = address;
        holding.timeoutMs = holding.deadlineMs = 0;
        auto holder = http.Start(holding, {});
        if (!waitFor([&] { return script->connections() == 1; }, 30000))
            return std::string("the proxy script was never fetched\n");
        constexpr int kCalls = 400;
        std::vector<Outcome> outcomes(kCalls);
        std::vector<std::shared_ptr<platform::HttpCall>> calls;
        for (int i = 0; i < kCalls; ++i) {
            platform::HttpRequest request;
            request.url = address;
            request.timeoutMs = 300;
            request.deadlineMs = 600;
            platform::HttpEvents events;
            events.pageReceived = [&outcomes, i](const platform::HttpResponse&) {
                outcomes[i].ended = true;
            };
            events.error = [&outcomes, i](int code, const std::string& message) {
                outcomes[i] = {true, 0, code, "", message};
            };
            calls.push_back(http.Start(request, std::move(events)));
        }
        const bool allEnded = waitFor(
            [&] {
                return std::all_of(outcomes.begin(), outcomes.end(),
                                   [](const Outcome& outcome) { return outcome.ended; });
            },
            60000);
        const int threadsAfter = threadCount();
        calls.clear();
        std::string problems;
        if (!allEnded) problems += "not every call ended\n";
        const auto timedOut = std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) {
            return o.error == se::kConnectionLost && o.message.find("in time") != std::string::npos;
        });
        if (timedOut != kCalls)
            problems += std::to_string(timedOut) + " calls of " + std::to_string(kCalls) +
                        " ended by their time-out\n";
        if (threadsAfter > threadsBefore + 4)
            problems += "threads: " + std::to_string(threadsBefore) + " before the calls, " +
                        std::to_string(threadsAfter) + " after\n";
        // The questions of the calls that ended leave the queue when the next one comes.
        platform::HttpRequest later;
        later.url = address;
        auto laterCall = http.Start(later, {});
        if (platform_qt::QtHttp::ProxyQuestionsOpen() != 2)
            problems += std::to_string(platform_qt::QtHttp::ProxyQuestionsOpen()) +
                        " questions open beside the held one and the last call's\n";
        laterCall->Abort();

        // Once the script's server gives up, the first question's late answer is dropped and
        // the questions of the calls that have ended are not asked: only a new call's question
        // fetches the script again.
        holder->Abort();
        script->Release();
        http.SetHostAddresses("site.zorvik.test", {"127.0.0.1"});
        const Outcome next =
            get("https://site.zorvik.test:" + std::to_string(ClosedPort()) + "/x", 30000);
        if (next.error != se::kConnectionLost || next.message.find("in time") != std::string::npos)
            problems += "the call after the script's end: " + std::to_string(next.error) + " " +
                        next.message + "\n";
        if (script->connections() != 2)
            problems += "the script was fetched " + std::to_string(script->connections()) +
                        " times, not twice\n";
        return problems;
    });
}

TEST_F(HttpProxyAskerTest, AThreadThatCannotStartEndsTheCallAndTheNextCallTriesAgain) {
    InChildProcess([this] {
        // The superuser is not bound by the limit on processes: the check runs as nobody.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return std::string("could not run as nobody\n");
        rlimit limit{};
        getrlimit(RLIMIT_NPROC, &limit);
        const rlimit none{0, limit.rlim_max};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) return std::string("no limit on processes\n");
        http.SetHostAddresses("site.zorvik.test", {"127.0.0.1"});
        const std::string address =
            "https://site.zorvik.test:" + std::to_string(ClosedPort()) + "/x";
        const Outcome refused = get(address);
        setrlimit(RLIMIT_NPROC, &limit);
        const Outcome next = get(address);
        std::string problems;
        if (refused.error != se::kDriverFailure)
            problems +=
                "under the limit: " + std::to_string(refused.error) + " " + refused.message + "\n";
        // Refused by the closed port: the question was answered.
        if (next.error != se::kConnectionLost || next.message.find("in time") != std::string::npos)
            problems +=
                "after the limit: " + std::to_string(next.error) + " " + next.message + "\n";
        return problems;
    });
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

// A progress handler runs inside the socket's own signal. Whatever ends its call, in the handler
// or in an event loop the handler runs, Qt must still find the socket when the handler returns,
// over TLS and through either kind of proxy as over plain http.
TEST_F(HttpNamedPeerTest, AProgressHandlerMayEndItsCallInAnEventLoopOfItsOwn) {
    enum class Ending {
        TimesOut,
        DroppedThenTimesOut,
        Aborted,
        ClientDestroyed,
        TimesOutInAWait,
        AbortedAndDroppedAtOnce,
        ClientDestroyedAtOnce,
    };
    struct Case {
        const char* name;
        bool sending;
        Ending ending;
        int finalEvents;
    };
    const Case cases[] = {
        {"receiving, times out in the loop", false, Ending::TimesOut, 1},
        {"receiving, dropped, then times out in the loop", false, Ending::DroppedThenTimesOut, 1},
        {"receiving, aborted by an event of the loop", false, Ending::Aborted, 0},
        {"receiving, its client destroyed by an event of the loop", false, Ending::ClientDestroyed,
         0},
        {"receiving, times out while the handler waits for another call", false,
         Ending::TimesOutInAWait, 1},
        {"receiving, aborted and dropped by the handler", false, Ending::AbortedAndDroppedAtOnce,
         0},
        {"sending, times out in the loop", true, Ending::TimesOut, 1},
        {"sending, aborted by an event of the loop", true, Ending::Aborted, 0},
        {"sending, aborted and dropped by the handler", true, Ending::AbortedAndDroppedAtOnce, 0},
        {"sending, its client destroyed by the handler", true, Ending::ClientDestroyedAtOnce, 0},
    };
    // How the call reaches its server, and the variable that names its proxy.
    struct Transport {
        const char* name;
        bool tls;
        const char* variable;
        std::string proxyAddress;
    };
    LocalServer plain;
    LocalServer proxy({}, ZORVIK_CONNECT_PROXY);
    // A proxy that asks for a login has Qt's own tunnel give it.
    LocalServer loginProxy({"--login", "user:password"}, ZORVIK_CONNECT_PROXY);
    const Transport transports[] = {
        {"plain http", false, nullptr, ""},
        {"https", true, nullptr, ""},
        {"https through the variables' proxy", true, "https_proxy",
         "http://127.0.0.1:" + std::to_string(proxy.port())},
        {"https through the desktop's proxy and its login", true, "ZORVIK_TEST_DESKTOP_PROXY",
         "http://user:password@127.0.0.1:" + std::to_string(loginProxy.port())},
    };
    for (const Transport& transport : transports) {
        for (const char* variable : kProxyVariables) unsetenv(variable);
        if (transport.variable) setenv(transport.variable, transport.proxyAddress.c_str(), 1);
        // Loopback is always reached directly, another name through the proxy.
        const auto at = [&](const std::string& path) {
            if (!transport.tls) return plain.base() + path;
            return address(transport.variable ? "site.zorvik.test" : "localhost", path);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(transport.name) + ": " + c.name);
            auto client = std::make_unique<platform_qt::QtHttp>();
            client->AddTrustedCertificates(certificate.pem);
            std::shared_ptr<platform::HttpCall> call;
            int finalEvents = 0;
            int error = 0;
            bool handled = false;
            QEventLoop* nested = nullptr;
            // Once the event of the loop has run, the loop ends at the next turn, after what the
            // event left behind.
            const auto inTheLoop = [&](const std::function<void()>& event) {
                QTimer::singleShot(0, [&, event] {
                    event();
                    QTimer::singleShot(0, nested, &QEventLoop::quit);
                });
            };
            const auto handler = [&](std::int64_t, std::int64_t) {
                if (std::exchange(handled, true)) return;
                switch (c.ending) {
                    case Ending::TimesOutInAWait: {
                        platform::HttpRequest slower;
                        slower.url = at("/mute");
                        slower.timeoutMs = 1500;
                        client->Start(slower, {})->Wait(30000);
                        return;
                    }
                    case Ending::AbortedAndDroppedAtOnce:
                        call->Abort();
                        call.reset();
                        return;
                    case Ending::ClientDestroyedAtOnce:
                        client.reset();
                        return;
                    default:
                        break;
                }
                QEventLoop loop;
                nested = &loop;
                if (c.ending == Ending::DroppedThenTimesOut)
                    QTimer::singleShot(0, [&] { call.reset(); });
                if (c.ending == Ending::Aborted) inTheLoop([&] { call->Abort(); });
                if (c.ending == Ending::ClientDestroyed) inTheLoop([&] { client.reset(); });
                loop.exec();
                nested = nullptr;
            };
            const auto ended = [&] {
                ++finalEvents;
                if (nested) nested->quit();
            };
            platform::HttpEvents events;
            (c.sending ? events.sendProgress : events.receiveProgress) = handler;
            events.pageReceived = [&](const platform::HttpResponse&) { ended(); };
            events.error = [&](int code, const std::string&) {
                error = code;
                ended();
            };
            platform::HttpRequest request;
            request.timeoutMs = 300;
            if (c.sending) {
                request.method = "POST";
                request.url = at("/mute");
                request.body = std::string(256 * 1024, 'x');
            } else {
                request.url = at("/drip");
            }
            call = client->Start(request, std::move(events));
            const std::weak_ptr<platform::HttpCall> watched = call;
            ASSERT_TRUE(waitFor([&] { return handled && nested == nullptr; }));
            // A later call's end shows that every event of the first has been handled.
            EXPECT_EQ(get(at("/collect")).body, "GIF89a");
            EXPECT_EQ(finalEvents, c.finalEvents);
            if (c.finalEvents > 0) {
                EXPECT_EQ(error, se::kConnectionLost);
            }
            if (const auto held = watched.lock()) {
                EXPECT_TRUE(held->Finished());
            }
        }
    }
}

// The close comes right after the whole answer, which is read at once; the handler of the first
// chunk waits for another call meanwhile, and the close must not be taken for a cut answer.
TEST_F(HttpTimeoutTest, AnAnswerThatEndsWhileItsProgressHandlerWaitsArrivesWhole) {
    LocalServer server;
    Outcome outcome;
    int finalEvents = 0;
    bool handled = false;
    platform::HttpEvents events;
    events.receiveProgress = [&](std::int64_t, std::int64_t) {
        if (std::exchange(handled, true)) return;
        platform::HttpRequest other;
        other.url = server.base() + "/trickle";
        EXPECT_TRUE(platform::http().Start(other, {})->Wait(30000));
    };
    events.pageReceived = [&](const platform::HttpResponse& page) {
        ++finalEvents;
        outcome.status = page.status;
        outcome.body = page.body;
    };
    events.error = [&](int code, const std::string& message) {
        ++finalEvents;
        outcome.error = code;
        outcome.message = message;
    };
    platform::HttpRequest request;
    request.url = server.base() + "/raw/two-chunks";
    const auto call = platform::http().Start(request, std::move(events));
    ASSERT_TRUE(waitFor([&] { return finalEvents > 0; }, 30000));
    EXPECT_EQ(get(server.base() + "/collect").body, "GIF89a");
    EXPECT_EQ(finalEvents, 1);
    EXPECT_EQ(outcome.error, 0) << outcome.message;
    EXPECT_EQ(outcome.body, "hello world");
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

TEST_F(HttpTimeoutTest, TheRequestLineNamesThePathAsParsed) {
    LocalServer server;
    const std::pair<const char*, const char*> cases[] = {
        {"/a/%2E%2E/x", "/a/%2E%2E/x"},
        {"/%2E%2E/x", "/%2E%2E/x"},
        {"/a/.%2E/x", "/a/.%2E/x"},
        {"/a/%2e/x", "/a/%2e/x"},
        {"/a%2Fb/../c", "/c"},
        {"/a%2fb?x=%2E%2E&y=%7e%41", "/a%2fb?x=%2E%2E&y=%7e%41"},
        {"/a/./b/../c?d/../e#f/../g", "/a/c?d/../e"},
        // Letters outside ASCII go out percent-encoded as UTF-8.
        {"/\xC3\xA9?q=\xC4\x82", "/%C3%A9?q=%C4%82"},
    };
    for (const auto& [path, sent] : cases) {
        SCOPED_TRACE(path);
        const Outcome outcome = get(server.base() + path, 5000);
        EXPECT_EQ(outcome.status, 404) << outcome.message;
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().path, sent);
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
