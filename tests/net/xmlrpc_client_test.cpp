/*
 * Tests the XML-RPC client against a local test server: the events it raises, the requests the
 * server receives, and the error codes and texts for faults, bad HTTP answers, redirects and
 * transport failures. A Recorder supplies the client's event handlers and logs each event name,
 * result and error in arrival order. The fixture builds the client from those handlers, so every
 * test writes into one shared recorder. send() sets the address, posts one call and spins in
 * waitFor until a result or an error arrives. Tests reset the recorder between calls so each check
 * sees only that call's events.
 */
#include "net/xmlrpc_client.h"

#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "net/m_snipplr.h"
#include "net_fixture.h"
#include "store/m_snippet.h"
#include "store/mod_setari.h"
#include "support/qt/calls_freed.h"

using testing_support::CallEnd;
using XMLRPC::Client;
using XMLRPC::Message;
using XMLRPC::Variant;

namespace {

// Every event of the client in the order raised.
struct Recorder {
    // One entry per event, such as "SendBegin snippet.list", so tests can compare the whole
    // sequence at once.
    std::vector<std::string> events;
    // Method name and decoded value for each ResponseReceived.
    std::vector<std::pair<std::string, Variant>> results;
    // Code and text for each Error event, in arrival order.
    std::vector<std::pair<std::int64_t, std::string>> errors;
    // Returned by the Error handler; EmptyBodyWithGoOnStillFailsAsNotXml sets it true and then
    // expects the client to go on and report a second error.
    bool goOn = false;

    // Each handler captures this, so the Recorder must stay at one address for as long as the
    // client holds the handlers.
    Client::Events handlers() {
        Client::Events e;
        e.SendBegin = [this](const Client::MessagePtr& m) {
            events.push_back("SendBegin " + m->MethodName);
        };
        e.SendComplete = [this](const Client::MessagePtr& m) {
            events.push_back("SendComplete " + m->MethodName);
        };
        e.ResponseReceived = [this](const std::string& method, const Variant& value) {
            events.push_back("ResponseReceived " + method);
            results.emplace_back(method, value);
        };
        e.Error = [this](std::int64_t code, const std::string& message) {
            events.push_back("Error " + std::to_string(code));
            errors.emplace_back(code, message);
            // The client reads this return value to decide whether to continue after the error.
            return goOn;
        };
        return e;
    }
    // True once a call has reached a final event, whichever kind it was.
    bool ended() const { return !results.empty() || !errors.empty(); }
};

// Builds a call with exactly one string parameter.
std::shared_ptr<Message> call(const std::string& method, const std::string& parameter) {
    auto message = std::make_shared<Message>();
    message->MethodName = method;
    message->AddParam(parameter);
    return message;
}

class XmlRpcClientTest : public NetFixture {
protected:
    // Sends one call to the path of the server and waits for its end.
    void send(const std::string& address, const std::string& method = "snippet.list",
              const std::string& parameter = "key") {
        client.RPCServer = address;
        client.SendMessage(call(method, parameter));
        // The address is streamed into the failure message so a timeout names the path that hung.
        ASSERT_TRUE(waitFor([&] { return recorder.ended(); })) << address;
    }

    // Test server; its base() is the scheme, host and port that the paths are appended to.
    LocalServer server;
    // Declared before client, so it is constructed first and is still alive when the client's
    // handlers are bound to it.
    Recorder recorder;
    // Copies the Recorder's handlers into the client's events; later tests replace single handlers
    // through client.events.
    Client client{recorder.handlers()};
};

}  // namespace

TEST_F(XmlRpcClientTest, ListsFavouritesWithTheDefaultUserAgentAndXmlContent) {
    // The test expects the "many:2" parameter to produce a two-element list.
    send(server.base() + "/xml-rpc.php", "snippet.list", "many:2");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"SendBegin snippet.list", "SendComplete snippet.list",
                                        "ResponseReceived snippet.list"}));
    const auto& list = *recorder.results.at(0).second.Get<std::shared_ptr<XMLRPC::Array>>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].AsDictionary()->Value("id").ToString(), "1001");
    // The expected title keeps "&amp;" as literal text after decoding.
    EXPECT_EQ(list[1].AsDictionary()->Value("title").ToString(), "Snippet 1 &amp; more");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // No UserAgent handler is set, so the client's default header value is sent.
    EXPECT_EQ(requests[0].Header("User-Agent"), "Zorvik 2021.5.135 (433)");
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml");
    EXPECT_NE(requests[0].body.find("<methodName>snippet.list</methodName>"), std::string::npos);
    // A successful call leaves LastError at zero.
    EXPECT_EQ(client.LastError(), 0);
}

