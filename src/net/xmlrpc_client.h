#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "net/xmlrpc_message.h"
#include "net/xmlrpc_value.h"
#include "platform/http.h"

namespace XMLRPC {

// Posts XML-RPC calls through platform::Http and reports results, faults and transport
// failures as events on the main thread. Each call's events carry that call's own message.
class Client {
public:
    using MessagePtr = std::shared_ptr<Message>;

    // Handlers the holder sets; an unset handler is no handler.
    struct Events {
        std::function<void()> Open;
        std::function<std::string()> UserAgent;
        std::function<void(const MessagePtr&)> SendBegin;
        std::function<void(const MessagePtr&, double sent, double total)> SendProgress;
        std::function<void(const MessagePtr&, double received, double total)>
            ResponseReceiveProgress;
        std::function<void(const MessagePtr&)> SendComplete;
        std::function<void(const std::string& method, const Variant& value)> ResponseReceived;
        // True asks the client to go on as if the failed check had passed.
        std::function<bool(std::int64_t code, const std::string& message)> Error;
    };

    // Redirects followed for one call; the next one is refused.
    static constexpr int kMaxRedirects = 5;
    // Longest answer read.
    static constexpr std::int64_t kMaxResponseBytes = 8 * 1024 * 1024;
    // Time without data after which a call counts as lost.
    static constexpr int kTimeoutMs = 60000;
    // Longest a call may take, however the server sends.
    static constexpr int kDeadlineMs = 120000;

    explicit Client(Events events = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts an asynchronous POST of the message to RPCServer and returns at once.
    void SendMessage(const MessagePtr& message);
    // Posts and waits up to 10 seconds in a local event loop; the decoded result, or nil
    // after an error.
    Variant SendSynchronousMessage(const MessagePtr& message);

    std::int64_t LastError() const { return pLastError; }
    std::string LastErrorString() const { return pLastErrorString; }
    // "Zorvik major.minor.fix (non-release)".
    static std::string DefaultUserAgent();
    // Records and reports an error; true when the caller must stop.
    bool IssueError(std::int64_t code, const std::string& message);
    // Reads a method response; the decoded result, or nil after an error.
    Variant ProcessResponse(const std::string& body);

    // OverridePort when set, else 443 for an https RPCServer and 80 otherwise.
    std::int64_t RPCPort() const;
    void SetRPCPort(std::int64_t port) { OverridePort = port; }
    bool Secure() const;

    Events events;
    std::string RPCServer;
    std::int64_t OverridePort = 0;
    MessagePtr LastMessage;
    int deadlineMs = kDeadlineMs;

private:
    struct Call;

    bool prepare(const MessagePtr& message, platform::HttpRequest& request);
    void post(const std::shared_ptr<Call>& call);
    void pageReceived(const std::shared_ptr<Call>& call, const platform::HttpResponse& page);
    void transportError(int socketCode, const std::string& message);

    std::int64_t pLastError = 0;
    std::string pLastErrorString;
    std::set<std::shared_ptr<platform::HttpCall>> inFlight_;
};

}  // namespace XMLRPC
