#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/xmlrpc_client.h"
#include "support/fake_http.h"

using XMLRPC::Client;

namespace {

const char* kAnswer =
    "<methodResponse><params><param><value><int>3</int></value></param></params>"
    "</methodResponse>";

class XmlRpcClientLogicTest : public ::testing::Test {
protected:
    XmlRpcClientLogicTest() {
        Client::Events events;
        events.Error = [this](std::int64_t code, const std::string& message) {
            errors.emplace_back(code, message);
            return goOn;
        };
        events.ResponseReceived = [this](const std::string& method, const XMLRPC::Variant&) {
            results.push_back(method);
        };
        client.events = events;
    }

    std::shared_ptr<XMLRPC::Message> message(const std::string& method = "snippet.list") {
        auto m = std::make_shared<XMLRPC::Message>(method);
        m->AddParam("key");
        return m;
    }

    testing_support::FakeHttp http;
    Client client;
    std::vector<std::pair<std::int64_t, std::string>> errors;
    std::vector<std::string> results;
    bool goOn = false;
};

}  // namespace

TEST_F(XmlRpcClientLogicTest, SocketCodesBecomeClientErrors) {
    struct Case {
        int socketCode;
        std::int64_t code;
        std::string message;
    };
    const Case cases[] = {
        {100, 505, "Socket drivers could not be initialized"},
        {101, 505, "Unknown socket error #101"},
        {102, 504, "Server connection has been lost"},
        {103, 503, "Could not find server at specified location"},
        {104, 505, "Unknown socket error #104"},
        {105, 505, "Cannot bind to port: in use"},
        {106, 505, "Socket was left in invalid state"},
        {107, 505, "Cannot bind to port: permission denied"},
        {108, 505, "Out of memory"},
        {platform::socket_error::kCertificateRejected, 505,
         "Secure connection refused: bad certificate"},
        {platform::socket_error::kBodyTooLarge, 500, ""},
        {platform::socket_error::kBadRequest, 505,
         "The request could not be sent: bad certificate"},
        {platform::socket_error::kProxyRefused, 505,
         "The proxy refused the connection: bad certificate"},
        {platform::socket_error::kProxyUnusable, 505,
         "The proxy setting cannot be used: bad certificate"},
    };
    client.RPCServer = "https://snippets.example/xml-rpc.php";
    for (const Case& c : cases) {
        errors.clear();
        client.SendMessage(message());
        http.Fail(http.requests.size() - 1, c.socketCode, "bad certificate");
        ASSERT_EQ(errors.size(), 1u) << c.socketCode;
        EXPECT_EQ(errors[0].first, c.code) << c.socketCode;
        EXPECT_EQ(errors[0].second, c.message) << c.socketCode;
    }
}

TEST_F(XmlRpcClientLogicTest, AddressGetsThePortOfTheSchemeOrTheOverride) {
    client.RPCServer = "HTTPS://snippets.example/xml-rpc.php";
    client.SendMessage(message());
    client.SetRPCPort(8080);
    client.SendMessage(message());
    client.RPCServer = "https://snippets.example:9000/xml-rpc.php";
    client.SendMessage(message());
    ASSERT_EQ(http.requests.size(), 3u);
    EXPECT_EQ(http.requests[0]->request.url, "https://snippets.example/xml-rpc.php");
    EXPECT_EQ(http.requests[1]->request.url, "https://snippets.example:8080/xml-rpc.php");
    // A port in the address is the address's own.
    EXPECT_EQ(http.requests[2]->request.url, "https://snippets.example:9000/xml-rpc.php");
    EXPECT_EQ(http.requests[0]->request.method, "POST");
    EXPECT_EQ(http.requests[0]->request.contentType, "text/xml");
}

TEST_F(XmlRpcClientLogicTest, RelativeRedirectStaysOnTheServerWithTheSameRequest) {
    client.RPCServer = "https://snippets.example/api/xml-rpc.php";
    client.SendMessage(message());
    http.Answer(0, 302, "", {{"location", "v2.php"}});
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[1]->request.url, "https://snippets.example/api/v2.php");
    EXPECT_EQ(http.requests[1]->request.body, http.requests[0]->request.body);
    EXPECT_EQ(http.requests[1]->request.headers, http.requests[0]->request.headers);
    http.Answer(1, 301, "", {{"Location", "https://snippets.example:444/x"}});
    EXPECT_EQ(http.requests.size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, 502);
}

TEST_F(XmlRpcClientLogicTest, AnsweredLateACallStillReportsItsOwnMethod) {
    client.RPCServer = "https://snippets.example/xml-rpc.php";
    client.SendMessage(message("snippet.list"));
    client.SendMessage(message("snippet.get"));
    EXPECT_EQ(client.LastMessage->MethodName, "snippet.get");
    http.Answer(1, 200, kAnswer);
    http.Answer(0, 200, kAnswer);
    EXPECT_EQ(results, (std::vector<std::string>{"snippet.get", "snippet.list"}));
}

TEST_F(XmlRpcClientLogicTest, GoingOnAfterAWrongRootReadsTheValue) {
    goOn = true;
    const XMLRPC::Variant value = client.ProcessResponse(
        "<other><params><param><value><int>3</int></value></param></params></other>");
    EXPECT_EQ(value.ToDouble(), 3.0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, 500);
}

TEST_F(XmlRpcClientLogicTest, DestroyedClientHearsNothing) {
    {
        Client shortLived;
        shortLived.events.Error = [](std::int64_t, const std::string&) -> bool {
            ADD_FAILURE() << "an event reached a destroyed client";
            return false;
        };
        shortLived.RPCServer = "https://snippets.example/xml-rpc.php";
        shortLived.SendMessage(message());
    }
    http.Fail(0, 102);
}

TEST(XmlRpcClientOpen, RaisedOnceConstructed) {
    int opened = 0;
    Client::Events events;
    events.Open = [&] { ++opened; };
    Client client(events);
    EXPECT_EQ(opened, 1);
}
