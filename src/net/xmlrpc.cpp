/*
 * Converts between variants and XML-RPC value elements in pugixml trees, with the text helpers
 * they need. Encode writes a Pair whose left side is the type name and whose right side is the
 * value; GuessType and VariantToPair supply type names for untyped items in arrays and structs.
 * Decode reads the elements back and gives defaults for missing content instead of failing. Both
 * recurse through arrays and structs, guarded by one thread-local depth counter. All text passes
 * through RepairUtf8; SaveDocument serializes a tree, and the Base64 and ISO 8601 helpers convert
 * their forms.
 */
#include "net/xmlrpc.h"

#include <openssl/evp.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "net/number_text.h"

namespace XMLRPC {

namespace {

// Type names are ASCII; folding by hand keeps the locale out of the hot path.
constexpr char asciiLower(char c) {
    // Only a is folded in equalsNoCase, so "Int" matches "int", and "int" does not match
    // "integer", since the lengths must also agree.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// b is lower case.
bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (asciiLower(*a) != *b) return false;
    return *a == *b;
}

bool carriableInXml(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

void appendText(pugi::xml_node element, const std::string& text) {
    if (!carriableInXml(text)) throw XmlError("The text holds a character XML cannot carry.");
    // Bytes that are not valid UTF-8 are replaced before the text goes into the tree.
    element.append_child(pugi::node_pcdata).set_value(RepairUtf8(text).c_str());
}

bool whitespaceText(pugi::xml_node node) {
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* c = node.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    return true;
}

// The children of an array's data or of a struct: a lone whitespace text is none.
pugi::xml_node firstItem(pugi::xml_node node) {
    pugi::xml_node first = node.first_child();
    return whitespaceText(first) && !first.next_sibling() ? pugi::xml_node() : first;
}

bool validElementName(const std::string& name) {
    if (name.empty()) return false;
    const unsigned char first = name[0];
    // Approximates an XML name: a letter, '_' or non-ASCII byte first, then letters, digits, '_',
    // '-', '.', ':' or non-ASCII bytes.
    if (!(std::isalpha(first) || first == '_' || first >= 0x80)) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80))
            return false;
    return true;
}

// "-#.####################": no exponent, at most twenty fraction digits, no trailing zeros.
std::string formatDouble(double v) {
    if (!std::isfinite(v)) throw XmlError("XML-RPC has no form for an infinite or NaN double.");
    char buffer[512];
    // The shortest fixed form that reads back exactly; 512 bytes hold even the largest double,
    // which has about 309 integer digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 20) {
        // Rounds to 20 fraction digits and strips the zeros: 1e-25 becomes
        // "0.00000000000000000000", then "0." and then "0".
        result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 20);
        text.assign(buffer, result.ptr);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // -1e-25 rounds to "-0", which is written as "0".
    if (text == "-0") text = "0";
    return text;
}

// The child at a position, an empty node when there is none.
pugi::xml_node childAt(pugi::xml_node node, int index) {
    pugi::xml_node child = node.first_child();
    // An index past the last child gives an empty node.
    for (int i = 0; i < index && child; ++i) child = child.next_sibling();
    return child;
}

Variant decodeValueElement(pugi::xml_node value) {
    // A value element's first child is its type element, or bare text that Decode reads as a
    // string; an empty value element gives an empty string.
    return Decode(value.first_child());
}

// Nesting deeper than this is refused instead of exhausting the stack.
constexpr int kMaxDepth = 256;
// Per thread, so encodes or decodes running on other threads do not count against each other.
thread_local int depth = 0;

struct DepthGuard {
    template <class Error>
    static void enter(const char* what) {
        // The failing call undoes its own increment before throwing; the guard is built only after
        // enter returns, so each successful enter is matched by exactly one decrement.
        if (++depth > kMaxDepth) {
            --depth;
            throw Error(what);
        }
    }
    ~DepthGuard() { --depth; }
};

}  // namespace

std::string GuessType(const Variant& value) {
    if (value.Is<std::shared_ptr<Array>>()) return "array";
    if (value.Is<bool>()) return "boolean";
    if (value.Is<std::shared_ptr<Date>>()) return "dateTime.iso8601";
    if (value.Is<double>()) return "double";
    // Only 32-bit integers are guessed as "int"; types not listed get an empty name.
    if (value.Is<std::int32_t>()) return "int";
    // An object that is not a dictionary gets an empty name, which Encode then refuses as no valid
    // element name.
    if (value.Is<std::shared_ptr<Object>>()) return value.AsDictionary() ? "struct" : "";
    if (value.Is<std::string>()) return "string";
    return "";
}

std::shared_ptr<Pair> VariantToPair(const Variant& value) {
    if (auto pair = value.AsPair()) return pair;
    // A value that is already a Pair keeps its own type name.
    return std::make_shared<Pair>(Variant(GuessType(value)), value);
}

