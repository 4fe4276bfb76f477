#pragma once

#include <string>
#include <string_view>

namespace modExtra {

// The text with every line end (CR LF, CR or LF) written as CR LF, as the clipboard gets it.
std::string WithCrLf(std::string_view text);

}  // namespace modExtra
