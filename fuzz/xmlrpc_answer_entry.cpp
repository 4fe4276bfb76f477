// An XML-RPC answer: whatever value the reader takes from it, written as the client writes
// values and read again, is the same value.

#include <charconv>
#include <pugixml.hpp>

#include "fuzz_entries.h"
#include "net/xmlrpc.h"
#include "net/xmlrpc_client.h"

namespace fuzzing {

namespace {

using namespace XMLRPC;

// The value with its type, in a form two values can be compared by.
std::string describe(const Variant& value) {
    if (value.IsNil()) return "nil";
    if (value.Is<std::int32_t>()) return "int " + std::to_string(value.Get<std::int32_t>());
    if (value.Is<std::int64_t>()) return "int " + std::to_string(value.Get<std::int64_t>());
    if (value.Is<bool>()) return value.Get<bool>() ? "true" : "false";
    if (value.Is<float>() || value.Is<double>()) {
        // The writer gives at most twenty fraction digits, and what rounds to -0 as 0.
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, value.ToDouble() + 0.0,
                                       std::chars_format::fixed, 20);
        std::string shown(text, end.ptr);
        if (shown.find_first_not_of("-0.") == std::string::npos) shown = "0";
        return "double " + shown;
    }
    // A base64 value reads as bytes and is written back as text, so bytes that are no UTF-8
    // compare as the text the writer sends.
    if (value.Is<std::string>())
        return "string '" + Escaped(RepairUtf8(value.Get<std::string>())) + "'";
    if (value.Is<std::shared_ptr<Date>>()) {
        const Date& d = *value.Get<std::shared_ptr<Date>>();
        return "date " + ZeroPad(d.year, 4) + ZeroPad(d.month, 2) + ZeroPad(d.day, 2) + "T" +
               ZeroPad(d.hour, 2) + ":" + ZeroPad(d.minute, 2) + ":" + ZeroPad(d.second, 2);
    }
    if (value.Is<std::shared_ptr<Array>>()) {
        std::string text = "[";
        for (const Variant& item : *value.Get<std::shared_ptr<Array>>())
            text += describe(item) + ", ";
        return text + "]";
    }
    if (auto dictionary = value.AsDictionary()) {
        std::string text = "{";
        for (std::size_t i = 0; i < dictionary->Count(); ++i)
            text += "'" + Escaped(dictionary->Key(i)) +
                    "': " + describe(dictionary->Value(dictionary->Key(i))) + ", ";
        return text + "}";
    }
    return "object";
}

}  // namespace

void XmlRpcAnswer(const std::uint8_t* data, std::size_t size) {
    Client client;
    const Variant value =
        client.ProcessResponse(std::string(reinterpret_cast<const char*>(data), size));
    if (value.IsNil()) return;

    pugi::xml_document document;
    pugi::xml_node slot = document.append_child("methodResponse")
                              .append_child("params")
                              .append_child("param")
                              .append_child("value");
    try {
        Encode(*VariantToPair(value), slot);
    } catch (const XmlError&) {
        return;  // text XML cannot carry is refused, not written
    } catch (const ValueError&) {
        return;
    }
    const std::string answer = SaveDocument(document);

    Client again;
    const Variant reread = again.ProcessResponse(answer);
    const std::string before = describe(value);
    const std::string after = describe(reread);
    if (after != before)
        Fail("a value written and read again changes: " + before + "\nbecame " + after +
             "\nwritten as " + Escaped(answer));
}

}  // namespace fuzzing
