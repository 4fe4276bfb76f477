/*
 * Converts a loosely typed value to an integer, a Boolean, a double or a text, and compares two
 * values. Nil, and any kind a conversion has no case for, falls to the default case: zero, false
 * or the empty text.
 */
#include "editor/model/message_value.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

std::int64_t MessageValue::ToInteger() const {
    switch (kind_) {
        case Kind::Integer:
        case Kind::Boolean:
            return integer_;
        case Kind::Double:
            // The cast truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
            return static_cast<std::int64_t>(double_);
        case Kind::Text: {
            std::int64_t value = 0;
            // from_chars takes only a leading run of digits and leaves value at 0 when none is
            // found or the number overflows: "12abc" reads as 12, while " 12" and "+5" read as 0.
            std::from_chars(text_.data(), text_.data() + text_.size(), value);
            return value;
        }
        default:
            return 0;
    }
}

bool MessageValue::ToBoolean() const {
    switch (kind_) {
        case Kind::Integer:
        case Kind::Boolean:
            return integer_ != 0;
        case Kind::Double:
            return double_ != 0.0;
        case Kind::Text:
            // Only these two spellings are true, so "TRUE" and "1" read as false.
            return text_ == "True" || text_ == "true";
        case Kind::Object:
            return true;
        default:
            return false;
    }
}

double MessageValue::ToDouble() const {
    switch (kind_) {
        case Kind::Integer:
        case Kind::Boolean:
            return static_cast<double>(integer_);
        case Kind::Double:
            return double_;
        case Kind::Text:
            // strtod skips leading white space and parses the longest number prefix, giving 0.0
            // when there is none.
            return std::strtod(text_.c_str(), nullptr);
        default:
            return 0.0;
    }
}

std::string MessageValue::ToText() const {
    switch (kind_) {
        case Kind::Integer:
            return std::to_string(integer_);
        case Kind::Boolean:
            // These spellings are the ones ToBoolean reads back as true and false.
            return integer_ ? "True" : "False";
        case Kind::Double: {
            std::ostringstream out;
            // The stream's default precision gives six significant digits, so 0.1234567 becomes
            // "0.123457".
            out << double_;
            return out.str();
        }
        case Kind::Text:
            return text_;
        case Kind::Object: {
            std::ostringstream out;
            out << "<object " << identity_ << ">";
            return out.str();
        }
        default:
            return {};
    }
}

bool MessageValue::operator==(const MessageValue& other) const {
    const bool numeric = kind_ == Kind::Integer || kind_ == Kind::Double;
    const bool otherNumeric = other.kind_ == Kind::Integer || other.kind_ == Kind::Double;
    if (numeric && otherNumeric) {
        if (kind_ == Kind::Integer && other.kind_ == Kind::Integer)
            return integer_ == other.integer_;
        // Two integers compare exactly, so large values that a double would round stay distinct; a
        // mixed pair compares as doubles, so 3 equals 3.0.
        return ToDouble() == other.ToDouble();
    }
    // Boolean is not numeric here, so true does not equal the integer 1.
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Nil:
            return true;
        case Kind::Boolean:
            return integer_ == other.integer_;
        case Kind::Text:
            return text_ == other.text_;
        case Kind::Object:
            return identity_ == other.identity_;
        default:
            return false;
    }
}
