#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/service.h"

namespace platform {

// Socket error codes of the HTTP client's error event.
namespace socket_error {
inline constexpr int kDriverFailure = 100;
inline constexpr int kConnectionLost = 102;  // refused, lost or timed out
inline constexpr int kHostNotFound = 103;
inline constexpr int kAddressInUse = 105;
inline constexpr int kInvalidState = 106;
inline constexpr int kPortNotPermitted = 107;
inline constexpr int kOutOfMemory = 108;
// Refusals of this client, each with its own cause.
inline constexpr int kPlainHttpRefused = 120;     // plain http to a host off this machine
inline constexpr int kCertificateRejected = 121;  // TLS handshake or certificate check failed
inline constexpr int kBodyTooLarge = 122;         // the answer passed the request's size cap
inline constexpr int kBadAddress = 123;           // not an http or https address
inline constexpr int kBadAnswer = 124;            // an answer that breaks HTTP or its encoding
inline constexpr int kBadRequest = 125;           // CR, LF or NUL in a header: nothing is sent
inline constexpr int kProxyRefused = 126;         // the proxy refused the tunnel or wants a login
inline constexpr int kProxyUnusable = 127;        // a proxy setting this client cannot follow
}  // namespace socket_error

// The parts of an http or https address.
struct HttpUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, without IPv6 brackets
    int port = 0;        // the scheme's port when the address names none
    bool portGiven = false;
    std::string pathAndQuery;  // without dot segments, percent-encoding as written

    // Nullopt for anything but a well-formed http or https address.
    static std::optional<HttpUrl> Parse(const std::string& address);
    bool SameOrigin(const HttpUrl& other) const;
    // The address again, naming the port only when it was given.
    std::string ToString() const;
    // The host as an address or a request names it: an IPv6 address in brackets.
    std::string HostAsWritten() const;
    // A Location value (absolute, or a path, query or fragment on this server) resolved against
    // this address.
    std::optional<HttpUrl> Resolve(const std::string& location) const;
};

// True for localhost and the loopback addresses (127.0.0.0/8, ::1).
bool IsLoopbackHost(const std::string& host);
// Nullopt when the address may be used; else the socket error code that refuses it before
// anything is sent: a malformed address, or plain http to a host off this machine.
std::optional<int> RefusalOf(const std::string& address);

// Reads a variable of the environment; empty when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;

// How an https call to a host off this computer goes, as the proxy variables say.
struct ProxyChoice {
    enum class Use {
        SystemLookup,    // no proxy variable is set: the system's lookup decides
        Direct,          // no_proxy names the host
        Http,            // a CONNECT tunnel
        Socks5,          // the name looked up here, its address sent to the proxy
        Socks5Hostname,  // the name sent to the proxy
        Unusable,        // the call ends at once, with the problem as its message
    };
    Use use = Use::SystemLookup;
    std::string host;  // the proxy's, without IPv6 brackets
    int port = 0;
    std::string user;  // percent-decoded
    std::string password;
    std::string problem;
};

// Where a proxy variable is set (https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY, then
// http_proxy and HTTP_PROXY), the first that holds a value decides, read as curl reads it: a
// value without a scheme is http://, a port left out is 1080, and no_proxy / NO_PROXY is
// applied whatever the scheme. A scheme this client cannot follow is never passed over for a
// direct call.
ProxyChoice ProxyForHttps(const std::string& host, const EnvironmentReader& variable);

// Empty when a SOCKS5 proxy can be given this login; else what is wrong with it ("a SOCKS5
// password of 300 bytes, and ..."), naming a length and never the login itself.
std::string Socks5LoginProblem(const std::string& user, const std::string& password);

// Whether a no_proxy value covers the host, by curl's rules: "*" alone covers every host; else
// names separated by commas or blanks, each covering itself and the names under it (a leading
// dot optional, letter case and a trailing dot ignored); for an IPv4 or IPv6 address (IPv6 in
// brackets or not) addresses and CIDR ranges ("10.0.0.0/8"), never names.
bool NoProxyCovers(const std::string& noProxy, const std::string& host);

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType;  // sent with the body when not empty
    std::string body;
    // Ends the request as connection lost when nothing moves for this long; 0 = never.
    int timeoutMs = 30000;
    // Ends the request as connection lost this long after it started, however data moves.
    int deadlineMs = 300000;
    // An answer longer than this ends as kBodyTooLarge.
    std::int64_t maxBodyBytes = 8 * 1024 * 1024;
    // The answer's body is dropped as it arrives (the page comes with an empty body).
    bool discardBody = false;
};

struct HttpResponse {
    std::string url;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name, letter case ignored; empty when absent.
    std::string Header(const std::string& name) const;
};

// What one request reports, always on the main thread, each at most once except progress.
// Exactly one of pageReceived and error ends a request, unless it was aborted. The request lets
// go of its events at its end (once its final event has run, or when it is aborted), so they
// may hold what holds the request.
struct HttpEvents {
    std::function<void(std::int64_t sent, std::int64_t total)> sendProgress;
    std::function<void(std::int64_t received, std::int64_t total)> receiveProgress;
    std::function<void(const HttpResponse& page)> pageReceived;
    std::function<void(int socketCode, const std::string& message)> error;
};

class HttpCall {
public:
    virtual ~HttpCall() = default;
    // Ends the request without any further event.
    virtual void Abort() = 0;
    virtual bool Finished() const = 0;
    // Runs a local event loop (the windows keep painting) until the request has ended or the
    // time has passed; true when it ended.
    virtual bool Wait(int timeoutMs) = 0;
};

// Asynchronous HTTP with TLS (1.2 or newer, certificates checked). Redirects are never
// followed by the client: a 3xx page is reported like any other. The bytes held for one
// request never exceed its cap plus one read buffer, however fast the server sends and however
// long the main thread is busy. A body cut short, or one in an encoding that was not asked
// for, ends as kBadAnswer or kConnectionLost, never as a page.
class Http {
public:
    virtual ~Http() = default;
    virtual std::shared_ptr<HttpCall> Start(const HttpRequest& request, HttpEvents events) = 0;
};

inline Http& http() {
    return Service<Http>::Get();
}
inline void setHttp(Http* http) {
    Service<Http>::Set(http);
}

}  // namespace platform
