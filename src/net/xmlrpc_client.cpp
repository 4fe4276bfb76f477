/*
 * Turns Message objects into HTTP POSTs and turns the answers back into events. SendMessage runs
 * prepare to build the request; post then starts it and keeps the call in inFlight_ until its page
 * or error event arrives. pageReceived does one of three things: it decodes a 200 answer with
 * ProcessResponse, follows a same-origin redirect by posting the same Call again, or reports an
 * HTTP error. Every failure goes through IssueError, which stores the code and text in pLastError
 * and pLastErrorString before asking the Error handler whether to stop. SendSynchronousMessage
 * shares prepare and ProcessResponse but waits on its call in place.
 */
#include "net/xmlrpc_client.h"

#include <cmath>
#include <pugixml.hpp>

#include "net/number_text.h"
#include "net/xmlrpc.h"
#include "store/debug_tools.h"

namespace XMLRPC {

namespace se = platform::socket_error;

// One posted call: its message, the request as last sent, and how many redirects it has followed.
// post and pageReceived share it through a shared_ptr, so a redirect reuses the same count.
struct Client::Call {
    MessagePtr message;
    platform::HttpRequest request;
    int redirects = 0;
};

namespace {

// ASCII equality without case. Strings of different length never match, and each byte passes
// through unsigned char so bytes above 0x7F never reach tolower as negative values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text inside a member's value: the type element's text, or bare text.
std::string memberText(pugi::xml_node member) {
    // A member is a name element followed by a value element, so the value is the name's next
    // sibling. For <member><name>faultCode</name><value><int>4</int></value></member> the typed
    // element is int and the text is 4; a value holding bare text returns that text.
    pugi::xml_node value = member.first_child().next_sibling();
    if (!value) throw ValueError("A fault member has no value.");
    pugi::xml_node typed = value.first_child();
    // An empty value element reads as empty text.
    if (!typed) return {};
    if (typed.type() == pugi::node_pcdata || typed.type() == pugi::node_cdata)
        return RepairUtf8(typed.value());
    return RepairUtf8(typed.first_child().value());
}

}  // namespace

Client::Client(Events handlers) : events(std::move(handlers)) {
    // Open fires inside the constructor, before the holder can set RPCServer or any other field.
    if (events.Open) events.Open();
}

Client::~Client() {
    // A copy is walked, so the loop does not depend on whether an aborted call's events erase
    // entries from inFlight_ while it runs.
    auto calls = inFlight_;
    for (const auto& call : calls) call->Abort();
}

std::string Client::DefaultUserAgent() {
    const auto& v = DebugTools::CurrentAppVersion();
    return "Zorvik " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.fixLevel) + " (" + std::to_string(v.nonRelease) + ")";
}

bool Client::Secure() const {
    return RPCServer.size() >= 5 && equalsNoCase(std::string_view(RPCServer).substr(0, 5), "https");
}

std::int64_t Client::RPCPort() const {
    // Any nonzero OverridePort wins over the scheme's default.
    if (OverridePort != 0) return OverridePort;
    return Secure() ? 443 : 80;
}

bool Client::IssueError(std::int64_t code, const std::string& message) {
    pLastError = code;
    pLastErrorString = message;
    // Without a handler every error stops the caller. With one, a handler answer of true turns the
    // result into false, which lets the caller go on.
    if (!events.Error) return true;
    return !events.Error(code, message);
}

bool Client::prepare(const MessagePtr& message, platform::HttpRequest& request) {
    std::string agent = events.UserAgent ? events.UserAgent() : std::string();
    std::string body;
    try {
        body = message->Serialize();
    } catch (const ValueError&) {
        body.clear();
    }
    if (agent.empty()) agent = DefaultUserAgent();
    // LastMessage is set even when the body turns out empty and nothing is posted.
    LastMessage = message;
    // A call that cannot be written is not posted at all.
    if (body.empty()) {
        IssueError(500, "The request could not be written as XML-RPC");
        return false;
    }
    auto url = platform::HttpUrl::Parse(RPCServer);
    if (url) {
        if (!url->portGiven && RPCPort() != url->port) {
            url->port = static_cast<int>(RPCPort());
            url->portGiven = true;
        }
        request.url = url->ToString();
    } else {
        // An address HttpUrl cannot parse is passed on as given.
        request.url = RPCServer;
    }
    request.method = "POST";
    request.headers = {{"User-Agent", agent}};
    request.contentType = "text/xml";
    request.body = std::move(body);
    request.timeoutMs = kTimeoutMs;
    request.deadlineMs = deadlineMs;
    request.maxBodyBytes = kMaxResponseBytes;
    return true;
}