TEST_F(XmlRpcClientTest, ProgressEventsCarryTheirMessageBeforeSendComplete) {
    std::vector<std::pair<double, double>> received;
    client.events.ResponseReceiveProgress = [&](const Client::MessagePtr& m, double now,
                                                double total) {
        EXPECT_EQ(m->MethodName, "snippet.list");
        // Only SendBegin has been recorded while progress runs, so progress reports arrive before
        // SendComplete.
        EXPECT_TRUE(recorder.events.size() == 1) << "progress after SendComplete";
        received.emplace_back(now, total);
    };
    send(server.base() + "/xml-rpc.php", "snippet.list", "many:3000");
    ASSERT_EQ(recorder.results.size(), 1u);
    ASSERT_FALSE(received.empty());
    // In the final report the bytes received equal the total.
    EXPECT_EQ(received.back().first, received.back().second);
    // The 3000-item answer is expected to be larger than 100000 bytes, which is enough to produce
    // several reports.
    EXPECT_GT(received.back().first, 100000.0);
}

TEST_F(XmlRpcClientTest, FaultsGiveTheServersCodeAndText) {
    // The test expects a fault answer for the "revoked" key, with the server's code and text
    // passed through unchanged.
    send(server.base() + "/xml-rpc.php", "snippet.list", "revoked");
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0], (std::pair<std::int64_t, std::string>{4, "Invalid API key"}));
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_EQ(client.LastError(), 4);
    EXPECT_EQ(client.LastErrorString(), "Invalid API key");

    // A later success keeps the earlier error.
    recorder = {};
    send(server.base() + "/xml-rpc.php", "snippet.get", "12");
    EXPECT_EQ(recorder.results.size(), 1u);
    // A success does not clear LastError; it still holds the earlier fault code.
    EXPECT_EQ(client.LastError(), 4);

    recorder = {};
    // A second fault from another path, reached with the default method and parameter.
    send(server.base() + "/fault49");
    EXPECT_EQ(recorder.errors.at(0), (std::pair<std::int64_t, std::string>{4, "Too many calls"}));
}

TEST_F(XmlRpcClientTest, BadAnswersEndAsClientErrors) {
    struct Case {
        const char* path;
        std::int64_t code;
        const char* message;
    };
    // HTTP status errors give 502 with the status number in the text, an empty body gives 501, and
    // unreadable bodies give 500; the last three cases all have empty text.
    const Case cases[] = {
        {"/status/404", 502, "Connection did not complete due to HTTP error #404"},
        {"/status/500", 502, "Connection did not complete due to HTTP error #500"},
        {"/empty", 501, ""},
        {"/notxml", 500, ""},
        {"/laughs", 500, ""},
        {"/big", 500, ""},
    };
    for (const Case& c : cases) {
        recorder = {};
        QElapsedTimer clock;
        clock.start();
        send(server.base() + c.path);
        ASSERT_EQ(recorder.errors.size(), 1u) << c.path;
        EXPECT_EQ(recorder.errors[0].first, c.code) << c.path;
        EXPECT_EQ(recorder.errors[0].second, c.message) << c.path;
        EXPECT_TRUE(recorder.results.empty()) << c.path;
        // Each bad answer must end within five seconds rather than run into a timeout.
        EXPECT_LT(clock.elapsed(), 5000) << c.path;
    }
}

TEST_F(XmlRpcClientTest, EmptyBodyWithGoOnStillFailsAsNotXml) {
    recorder.goOn = true;
    // An empty body raises 501 first; because goOn is true, the client goes on and then fails to
    // parse it.
    send(server.base() + "/empty");
    // Waits again because the second error arrives after send() has already returned on the first.
    EXPECT_TRUE(waitFor([&] { return recorder.errors.size() == 2; }));
    EXPECT_EQ(recorder.errors[0].first, 501);
    EXPECT_EQ(recorder.errors[1].first, 500);
}

