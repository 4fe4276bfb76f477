/*
 * Parses http and https addresses into HttpUrl, with a lowered scheme and host, a filled-in
 * default port and a path without dot segments, and resolves redirect locations against such a
 * URL. It also picks the proxy for an https request from the proxy and no_proxy environment
 * variables, read through the given EnvironmentReader, and refuses plain http except to a loopback
 * host. splitHostAndPort and readPort are shared by HttpUrl::Parse and proxyFromValue, so both
 * accept hosts and ports by the same rules.
 */
#include "platform/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace {

// Lowers byte by byte through unsigned char, so bytes above 127 reach tolower without a negative
// value.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Letters, digits, "-", ".", ":", "_" and any byte of 0x80 or more pass; the colon lets an IPv6
// address through. An empty host fails.
bool validHost(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':' || c == '_' || c >= 0x80))
            return false;
    return true;
}

// True when the text starts with a scheme and ":" (RFC 3986), as every absolute address does.
// The length of the scheme the text starts with, up to its colon; 0 when it starts with none.
std::size_t schemeLength(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return i;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

// A location like "localhost:8080/x" counts as starting with the scheme "localhost", so Resolve
// hands it to Parse, which refuses it for lacking "://".
bool startsWithScheme(const std::string& text) {
    return schemeLength(text) > 0;
}

// The first of the variables that holds a value.
std::string firstSet(std::initializer_list<const char*> names, const EnvironmentReader& variable) {
    // A variable set to an empty value counts as unset, and the next name is tried.
    for (const char* name : names)
        if (std::string value = variable(name); !value.empty()) return value;
    return {};
}

// A name covers itself and the names under it.
bool covers(const std::string& name, const std::string& host) {
    // The dot check makes "example.com" cover "a.example.com" but not "badexample.com".
    return host == name || (host.size() > name.size() && host.ends_with(name) &&
                            host[host.size() - name.size() - 1] == '.');
}

// The path with its "." and ".." segments applied (RFC 3986, section 5.2.4), so that a request
// never names a folder above the one it resolves to.
std::string withoutDotSegments(std::string_view input) {
    // Worked example: "/a/b/../c/./d" appends "/a" and "/b", the "/../" drops "/b", "/./" is
    // skipped, giving "/a/c/d".
    std::string output;
    // Erases from the last slash on; with no slash in the output it clears it all, so ".." above
    // the root leaves nothing to climb to.
    const auto dropLastSegment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        // A leading "../" or "./" is dropped without touching the output.
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Copies one segment with its leading slash, up to the next slash or the end.
            const std::size_t end = input.find('/', input[0] == '/' ? 1 : 0);
            const std::size_t length = end == std::string_view::npos ? input.size() : end;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

// A path with its query and fragment, the path without dot segments.
std::string normalizedTarget(const std::string& target) {
    // find_first_of gives npos when there is no "?" or "#", which min turns into the whole length;
    // the query and fragment are appended untouched, so dots in them stay.
    const std::size_t pathEnd = std::min(target.find_first_of("?#"), target.size());
    return withoutDotSegments(std::string_view(target).substr(0, pathEnd)) + target.substr(pathEnd);
}

// Whether an address or CIDR range of no_proxy covers the address (4 or 16 bytes of that
// family). No bits, as "/0", means the whole address.
bool rangeCovers(const std::string& token, int family, const unsigned char* address) {
    // With no slash, substr(0, npos) takes the whole token as the address.
    const std::size_t slash = token.find('/');
    unsigned char network[16];
    if (inet_pton(family, token.substr(0, slash).c_str(), network) != 1) return false;
    const int width = family == AF_INET ? 32 : 128;
    int bits = 0;
    if (slash != std::string::npos) {
        // Read as atoi reads it: digits up to the first other character; a negative count
        // covers nothing.
        const std::string count = token.substr(slash + 1);
        if (!count.empty() && count[0] == '-') return false;
        for (std::size_t i = 0;
             i < count.size() && std::isdigit(static_cast<unsigned char>(count[i])); ++i)
            bits = std::min(bits * 10 + (count[i] - '0'), width + 1);
    }
    // No digits, or "/0", compare every bit of the address.
    if (bits == 0) bits = width;
    if (bits > width) return false;
    for (int bit = 0; bit < bits; bit += 8) {
        // Example "/12": the first byte uses mask 0xFF, the second has 4 bits left, so mask 0xF0
        // compares its top four bits only.
        const int mask = bits - bit >= 8 ? 0xFF : (0xFF << (8 - (bits - bit))) & 0xFF;
        if ((address[bit / 8] ^ network[bit / 8]) & mask) return false;
    }
    return true;
}

// Only "%" followed by two hex digits is decoded; any other "%" is kept as it is.
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Splits "host[:port]" or "[IPv6 address][:port]"; false when a bracket is left open or
// something other than a port follows it. The port's text is empty when none is named.
bool splitHostAndPort(const std::string& authority, std::string& host, std::string& portText) {
    // The port text stays empty both when no colon appears and when the colon is last, as in
    // "host:"; proxyFromValue tells those apart itself.
    portText.clear();
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (rest.empty()) return true;
        if (rest[0] != ':') return false;
        portText = rest.substr(1);
        return true;
    }
    // Without brackets the last colon splits, so "h:8080" gives host "h" and port text "8080".
    const std::size_t colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
    return true;
}

// Nullopt unless the text is a port number, 1 to 65535, in decimal digits; leading zeros are
// allowed, as RFC 3986 and curl allow them.
std::optional<int> readPort(const std::string& text) {
    // Leading zeros are stripped first, so "008080" reads as 8080; more than five significant
    // digits are refused before stoi can overflow, and all zeros (port 0) are refused.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos || text.size() - first > 5) return std::nullopt;
    const int port = std::stoi(text.substr(first));
    if (port > 65535) return std::nullopt;
    return port;
}

// A choice marked Unusable that carries only the message.
ProxyChoice unusable(std::string problem) {
    ProxyChoice choice;
    choice.use = ProxyChoice::Use::Unusable;
    choice.problem = std::move(problem);
    return choice;
}

// A proxy variable's value: "[scheme:/[/[/]]][user[:password]@]host[:port][/...]", read as curl
// reads it. No message repeats any of the value but its scheme, which ends before the first
// colon and so never holds a password.
ProxyChoice proxyFromValue(const std::string& variable, const std::string& value) {
    // Built up front so every reading failure returns the same message, which names the variable
    // but none of its value.
    const ProxyChoice unreadable =
        unusable(variable + " does not hold a proxy address this program can read");
    // A scheme takes ":" and one to three slashes; "user:pw@host" has none, as the first colon
    // is not followed by a slash.
    std::string scheme = "http";
    std::string rest = value;
    const std::size_t schemeEnd = schemeLength(value);
    const bool schemeGiven = schemeEnd > 0 && value.compare(schemeEnd, 2, ":/") == 0;
    if (schemeGiven) {
        scheme = lower(value.substr(0, schemeEnd));
        const std::size_t authorityStart =
            std::min(value.find_first_not_of('/', schemeEnd + 1), value.size());
        if (authorityStart - schemeEnd - 1 > 3) return unreadable;
        rest = value.substr(authorityStart);
    }
    ProxyChoice choice;
    if (scheme == "http") {
        choice.use = ProxyChoice::Use::Http;
    } else if (scheme == "socks5") {
        choice.use = ProxyChoice::Use::Socks5;
    } else if (scheme == "socks5h") {
        choice.use = ProxyChoice::Use::Socks5Hostname;
    } else {
        return unusable(variable + " names a " + scheme +
                        ":// proxy, which this program cannot use");
    }
    // The address ends at the first "/", "?" or "#"; the login is taken from before the first "@".
    std::string hostAndPort = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = hostAndPort.find('@'); at != std::string::npos) {
        const std::string login = hostAndPort.substr(0, at);
        hostAndPort.erase(0, at + 1);
        // The user ends at the first colon of the login; both parts are percent-decoded.
        const std::size_t colon = login.find(':');
        choice.user = percentDecoded(login.substr(0, colon));
        if (colon != std::string::npos) choice.password = percentDecoded(login.substr(colon + 1));
    }
    std::string portText;
    if (!splitHostAndPort(hostAndPort, choice.host, portText)) return unreadable;
    // A bracketed host must parse as IPv6; an unbracketed one may hold no colon, since the
    // last-colon split would have left it ambiguous.
    if (hostAndPort.starts_with('[')) {
        in6_addr address;
        if (inet_pton(AF_INET6, choice.host.c_str(), &address) != 1) return unreadable;
    } else if (!validHost(choice.host) || choice.host.find(':') != std::string::npos) {
        return unreadable;
    }
    // Every scheme, http included, defaults to port 1080 here.
    choice.port = 1080;
    if (!portText.empty()) {
        const auto port = readPort(portText);
        if (!port) return unreadable;
        choice.port = *port;
    } else if (hostAndPort.ends_with(':') && !schemeGiven) {
        // curl takes "host:" for the default port only after a scheme.
        return unreadable;
    }
    // Only SOCKS5 logins are length-checked, since RFC 1929 gives each part a one-byte length.
    if (choice.use != ProxyChoice::Use::Http) {
        if (const std::string problem = Socks5LoginProblem(choice.user, choice.password);
            !problem.empty())
            return unusable(variable + " holds " + problem);
    }
    return choice;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    HttpUrl url;
    url.scheme = lower(address.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    // When no path follows, authorityEnd is npos and the authority runs to the end.
    const std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    std::string authority = address.substr(authorityStart, authorityEnd - authorityStart);
    // Credentials in the address are refused: nothing would show where they go.
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    if (!splitHostAndPort(authority, url.host, portText)) return std::nullopt;
    url.host = lower(url.host);
    if (!validHost(url.host)) return std::nullopt;
    url.port = url.scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        const auto port = readPort(portText);
        if (!port) return std::nullopt;
        url.port = *port;
        url.portGiven = true;
    }
    url.pathAndQuery = authorityEnd == std::string::npos ? "/" : address.substr(authorityEnd);
    if (url.pathAndQuery[0] != '/') url.pathAndQuery.insert(0, "/");
    url.pathAndQuery = normalizedTarget(url.pathAndQuery);
    return url;
}

