#pragma once

#include <string>

namespace net {

// The text between the first opening tag of that name and the first closing tag after it;
// empty when either is missing.
std::string ParseKey(const std::string& tag, const std::string& text);
// True when offered names a newer version than running. Both must be three decimal numbers
// joined by "."; they compare field by field as numbers. Anything else is not newer.
bool IsNewerVersion(const std::string& running, const std::string& offered);

}  // namespace net
