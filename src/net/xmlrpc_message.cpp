/*
 * Collects the typed parameters of one call and writes them as a methodCall document. Each
 * AddParam_ method stores a Pair of type name and value in params_, in call order, and AddParam
 * picks the method from GuessType. Serialize encodes each pair under params, param and value with
 * Encode, then returns the text that SaveDocument gives.
 */
#include "net/xmlrpc_message.h"

#include <pugixml.hpp>

#include "net/xmlrpc.h"

namespace XMLRPC {

void Message::add(const char* type, Variant value) {
    // The type name becomes the pair's Left, held as text.
    params_.emplace_back(Variant(type), std::move(value));
}

void Message::AddParam(const Variant& value) {
    const std::string type = GuessType(value);
    if (type == "array") {
        AddParam_Array(value.Get<std::shared_ptr<Array>>());
    } else if (type == "boolean") {
        AddParam_Boolean(value.ToBool());
    } else if (type == "dateTime.iso8601") {
        AddParam_Date(value.Get<std::shared_ptr<Date>>());
    } else if (type == "double") {
        AddParam_Double(value.ToDouble());
    } else if (type == "int") {
        AddParam_Integer(value.ToInt64());
    } else if (type == "struct") {
        AddParam_Dictionary(value.AsDictionary());
    } else if (type == "string") {
        // A type name that none of these branches lists adds nothing.
        AddParam_String(value.ToString());
    }
}

void Message::AddParam_Array(std::shared_ptr<Array> value) {
    add("array", std::move(value));
}

void Message::AddParam_Binary(const std::string& bytes) {
    add("base64", Base64Encode(bytes));
}

void Message::AddParam_Boolean(bool value) {
    add("boolean", value);
}

void Message::AddParam_Date(std::shared_ptr<Date> value) {
    add("dateTime.iso8601", std::move(value));
}

void Message::AddParam_Dictionary(std::shared_ptr<Dictionary> value) {
    // The dictionary is stored as the Object alternative, where AsDictionary finds it again.
    add("struct", std::shared_ptr<Object>(std::move(value)));
}

void Message::AddParam_Double(double value) {
    add("double", value);
}

void Message::AddParam_Integer(std::int64_t value) {
    add("int", value);
}

void Message::AddParam_String(const std::string& value) {
    add("string", value);
}

std::string Message::Serialize() const {
    try {
        pugi::xml_document document;
        pugi::xml_node call = document.append_child("methodCall");
        pugi::xml_node name = call.append_child("methodName");
        // The methodName element is always written; an empty name leaves it without text.
        if (!MethodName.empty()) {
            // Control characters other than tab, LF and CR cannot appear in XML 1.0 text, so a
            // name holding one gives an empty result.
            for (unsigned char c : MethodName)
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    throw XmlError("The method name holds a character XML cannot carry.");
            name.append_child(pugi::node_pcdata).set_value(RepairUtf8(MethodName).c_str());
        }
        pugi::xml_node params = call.append_child("params");
        for (const Pair& param : params_)
            Encode(param, params.append_child("param").append_child("value"));
        return SaveDocument(document);
    } catch (const XmlError&) {
        return {};
    }
}

}  // namespace XMLRPC
