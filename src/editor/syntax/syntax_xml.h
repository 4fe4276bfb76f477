#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// Value forms and layout shared by the syntax definition reader and writer.
namespace syntax_xml {

// A definition file the reader refuses.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Element names compare regardless of ASCII letter case.
bool NameIs(const pugi::xml_node& node, std::string_view name);
// The value of the element's first child node (text or CDATA); throws FormatError when the
// element has no child node at all.
std::string ElementText(const pugi::xml_node& node);
// True when the attribute is present (even with an empty value).
bool HasAttribute(const pugi::xml_node& node, const char* name);
// The attribute's value, empty when absent.
std::string Attribute(const pugi::xml_node& node, const char* name);

// The leading number of the text ("1.4", "2abc"); 0 when it has none.
double ParseNumber(std::string_view text);
// "#RRGGBB" or "RRGGBB" as 0xRRGGBB; a value without hexadecimal digits gives 0 (black).
std::uint32_t ParseColor(std::string_view text);
// A whole number, rounded half away from zero: how an indent is written and used.
std::int64_t IndentToInteger(double indent);
// An indent attribute's number, within the whole numbers IndentToInteger gives back unchanged.
double ParseIndent(std::string_view text);
// Six hexadecimal digits, red, green, blue.
std::string ColorToText(std::uint32_t color);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Inserts a line feed and `level` tabs before the node, and with closing set also as the
// node's last child, so that its end tag stands on a line of its own.
void IndentNode(pugi::xml_node& node, int level, bool closing);
// Appends the text to the element. An empty text is written as empty character data: an
// element without a text node refuses the file when read.
void AppendText(pugi::xml_node& element, const std::string& text);
// Appends an element holding the text (as AppendText), indented as IndentNode does.
void AppendTextElement(pugi::xml_node& parent, const char* name, const std::string& text,
                       int level);
// The serialised document with each line feed written as the platform's line end. A carriage
// return can only come from a text and is written as a character reference: a reader turns a
// raw one into a line feed.
std::string LineEndsForFile(std::string_view serialised);

}  // namespace syntax_xml
