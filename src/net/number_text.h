#pragma once

#include <string_view>

namespace net {

// The decimal number at the start of the text (sign, digits, fraction, exponent); 0 when the
// text does not begin with one.
double LeadingNumber(std::string_view text);

}  // namespace net