void Client::SendMessage(const MessagePtr& message) {
    auto call = std::make_shared<Call>();
    call->message = message;
    if (!prepare(message, call->request)) return;
    if (events.SendBegin) events.SendBegin(message);
    post(call);
}

void Client::post(const std::shared_ptr<Call>& call) {
    // A weak hold: the HTTP call keeps these events until its end, and a strong one here would
    // keep the call, its buffers and this message for good.
    auto handle = std::make_shared<std::weak_ptr<platform::HttpCall>>();
    // Erases this call from inFlight_ once its last event comes. The handle is filled only after
    // Start returns, so an event fired before that finds an empty weak pointer and erases nothing.
    auto done = [this, handle] { inFlight_.erase(handle->lock()); };
    platform::HttpEvents httpEvents;
    httpEvents.sendProgress = [this, call](std::int64_t sent, std::int64_t total) {
        if (events.SendProgress)
            events.SendProgress(call->message, static_cast<double>(sent),
                                static_cast<double>(total));
    };
    httpEvents.receiveProgress = [this, call](std::int64_t received, std::int64_t total) {
        if (events.ResponseReceiveProgress)
            events.ResponseReceiveProgress(call->message, static_cast<double>(received),
                                           static_cast<double>(total));
    };
    // The call leaves inFlight_ before the answer is handled, so a redirect's new post adds a
    // fresh entry.
    httpEvents.pageReceived = [this, call, done](const platform::HttpResponse& page) {
        done();
        pageReceived(call, page);
    };
    httpEvents.error = [this, done](int code, const std::string& message) {
        done();
        transportError(code, message);
    };
    // The started call fills the handle so that done can find it in inFlight_ later.
    auto started = platform::http().Start(call->request, std::move(httpEvents));
    *handle = started;
    // Kept until its last event, so that a client that goes first silences it.
    inFlight_.insert(std::move(started));
}

void Client::pageReceived(const std::shared_ptr<Call>& call, const platform::HttpResponse& page) {
    // SendComplete fires for every page, whatever its status, before the answer is judged.
    if (events.SendComplete) events.SendComplete(call->message);
    if (page.status == 200) {
        Variant result = ProcessResponse(page.body);
        // A nil result is not passed on; ProcessResponse returns nil after each error it reports.
        if (!result.IsNil() && events.ResponseReceived)
            events.ResponseReceived(call->message->MethodName, result);
        return;
    }
    if (page.status == 301 || page.status == 302) {
        const std::string location = page.Header("Location");
        // A redirect with no Location ends the call with no error event.
        if (location.empty()) return;
        const auto current = platform::HttpUrl::Parse(call->request.url);
        // A relative location resolves against the URL last requested, so each step of a redirect
        // chain builds on the one before.
        const auto target = current ? current->Resolve(location) : std::nullopt;
        // The call goes on only on the same server: its key must not follow a redirect away.
        if (!target || !target->SameOrigin(*current)) {
            IssueError(502, "Redirect refused: it leads to another server (" + location + ")");
            return;
        }
        // The count starts at 0 and rises before each repost, so with kMaxRedirects at 5 the sixth
        // redirect is refused.
        if (call->redirects >= kMaxRedirects) {
            IssueError(
                502, "Redirect refused: more than " + std::to_string(kMaxRedirects) + " redirects");
            return;
        }
        ++call->redirects;
        call->request.url = target->ToString();
        // The same Call is posted again, keeping its message and redirect count.
        post(call);
        return;
    }
    IssueError(502,
               "Connection did not complete due to HTTP error #" + std::to_string(page.status));
}

