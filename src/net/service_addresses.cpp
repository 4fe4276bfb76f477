/*
 * Gives each outside service's base address from its environment variable or a built-in default,
 * with trailing slashes removed so callers can append paths that start with "/".
 */
#include "net/service_addresses.h"

#include <cstdlib>

namespace net {

namespace {

std::string fromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    std::string address = value && *value ? value : fallback;
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

std::string SiteUrl() {
    return fromEnvironment("ZORVIK_SITE_URL", "https://www.zorvik.com");
}

std::string AnalyticsUrl() {
    return fromEnvironment("ZORVIK_ANALYTICS_URL", "https://www.google-analytics.com");
}

std::string SnippetServiceUrl() {
    return fromEnvironment("ZORVIK_SNIPPET_SERVICE_URL", "https://snipplr.com");
}

}  // namespace net
