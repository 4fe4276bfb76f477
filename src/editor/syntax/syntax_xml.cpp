/*
 * Shared pieces of the syntax definition reader and writer, built on pugixml. They parse values
 * leniently, falling back to 0, and give access to element text and attributes. For writing, they
 * lay out elements with a line feed and tabs before each one, and set the line ends for the
 * platform once the document is serialised.
 */
#include "editor/syntax/syntax_xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace syntax_xml {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; other bytes, including those of UTF-8 sequences, must
        // match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool NameIs(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && EqualsIgnoringCase(node.name(), name);
}

std::string ElementText(const pugi::xml_node& node) {
    pugi::xml_node first = node.first_child();
    // An empty CDATA child, as AppendText writes for an empty text, counts as text and gives "".
    if (!first) throw FormatError(std::string("Element \"") + node.name() + "\" has no text");
    return first.value();
}

bool HasAttribute(const pugi::xml_node& node, const char* name) {
    return static_cast<bool>(node.attribute(name));
}

std::string Attribute(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

double ParseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'. The fixed format
    // stops at an exponent, so "1e5" gives 1.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                  std::chars_format::fixed);
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

std::uint32_t ParseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::uint64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // No digits, or more digits than 64 bits hold, give 0; "#1FF0000" keeps its low 24 bits,
    // 0xFF0000.
    if (result.ec != std::errc()) return 0;
    return static_cast<std::uint32_t>(value & 0xFFFFFF);
}

namespace {
// Past 2^53 a double holds no more whole numbers one by one, and past 2^63 none converts.
constexpr double kLargestIndent = 9007199254740992.0;
}  // namespace

std::int64_t IndentToInteger(double indent) {
    // Clamping to ±2^53 first keeps llround in range. It rounds halves away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    if (!std::isfinite(indent)) return 0;
    return static_cast<std::int64_t>(
        std::llround(std::clamp(indent, -kLargestIndent, kLargestIndent)));
}

double ParseIndent(std::string_view text) {
    // Clamped with IndentToInteger's bound, so converting the value later loses nothing to
    // clamping.
    return std::clamp(ParseNumber(text), -kLargestIndent, kLargestIndent);
}

std::string LineEndsForFile(std::string_view serialised) {
    const std::string_view lineEnd = platform::EndOfLine;
    std::string text;
    // A carriage return grows to five characters here, so the reservation is only a starting size.
    text.reserve(serialised.size());
    for (char c : serialised) {
        if (c == '\r')
            text += "&#13;";
        else if (c == '\n')
            text += lineEnd;
        else
            text += c;
    }
    return text;
}

std::string ColorToText(std::uint32_t color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", color & 0xFFFFFF);
    return buffer;
}

void IndentNode(pugi::xml_node& node, int level, bool closing) {
    std::string layout(1, '\n');
    // A negative level gives a line feed with no tabs. The node must already have a parent to
    // insert before.
    layout.append(static_cast<std::size_t>(level < 0 ? 0 : level), '\t');
    pugi::xml_node parent = node.parent();
    parent.insert_child_before(pugi::node_pcdata, node).set_value(layout.c_str());
    if (closing) node.append_child(pugi::node_pcdata).set_value(layout.c_str());
}

void AppendText(pugi::xml_node& element, const std::string& text) {
    // An empty CDATA node keeps the element from being childless, which ElementText would refuse.
    if (text.empty())
        element.append_child(pugi::node_cdata);
    else
        element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void AppendTextElement(pugi::xml_node& parent, const char* name, const std::string& text,
                       int level) {
    pugi::xml_node element = parent.append_child(name);
    AppendText(element, text);
    IndentNode(element, level, false);
}

}  // namespace syntax_xml
