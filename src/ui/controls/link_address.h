#pragma once

#include <optional>
#include <string>

namespace controls {

// The address a link label may open: an http, https or mailto address as it stands, or a
// text that starts with a host name ("www.example.org", "example.org:8080/x") read as http.
// Paths ("/", "~", "."), other schemes and anything else give nullopt.
std::optional<std::string> OpenableLinkAddress(const std::string& link);

}  // namespace controls
