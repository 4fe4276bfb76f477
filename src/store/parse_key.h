#pragma once

#include <string>

namespace modExtra {

// The text between the first "<key>" and the first "</key>" of the text, tags matched without
// regard to letter case; empty when the closing tag is missing or comes before the end of the
// opening one. Without an opening tag the text runs from the opening tag's length on.
std::string ParseKey(const std::string& key, const std::string& text);

}  // namespace modExtra