TEST_F(XmlRpcClientTest, SameServerRedirectsAreFollowedUpToFive) {
    send(server.base() + "/redirect?to=/xml-rpc.php");
    // SendComplete is raised once for the redirect answer and once for the answer at its target.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "SendBegin snippet.list", "SendComplete snippet.list",
                                   "SendComplete snippet.list", "ResponseReceived snippet.list"}));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The same body is posted again to the redirect target, with the same User-Agent.
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[1].Header("User-Agent"), "Zorvik 2021.5.135 (433)");

    recorder = {};
    send(server.base() + "/chain/5");
    // The test expects five redirects in a chain to still succeed.
    EXPECT_EQ(recorder.results.size(), 1u);

    recorder = {};
    send(server.base() + "/chain/6");
    ASSERT_EQ(recorder.errors.size(), 1u);
    // Six hops are refused with 502.
    EXPECT_EQ(recorder.errors[0].first, 502);
    EXPECT_EQ(recorder.errors[0].second, "Redirect refused: more than 5 redirects");
}

TEST_F(XmlRpcClientTest, RedirectToAnotherServerSendsNothingThere) {
    LocalServer other;
    // The redirect names another server's full address; the client refuses it without sending
    // anything there.
    send(server.base() + "/redirect?to=" + other.base() + "/xml-rpc.php");
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].first, 502);
    EXPECT_NE(recorder.errors[0].second.find("another server"), std::string::npos);
    EXPECT_TRUE(other.Requests().empty());

    recorder = {};
    // Sent without send() because this call never reaches a final event, so waiting for ended()
    // would time out.
    client.RPCServer = server.base() + "/redirect-empty";
    client.SendMessage(call("snippet.list", "key"));
    ASSERT_TRUE(waitFor([&] { return recorder.events.size() >= 2; }));
    // Gives a late result or error time to arrive before checking that none did.
    QTest::qWait(200);
    EXPECT_FALSE(recorder.ended());
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"SendBegin snippet.list", "SendComplete snippet.list"}));
}

TEST_F(XmlRpcClientTest, TransportFailures) {
    struct Case {
        std::string address;
        std::int64_t code;
        std::string message;
    };
    // 503 for a host that cannot be resolved, 504 for a closed local port, 505 for plain http to a
    // host that is not local.
    const Case cases[] = {
        {"https://no-such-host.invalid/xml-rpc.php", 503,
         "Could not find server at specified location"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/xml-rpc.php", 504,
         "Server connection has been lost"},
        {"http://snippets.invalid/xml-rpc.php", 505,
         "Refused to send over plain http to a server outside this computer"},
    };
    for (const Case& c : cases) {
        recorder = {};
        send(c.address);
        ASSERT_EQ(recorder.errors.size(), 1u) << c.address;
        EXPECT_EQ(recorder.errors[0].first, c.code) << c.address;
        EXPECT_EQ(recorder.errors[0].second, c.message) << c.address;
        // SendBegin is still raised before each transport failure.
        EXPECT_EQ(recorder.events.front(), "SendBegin snippet.list");
    }
}

TEST_F(XmlRpcClientTest, OverlappingCallsReportUnderTheirOwnMethods) {
    client.RPCServer = server.base() + "/xml-rpc.php";
    // The slow list call is posted first and the get call second, without waiting in between.
    client.SendMessage(call("snippet.list", "slow"));
    client.SendMessage(call("snippet.get", "12"));
    ASSERT_TRUE(waitFor([&] { return recorder.results.size() == 2; }));
    // The second call finishes first, and each result carries its own method name, not that of the
    // last message sent.
    EXPECT_EQ(recorder.results[0].first, "snippet.get");
    EXPECT_TRUE(recorder.results[0].second.AsDictionary());
    EXPECT_EQ(recorder.results[1].first, "snippet.list");
    EXPECT_TRUE(recorder.results[1].second.Is<std::shared_ptr<XMLRPC::Array>>());
}

TEST_F(XmlRpcClientTest, UnwritableMessageIsNotPosted) {
    client.RPCServer = server.base() + "/xml-rpc.php";
    auto message = std::make_shared<Message>();
    message->MethodName = "snippet.list";
    // An array holding an int64 cannot be written, so serializing the message fails.
    message->AddParam_Array(std::make_shared<XMLRPC::Array>(XMLRPC::Array{std::int64_t{1}}));
    client.SendMessage(message);
    // Checked without waiting: the 500 error is raised during SendMessage, before anything is
    // posted.
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].first, 500);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(XmlRpcClientTest, PortFollowsSchemeUnlessOverridden) {
    // The scheme is matched case-insensitively: "HTTPS" still selects secure mode and port 443.
    client.RPCServer = "HTTPS://snippets.example/xml-rpc.php";
    EXPECT_TRUE(client.Secure());
    EXPECT_EQ(client.RPCPort(), 443);
    client.SetRPCPort(8080);
    EXPECT_EQ(client.RPCPort(), 8080);
    // Zero removes the override, so the port again follows the scheme: 80 for http.
    client.SetRPCPort(0);
    client.RPCServer = "http://127.0.0.1/xml-rpc.php";
    EXPECT_EQ(client.RPCPort(), 80);

    // The override reaches the wire: the address names no port, the server's wins.
    client.SetRPCPort(server.port());
    client.SendMessage(call("snippet.get", "3"));
    ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.results.size(), 1u);
}