std::string ZeroPad(std::int64_t value, std::int64_t width) {
    std::string text = std::to_string(value);
    // Pads only when the text is shorter: ZeroPad(7, 2) gives "07", and ZeroPad(12345, 4) stays
    // "12345".
    if (width > static_cast<std::int64_t>(text.size()))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

pugi::xml_node Encode(const Pair& typed, pugi::xml_node parent) {
    DepthGuard::enter<XmlError>("A value is nested too deeply.");
    DepthGuard guard;
    const std::string name = typed.Left.ToString();
    if (!validElementName(name)) throw XmlError("A value has no XML-RPC type name.");
    const Variant& value = typed.Right;
    // The element keeps the type name as given, while the comparisons below ignore case; a valid
    // name that matches no known type leaves the element empty.
    pugi::xml_node element = parent.append_child(name.c_str());
    const char* type = name.c_str();
    if (equalsNoCase(type, "array")) {
        if (!value.Is<std::shared_ptr<Array>>() || !value.Get<std::shared_ptr<Array>>())
            throw ValueError("An array value holds no array.");
        pugi::xml_node data = element.append_child("data");
        for (const Variant& item : *value.Get<std::shared_ptr<Array>>())
            Encode(*VariantToPair(item), data.append_child("value"));
    } else if (equalsNoCase(type, "boolean")) {
        appendText(element, value.ToBool() ? "1" : "0");
    } else if (equalsNoCase(type, "datetime.iso8601")) {
        if (!value.Is<std::shared_ptr<Date>>() || !value.Get<std::shared_ptr<Date>>())
            throw ValueError("A date value holds no date.");
        const Date& d = *value.Get<std::shared_ptr<Date>>();
        appendText(element, ZeroPad(d.year, 4) + ZeroPad(d.month, 2) + ZeroPad(d.day, 2) + "T" +
                                ZeroPad(d.hour, 2) + ":" + ZeroPad(d.minute, 2) + ":" +
                                ZeroPad(d.second, 2));
    } else if (equalsNoCase(type, "struct")) {
        if (!value.Is<std::shared_ptr<Object>>() || !value.Get<std::shared_ptr<Object>>())
            throw ValueError("A struct value holds no dictionary.");
        auto dictionary = value.AsDictionary();
        if (!dictionary) throw ValueError("A struct value holds an object that is no dictionary.");
        for (std::size_t i = 0; i < dictionary->Count(); ++i) {
            const std::string& key = dictionary->Key(i);
            pugi::xml_node member = element.append_child("member");
            pugi::xml_node name = member.append_child("name");
            // An empty text node is not written at all, and a name without text is refused
            // when read: an empty name goes out as empty character data instead.
            if (key.empty())
                name.append_child(pugi::node_cdata);
            else
                appendText(name, key);
            Encode(*VariantToPair(dictionary->Value(key)), member.append_child("value"));
        }
    } else if (equalsNoCase(type, "double")) {
        appendText(element, formatDouble(value.ToDouble()));
    } else if (equalsNoCase(type, "int") || equalsNoCase(type, "i4")) {
        appendText(element, std::to_string(value.ToInt64()));
    } else if (equalsNoCase(type, "string") || equalsNoCase(type, "base64")) {
        // Base64 text is written as the value's text, without encoding it here.
        appendText(element, value.ToString());
    }
    return element;
}

Variant Decode(pugi::xml_node node) {
    // A missing node decodes as an empty string.
    if (!node) return std::string();
    DepthGuard::enter<ValueError>("A value is nested too deeply.");
    DepthGuard guard;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return RepairUtf8(node.value());
    const char* name = node.name();
    pugi::xml_node first = node.first_child();
    if (equalsNoCase(name, "array")) {
        // The first child of an array is taken as its data element, whatever its name.
        if (!first) throw ValueError("An array element has no data element.");
        auto array = std::make_shared<Array>();
        for (pugi::xml_node value = firstItem(first); value; value = value.next_sibling())
            array->push_back(decodeValueElement(value));
        return array;
    }
    if (equalsNoCase(name, "base64")) return first ? Base64Decode(first.value()) : std::string();
    // Only the exact text "1" is true; "true" or an empty boolean element gives false.
    if (equalsNoCase(name, "boolean")) return first && std::string_view(first.value()) == "1";
    if (equalsNoCase(name, "datetime.iso8601")) {
        // An empty or unparsable date gives the current time instead of failing.
        return std::make_shared<Date>(first ? ParseISO8601(first.value()) : Date::Now());
    }
    if (equalsNoCase(name, "struct")) {
        auto dictionary = std::make_shared<Dictionary>();
        first = firstItem(node);
        std::size_t members = 0;
        // Counts the members first so the dictionary can reserve room before filling.
        for (pugi::xml_node member = first; member; member = member.next_sibling()) ++members;
        dictionary->Reserve(members);
        for (pugi::xml_node member = first; member; member = member.next_sibling()) {
            // A member's children are taken by position, the name first and the value second,
            // whatever their element names.
            pugi::xml_node keyElement = childAt(member, 0);
            if (!keyElement) throw ValueError("A struct member has no name.");
            pugi::xml_node keyText = keyElement.first_child();
            if (!keyText) throw ValueError("A struct member's name has no text.");
            pugi::xml_node value = childAt(member, 1);
            if (!value) throw ValueError("A struct member has no value.");
            dictionary->Assign(RepairUtf8(keyText.value()), decodeValueElement(value));
        }
        return dictionary;
    }
    if (equalsNoCase(name, "double") || equalsNoCase(name, "int") || equalsNoCase(name, "i4")) {
        // An empty number element gives an integer zero; any text goes through LeadingNumber and
        // gives a double, with trailing junk ignored.
        if (!first) return std::int64_t{0};
        return net::LeadingNumber(first.value());
    }
    if (equalsNoCase(name, "string")) return first ? RepairUtf8(first.value()) : std::string();
    // An unknown type name gives an empty variant.
    return {};
}

std::string SaveDocument(const pugi::xml_document& document) {
    std::ostringstream out;
    // format_raw writes no indentation or line breaks.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    // The raw document has no line ends of its own, so each CR is one of a text.
    const std::string raw = out.str();
    std::string text;
    text.reserve(raw.size());
    for (char c : raw) {
        // XML readers turn a bare CR into LF, so each one is written as a character reference to
        // survive the round trip.
        if (c == '\r')
            text += "&#13;";
        else
            text += c;
    }
    return text;
}

std::string RepairUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            repaired += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The continuation bytes a lead byte needs, and the range of the first of them, which
        // rules out overlong forms, surrogates and values past U+10FFFF.
        int needed = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            // After F0 the first continuation must be at least 90 to rule out overlong forms, and
            // after F4 at most 8F to stay within U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t end = i + 1;
        for (int k = 0; k < needed && end < text.size(); ++k, ++end) {
            const auto next = static_cast<unsigned char>(text[end]);
            // The scan stops at the first byte out of range and does not consume it.
            if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF)) break;
        }
        if (needed > 0 && end - i == static_cast<std::size_t>(needed) + 1)
            repaired.append(text.substr(i, end - i));
        else
            repaired.append(kReplacement);
        // A bad sequence is replaced once and scanning resumes at the byte that broke it: C3 28
        // becomes U+FFFD followed by "(", and the overlong E0 80 80 gives three replacements.
        // Bytes 80-C1 and F5-FF are never leads, so each one becomes a replacement.
        i = end;
    }
    return repaired;
}

