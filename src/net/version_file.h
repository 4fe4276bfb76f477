#pragma once

#include <string>

namespace net {

// True when offered names a newer version than running. Both must be three decimal numbers
// joined by "."; they compare field by field as numbers. Anything else is not newer.
bool IsNewerVersion(const std::string& running, const std::string& offered);

}  // namespace net