TEST_F(XmlRpcClientTest, UserAgentHandlerAndSynchronousCall) {
    // A handler that returns an empty string makes the client fall back to its default agent.
    client.events.UserAgent = [] { return std::string(); };
    client.RPCServer = server.base() + "/xml-rpc.php";
    // The synchronous call returns the decoded value directly; the test expects 1 for a good key.
    const Variant checked = client.SendSynchronousMessage(call("user.checkkey", "good"));
    EXPECT_EQ(checked.ToDouble(), 1.0);
    EXPECT_EQ(server.Requests().at(0).Header("User-Agent"), "Zorvik 2021.5.135 (433)");

    client.events.UserAgent = [] { return std::string("Custom/1"); };
    client.RPCServer = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/xml-rpc.php";
    EXPECT_TRUE(client.SendSynchronousMessage(call("user.checkkey", "good")).IsNil());
    // A synchronous call to a closed port returns nil and sets LastError to 501, not the 504 that
    // an asynchronous call reports.
    EXPECT_EQ(client.LastError(), 501);
}

TEST_F(XmlRpcClientTest, ProcessResponseWalk) {
    struct Case {
        const char* body;
        std::int64_t code;  // 0: a value comes back
    };
    // Bodies passed straight to ProcessResponse, bypassing HTTP; the code column is 0 for a value,
    // -1 for the special fault case, and otherwise the expected error code.
    const Case cases[] = {
        {"<methodResponse><params><param><value><int>3</int></value></param></params>"
         "</methodResponse>",
         0},
        {"<METHODRESPONSE><params><param><value/></param></params></METHODRESPONSE>", 0},
        {"<other><params/></other>", 500},
        {"<methodResponse/>", 500},
        {"<methodResponse><params/></methodResponse>", 500},
        {"<methodResponse><fault><value><struct/></value></fault></methodResponse>", 500},
        {"<methodResponse><params><param><value><array/></value></param></params>"
         "</methodResponse>",
         500},
        {"<methodResponse><fault><value><struct><member><name>faultString</name><value>"
         "<string>oops</string></value></member><member><name>faultCode</name><value><int>9"
         "</int></value></member></struct></value></fault></methodResponse>",
         -1},
    };
    for (const Case& c : cases) {
        recorder = {};
        const Variant v = client.ProcessResponse(c.body);
        if (c.code == 0) {
            // The root name is matched case-insensitively, and an empty <value/> still counts as a
            // value.
            EXPECT_FALSE(v.IsNil()) << c.body;
            EXPECT_TRUE(recorder.errors.empty()) << c.body;
        } else if (c.code == -1) {
            // Members are read by position: the string's text is the code, the int the text.
            ASSERT_EQ(recorder.errors.size(), 1u);
            EXPECT_EQ(recorder.errors[0], (std::pair<std::int64_t, std::string>{0, "9"}));
        } else {
            ASSERT_EQ(recorder.errors.size(), 1u) << c.body;
            EXPECT_EQ(recorder.errors[0].first, c.code) << c.body;
        }
    }
}

