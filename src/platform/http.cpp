#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool validHost(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':' || c == '_' || c >= 0x80))
            return false;
    return true;
}

// True when the text starts with a scheme and ":" (RFC 3986), as every absolute address does.
bool startsWithScheme(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (unsigned char c : text) {
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// The first of the variables that holds a value.
std::string firstSet(std::initializer_list<const char*> names, const EnvironmentReader& variable) {
    for (const char* name : names)
        if (std::string value = variable(name); !value.empty()) return value;
    return {};
}

// The names of a no_proxy value as curl reads them: separated by commas or blanks, a leading
// dot dropped, letter case ignored.
std::vector<std::string> noProxyNames(const std::string& value) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < value.size();) {
        const std::size_t end = std::min(value.find_first_of(", \t", start), value.size());
        std::string name = lower(value.substr(start, end - start));
        start = end + 1;
        if (!name.empty() && name[0] == '.') name.erase(0, 1);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// A name covers itself and the names under it.
bool covers(const std::string& name, const std::string& host) {
    return host == name || (host.size() > name.size() && host.ends_with(name) &&
                            host[host.size() - name.size() - 1] == '.');
}

// The path with its "." and ".." segments applied (RFC 3986, section 5.2.4), so that a request
// never names a folder above the one it resolves to.
std::string withoutDotSegments(std::string_view input) {
    std::string output;
    const auto dropLastSegment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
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
    const std::size_t pathEnd = std::min(target.find_first_of("?#"), target.size());
    return withoutDotSegments(std::string_view(target).substr(0, pathEnd)) + target.substr(pathEnd);
}

}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    HttpUrl url;
    url.scheme = lower(address.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    std::string authority = address.substr(authorityStart, authorityEnd - authorityStart);
    // Credentials in the address are refused: nothing would show where they go.
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        url.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.rfind(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    url.host = lower(url.host);
    if (!validHost(url.host)) return std::nullopt;
    url.port = url.scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        url.port = std::stoi(portText);
        url.portGiven = true;
        if (url.port <= 0 || url.port > 65535) return std::nullopt;
    }
    url.pathAndQuery = authorityEnd == std::string::npos ? "/" : address.substr(authorityEnd);
    if (url.pathAndQuery[0] != '/') url.pathAndQuery.insert(0, "/");
    url.pathAndQuery = normalizedTarget(url.pathAndQuery);
    return url;
}

bool HttpUrl::SameOrigin(const HttpUrl& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
}

std::string HttpUrl::ToString() const {
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return scheme + "://" + shownHost + (portGiven ? ":" + std::to_string(port) : "") +
           pathAndQuery;
}

std::optional<HttpUrl> HttpUrl::Resolve(const std::string& location) const {
    if (startsWithScheme(location)) return Parse(location);
    if (location.rfind("//", 0) == 0) return Parse(scheme + ":" + location);
    HttpUrl resolved = *this;
    const std::size_t queryStart = pathAndQuery.find_first_of("?#");
    if (location.empty() || location[0] == '#') {
        resolved.pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find('#')) + location;
    } else if (location[0] == '?') {
        resolved.pathAndQuery = pathAndQuery.substr(0, queryStart) + location;
    } else if (location[0] == '/') {
        resolved.pathAndQuery = normalizedTarget(location);
    } else {
        std::string base = pathAndQuery.substr(0, queryStart);
        base = base.substr(0, base.rfind('/') + 1);
        resolved.pathAndQuery = normalizedTarget(base + location);
    }
    return resolved;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = lower(host);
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

std::optional<int> RefusalOf(const std::string& address) {
    const auto url = HttpUrl::Parse(address);
    if (!url) return socket_error::kBadAddress;
    if (url->scheme == "http" && !IsLoopbackHost(url->host)) return socket_error::kPlainHttpRefused;
    return std::nullopt;
}

EnvironmentProxy ReadEnvironmentProxy(const std::string& host,
                                      const std::optional<ProxyAddress>& systemAnswer,
                                      const EnvironmentReader& variable) {
    const std::string value =
        firstSet({"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}, variable);
    if (value.empty()) return {};
    const bool withoutScheme = value.find("://") == std::string::npos;
    std::string address = withoutScheme ? "http://" + value : value;
    // Credentials do not change which proxy the value names.
    const std::size_t hostStart = address.find("://") + 3;
    const std::size_t at = address.find('@', hostStart);
    const bool withCredentials = at < address.find_first_of("/?#", hostStart);
    if (withCredentials) address.erase(hostStart, at + 1 - hostStart);
    const auto own = HttpUrl::Parse(address);
    if (!own) return {};
    const auto noProxy = noProxyNames(firstSet({"no_proxy", "NO_PROXY"}, variable));
    const bool everyHost = std::find(noProxy.begin(), noProxy.end(), "*") != noProxy.end();
    if (systemAnswer) {
        // The system read the same variable, but not its "*".
        if (everyHost && lower(systemAnswer->host) == own->host && systemAnswer->port == own->port)
            return {EnvironmentProxy::Use::Direct, {}};
        return {};
    }
    // A value without a scheme that holds a login stays with the system: no login is sent on.
    const std::string name = lower(host);
    if (!withoutScheme || withCredentials || everyHost ||
        std::any_of(noProxy.begin(), noProxy.end(),
                    [&](const std::string& listed) { return covers(listed, name); }))
        return {};
    return {EnvironmentProxy::Use::Proxy, {own->host, own->port}};
}

std::string HttpResponse::Header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& header : headers)
        if (lower(header.first) == wanted) return header.second;
    return {};
}

}  // namespace platform
