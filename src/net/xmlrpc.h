#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/xmlrpc_value.h"

// Conversion between typed values and XML-RPC value elements.
namespace XMLRPC {

// A document that cannot be written: an empty type name or text XML cannot carry.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the typed value as a new last child of parent (a "value" element) and returns it.
// Throws XmlError for what XML cannot hold and ValueError for a missing date, dictionary or
// array or a struct that is not a dictionary.
pugi::xml_node Encode(const Pair& value, pugi::xml_node parent);
// Reads the type element of a "value" element (an empty node when the value has no child).
// Bare text decodes as a string. Throws ValueError for a malformed array or struct.
Variant Decode(pugi::xml_node node);
// The XML-RPC type name of the value, or empty.
std::string GuessType(const Variant& value);
// The value's own pair when it is one, else a new pair typed by GuessType.
std::shared_ptr<Pair> VariantToPair(const Variant& value);
// Reads the XML-RPC date form; the current date and time when the text does not match.
Date ParseISO8601(const std::string& text);
// The decimal text of the value padded on the left with "0" up to the width; never cut.
std::string ZeroPad(std::int64_t value, std::int64_t width);

// The document as the request writer sends it: raw UTF-8 with each CR written as "&#13;",
// since every reader turns a raw CR into LF.
std::string SaveDocument(const pugi::xml_document& document);
// The text with each ill-formed UTF-8 sequence (each maximal part of one) replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);
// Whitespace-only text is kept where it is the only child (a string of blanks), and dropped
// between elements, where the positional walk expects none.
inline constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Base64 of bytes, broken into lines of 76 characters by LF.
std::string Base64Encode(const std::string& bytes);
// Bytes of Base64 text; line breaks and blanks are skipped, invalid text gives what decoded
// before it.
std::string Base64Decode(const std::string& text);

}  // namespace XMLRPC