TEST_F(XmlRpcClientTest, SnipplrRequestsGoToTheServiceEndpoint) {
    // The service base URL comes from this environment variable; the client's RPCServer becomes
    // that base plus "/xml-rpc.php".
    setenv("ZORVIK_SNIPPET_SERVICE_URL", server.base().c_str(), 1);
    // With no API key set, the list call sends an empty string parameter, as checked in the first
    // request's body.
    modSetari::Setari.SnipplrApi = "";
    mSnippet::ConnectSnipplrRequests(client);
    // Kind 1 posts snippet.list and ignores the text argument; kind 2 posts snippet.get with the
    // text as the id.
    mSnippet::SnipplrRequests(1, "ignored");
    ASSERT_TRUE(waitFor([&] { return recorder.ended(); }));
    mSnippet::SnipplrRequests(2, "31");
    ASSERT_TRUE(waitFor([&] { return recorder.results.size() == 2; }));
    mSnippet::SnipplrRequests(9, "31");  // unknown kind: nothing
    // Clears the global hook so later tests do not reach this fixture's client.
    mSnippet::SnipplrRequests = nullptr;
    EXPECT_EQ(client.RPCServer, server.base() + "/xml-rpc.php");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("<methodName>snippet.list</methodName><params><param>"
                                    "<value><string></string></value>"),
              std::string::npos)
        << requests[0].body;
    EXPECT_NE(requests[1].body.find("<string>31</string>"), std::string::npos);
    EXPECT_EQ(recorder.results[1].second.AsDictionary()->Value("id").ToString(), "31");
}

// Each call, however it ends, is freed with its message once its last event has run: while the
// client lives on, and when the client goes first.
TEST_F(XmlRpcClientTest, CallsAreFreedHoweverTheyEnd) {
    // A server that holds calls without answering, used to destroy the client while its call is
    // still pending.
    LocalServer mute({"--mute"});
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        bool synchronous;
        CallEnd end;
        std::string address;
        std::string id;
    };
    const Case cases[] = {
        {false, CallEnd::Answer, server.base() + "/xml-rpc.php", "12"},
        {false, CallEnd::Answer, server.base() + "/redirect?to=/xml-rpc.php", "12"},
        {false, CallEnd::Fault, server.base() + "/xml-rpc.php", "missing"},
        {false, CallEnd::Failure, closed + "/xml-rpc.php", "12"},
        // Not an XML-RPC path, so the mute server holds the call without an answer.
        {false, CallEnd::CallerGone, mute.base() + "/rpc/xml-rpc.php", "12"},
        {true, CallEnd::Answer, server.base() + "/xml-rpc.php", "12"},
        {true, CallEnd::Fault, server.base() + "/xml-rpc.php", "missing"},
        {true, CallEnd::Failure, closed + "/xml-rpc.php", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.synchronous ? "synchronous " : "") + NameOf(c.end) + " " +
                     c.address);
        // Records every HTTP call made through the fixture's http so the test can check that each
        // one has been freed.
        testing_support::RecordingHttp calls(http);
        Recorder events;
        auto caller = std::make_unique<Client>(events.handlers());
        caller->RPCServer = c.address;
        auto sent = call("snippet.get", c.id);
        // A weak reference lets the test check that the message itself is freed once the client
        // lets go of it.
        const std::weak_ptr<Message> message = sent;
        // The count from before the call lets the wait below detect this call's arrival at the
        // mute server.
        const std::size_t heard = mute.Requests().size();
        if (c.synchronous) {
            const bool answered = !caller->SendSynchronousMessage(sent).IsNil();
            EXPECT_EQ(answered, c.end == CallEnd::Answer);
        } else {
            caller->SendMessage(sent);
        }
        // Drops the test's own reference, so only the client and its calls keep the message alive.
        sent.reset();
        if (c.end == CallEnd::CallerGone) {
            // The client is destroyed as soon as the server has the request, while the call is
            // still open.
            ASSERT_TRUE(waitFor([&] { return mute.Requests().size() > heard; }));
        } else {
            if (!c.synchronous) {
                ASSERT_TRUE(waitFor([&] { return events.ended(); }));
            }
            // Before the client goes, every call that has ended must already be freed.
            EXPECT_TRUE(testing_support::AllExpired(calls.calls))
                << calls.Alive() << " of " << calls.calls.size() << " calls held";
        }
        caller.reset();
        EXPECT_TRUE(testing_support::AllExpired(calls.calls))
            << calls.Alive() << " of " << calls.calls.size() << " calls held after the client";
        EXPECT_TRUE(testing_support::AllExpired(std::vector{message}));
        // Exactly one final event, and none once the client has gone.
        EXPECT_EQ(
            events.results.size() + events.errors.size(),
            c.end == CallEnd::CallerGone || (c.synchronous && c.end == CallEnd::Answer) ? 0u : 1u);
        // The redirect case makes two HTTP calls, one per hop; every other case makes one.
        EXPECT_EQ(calls.calls.size(), c.address.find("redirect") != std::string::npos ? 2u : 1u);
    }
}
