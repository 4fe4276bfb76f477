#pragma once

#include <string>

// Base addresses of the outside services, without a trailing "/". Each can be pointed
// elsewhere through its environment variable, which is how tests reach a local server.
namespace net {

// The maker's web site (version file, download page): ZORVIK_SITE_URL.
std::string SiteUrl();
// The analytics service: ZORVIK_ANALYTICS_URL.
std::string AnalyticsUrl();
// The online snippet service: ZORVIK_SNIPPET_SERVICE_URL.
std::string SnippetServiceUrl();

}  // namespace net