bool HttpUrl::SameOrigin(const HttpUrl& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
}

// The port is written only when the address named one.
std::string HttpUrl::ToString() const {
    return scheme + "://" + HostAsWritten() + (portGiven ? ":" + std::to_string(port) : "") +
           pathAndQuery;
}

// A host holding a colon can only be an IPv6 address here, and needs brackets to be read back.
std::string HttpUrl::HostAsWritten() const {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Example with a base path of "/a/b?q": "c" gives "/a/c", "?z" gives "/a/b?z", "#f" gives
// "/a/b?q#f", and "//other/x" is parsed with the base's scheme.
std::optional<HttpUrl> HttpUrl::Resolve(const std::string& location) const {
    if (startsWithScheme(location)) return Parse(location);
    if (location.rfind("//", 0) == 0) return Parse(scheme + ":" + location);
    HttpUrl resolved = *this;
    const std::size_t queryStart = pathAndQuery.find_first_of("?#");
    // An empty location keeps the path and query and drops only the base's fragment.
    if (location.empty() || location[0] == '#') {
        resolved.pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find('#')) + location;
    } else if (location[0] == '?') {
        resolved.pathAndQuery = pathAndQuery.substr(0, queryStart) + location;
    } else if (location[0] == '/') {
        resolved.pathAndQuery = normalizedTarget(location);
    } else {
        std::string base = pathAndQuery.substr(0, queryStart);
        // rfind always finds a slash, since Parse starts every path with one, so this keeps the
        // folder with its trailing slash.
        base = base.substr(0, base.rfind('/') + 1);
        resolved.pathAndQuery = normalizedTarget(base + location);
    }
    return resolved;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = lower(host);
    // "::1" is the only IPv6 form accepted; the host from Parse is already without brackets.
    if (h == "localhost" || h == "::1") return true;
    // 127.0.0.0/8 written as four decimal numbers.
    if (h.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t i = 0;
    while (i <= h.size()) {
        const std::size_t dot = h.find('.', i);
        const std::string part =
            h.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(),
                         [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    return parts == 4;
}

// Nullopt means the address may be fetched; an unparseable one and plain http to a non-loopback
// host each get their own socket_error code.
std::optional<int> RefusalOf(const std::string& address) {
    const auto url = HttpUrl::Parse(address);
    if (!url) return socket_error::kBadAddress;
    if (url->scheme == "http" && !IsLoopbackHost(url->host)) return socket_error::kPlainHttpRefused;
    return std::nullopt;
}

// The first non-empty variable in this order decides: lower case before upper, https before all
// before http. A bad value gives an Unusable choice rather than a fall-through to the next
// variable, and no_proxy is read only once some proxy variable is set.
ProxyChoice ProxyForHttps(const std::string& host, const EnvironmentReader& variable) {
    for (const char* name :
         {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const std::string value = variable(name);
        if (value.empty()) continue;
        if (NoProxyCovers(firstSet({"no_proxy", "NO_PROXY"}, variable), host)) {
            ProxyChoice direct;
            direct.use = ProxyChoice::Use::Direct;
            return direct;
        }
        return proxyFromValue(name, value);
    }
    // No proxy variable is set: a default ProxyChoice.
    return {};
}

// An empty result means both parts fit; the message gives only the size, never the text.
std::string Socks5LoginProblem(const std::string& user, const std::string& password) {
    // RFC 1929 sends each part of the login after a one-byte length; curl refuses a longer one
    // before it connects.
    for (const auto& [part, text] :
         {std::pair<const char*, const std::string&>{"user name", user}, {"password", password}})
        if (text.size() > 255)
            return std::string("a SOCKS5 ") + part + " of " + std::to_string(text.size()) +
                   " bytes, and a SOCKS5 proxy takes at most 255";
    return {};
}

bool NoProxyCovers(const std::string& noProxy, const std::string& host) {
    // "*" turns the proxy off only as the whole value, not as one entry of a list.
    if (noProxy == "*") return true;
    std::string name = host;
    // The size check keeps "[]" from being reduced to an empty name.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    unsigned char address[16];
    int family = AF_INET;
    if (inet_pton(AF_INET, name.c_str(), address) != 1) {
        family = inet_pton(AF_INET6, name.c_str(), address) == 1 ? AF_INET6 : AF_UNSPEC;
    }
    if (family == AF_UNSPEC) {
        name = lower(name);
        // A trailing dot is dropped from names only, on both sides, so "example.com." and
        // "example.com" match alike.
        if (!name.empty() && name.back() == '.') name.pop_back();
    }
    for (std::size_t start = 0; start < noProxy.size();) {
        const std::size_t end = std::min(noProxy.find_first_of(", \t", start), noProxy.size());
        std::string token = noProxy.substr(start, end - start);
        // Skips the separator; runs of commas, spaces or tabs yield empty tokens, which are
        // skipped.
        start = end + 1;
        if (family != AF_UNSPEC) {
            if (!token.empty() && rangeCovers(token, family, address)) return true;
            continue;
        }
        token = lower(token);
        if (!token.empty() && token.back() == '.') token.pop_back();
        // A leading dot is dropped, so ".example.com" covers "example.com" itself as well as
        // "api.example.com".
        if (!token.empty() && token.front() == '.') token.erase(0, 1);
        if (!token.empty() && covers(token, name)) return true;
    }
    return false;
}

// Names match case-insensitively and the first match wins; a missing header and an empty one both
// give an empty string.
std::string HttpResponse::Header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& header : headers)
        if (lower(header.first) == wanted) return header.second;
    return {};
}

}  // namespace platform
