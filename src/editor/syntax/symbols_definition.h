#pragma once

#include <string>

namespace pugi {
class xml_node;
}

// One symbol rule: its expression's whole match, trimmed, is the symbol's name.
class SymbolsDefinition {
public:
    virtual ~SymbolsDefinition() = default;

    const std::string& Type() const { return mType; }
    void SetType(std::string type) { mType = std::move(type); }
    const std::string& EntryRegex() const { return mRegex; }
    void SetEntryRegex(std::string regex) { mRegex = std::move(regex); }

    // Appends a "symbol" element for this rule to the parent.
    virtual void appendToXMLNode(pugi::xml_node& parent, int level) const;
    // Fills the rule from a "symbol" element; throws when an element has no text.
    virtual void loadFromXmlNode(const pugi::xml_node& node);

private:
    std::string mType;
    std::string mRegex;
};