Date ParseISO8601(const std::string& text) {
    // ^(\d\d\d\d)-?(\d\d)-?(\d\d)T(\d\d):(\d\d):(\d\d)
    std::size_t i = 0;
    auto number = [&](int digits, int& out) {
        if (i + digits > text.size()) return false;
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            const char c = text[i + k];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        i += digits;
        out = v;
        return true;
    };
    auto literal = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    Date d;
    // The comma operator discards the result of literal('-'), so each dash is optional and both
    // the compact and the dashed date forms match; any text after the seconds is ignored.
    const bool matched = number(4, d.year) && (literal('-'), number(2, d.month)) &&
                         (literal('-'), number(2, d.day)) && literal('T') && number(2, d.hour) &&
                         literal(':') && number(2, d.minute) && literal(':') && number(2, d.second);
    return matched ? d : Date::Now();
}

std::string Base64Encode(const std::string& bytes) {
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // writes.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    encoded.resize(length);
    std::string lines;
    // Splits the encoding into lines of 76 characters joined by "\n": 100 bytes give 136
    // characters, sent as lines of 76 and 60.
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        if (i) lines += '\n';
        lines += encoded.substr(i, 76);
    }
    return lines;
}

std::string Base64Decode(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
    EVP_ENCODE_CTX* context = EVP_ENCODE_CTX_new();
    // Room for three bytes per four characters, plus slack for the final call.
    std::string bytes(clean.size() / 4 * 3 + 3, '\0');
    int written = 0;
    int total = 0;
    EVP_DecodeInit(context);
    if (EVP_DecodeUpdate(context, reinterpret_cast<unsigned char*>(bytes.data()), &written,
                         reinterpret_cast<const unsigned char*>(clean.data()),
                         static_cast<int>(clean.size())) >= 0) {
        total = written;
        if (EVP_DecodeFinal(context, reinterpret_cast<unsigned char*>(bytes.data()) + total,
                            &written) > 0)
            total += written;
    } else {
        // Text the decoder rejects gives an empty result.
        total = 0;
    }
    EVP_ENCODE_CTX_free(context);
    bytes.resize(total);
    return bytes;
}

}  // namespace XMLRPC