void Client::transportError(int socketCode, const std::string& detail) {
    // Host lookup and lost connections get their own codes, 503 and 504. An oversized body gets
    // 500 with no text, and every other failure gets 505.
    switch (socketCode) {
        case se::kDriverFailure:
            IssueError(505, "Socket drivers could not be initialized");
            break;
        case se::kConnectionLost:
            IssueError(504, "Server connection has been lost");
            break;
        case se::kHostNotFound:
            IssueError(503, "Could not find server at specified location");
            break;
        case se::kAddressInUse:
            IssueError(505, "Cannot bind to port: in use");
            break;
        case se::kInvalidState:
            IssueError(505, "Socket was left in invalid state");
            break;
        case se::kPortNotPermitted:
            IssueError(505, "Cannot bind to port: permission denied");
            break;
        case se::kOutOfMemory:
            IssueError(505, "Out of memory");
            break;
        case se::kPlainHttpRefused:
            IssueError(505, "Refused to send over plain http to a server outside this computer");
            break;
        case se::kCertificateRejected:
            IssueError(505, "Secure connection refused: " + detail);
            break;
        case se::kBadAddress:
            IssueError(505, "The server address is not a valid http or https address");
            break;
        case se::kBadAnswer:
            IssueError(505, "The server's answer could not be read: " + detail);
            break;
        case se::kBodyTooLarge:
            IssueError(500, "");
            break;
        case se::kBadRequest:
            IssueError(505, "The request could not be sent: " + detail);
            break;
        case se::kProxyRefused:
            IssueError(505, "The proxy refused the connection: " + detail);
            break;
        case se::kProxyUnusable:
            IssueError(505, "The proxy setting cannot be used: " + detail);
            break;
        default:
            IssueError(505, "Unknown socket error #" + std::to_string(socketCode));
            break;
    }
}

Variant Client::SendSynchronousMessage(const MessagePtr& message) {
    platform::HttpRequest request;
    // Nothing is sent when the message cannot be written; prepare has already reported that.
    if (!prepare(message, request)) return {};
    auto body = std::make_shared<std::string>();
    platform::HttpEvents httpEvents;
    // Only the page body is kept. Status and transport errors are not looked at here, so a failed
    // call leaves an empty body, which ProcessResponse reports as error 501.
    httpEvents.pageReceived = [body](const platform::HttpResponse& page) { *body = page.body; };
    auto call = platform::http().Start(request, std::move(httpEvents));
    // After 10000 ms the call is aborted and whatever body has arrived is read.
    if (!call->Wait(10000)) call->Abort();
    return ProcessResponse(*body);
}

Variant Client::ProcessResponse(const std::string& body) {
    // An empty answer is error 501. If the Error handler asks to go on, the empty text is still
    // parsed, fails, and becomes error 500.
    if (body.empty() && IssueError(501, "")) return {};
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(body.data(), body.size(), kParseOptions | pugi::parse_doctype);
    if (!parsed) {
        IssueError(500, "");
        return {};
    }
    try {
        pugi::xml_node root;
        for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
            // Entity declarations are never expanded: a document that carries them is refused.
            if (node.type() == pugi::node_doctype) throw ValueError("The answer has a DOCTYPE.");
            // The first element becomes the root. The loop still visits every later top-level node
            // to look for a DOCTYPE.
            if (node.type() == pugi::node_element && !root) root = node;
        }
        if (!root) throw ValueError("The answer has no root element.");
        // A root with another name is error 500, but if the handler asks to go on, the document is
        // read as a response anyway.
        if (!equalsNoCase(root.name(), "methodResponse") && IssueError(500, "")) return {};
        pugi::xml_node first = root.first_child();
        if (!first) throw ValueError("The answer is empty.");
        // A params answer is read by position: params, param, value, and then the value's first
        // child, which Decode reads.
        if (equalsNoCase(first.name(), "params")) {
            pugi::xml_node param = first.first_child();
            pugi::xml_node value = param.first_child();
            if (!param || !value) throw ValueError("The answer holds no value.");
            return Decode(value.first_child());
        }
        // Any other first child is taken as a fault: fault, value, struct. The struct's first
        // member is read as the code and its second as the message, by position and not by name.
        // pugixml returns empty nodes for missing children, so this chain never fails before the
        // check below.
        pugi::xml_node members = first.first_child().first_child();
        pugi::xml_node codeMember = members.first_child();
        pugi::xml_node messageMember = codeMember.next_sibling();
        if (!codeMember || !messageMember) throw ValueError("The fault is incomplete.");
        // The code is the leading number of its text, cut toward zero, so -3.5 becomes -3.
        const double code = std::trunc(net::LeadingNumber(memberText(codeMember)));
        const std::string message = memberText(messageMember);
        IssueError(
            std::isfinite(code) && std::fabs(code) < 9.2e18 ? static_cast<std::int64_t>(code) : 0,
            message);
        return {};
    } catch (const ValueError&) {
        // Any malformed answer, whether caught by Decode or by the checks above, is error 500 with
        // no text.
        IssueError(500, "");
        return {};
    }
}

}  // namespace XMLRPC
