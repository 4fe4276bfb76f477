#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A named thing of the document (a function, a class) found by a symbol rule.
class DocumentSymbol {
public:
    DocumentSymbol(std::string name, std::int64_t offset, std::string type)
        : Name(std::move(name)), Offset(offset), Type(std::move(type)) {}

    std::string Name;
    // Characters from the start of the line, or of the document where the editor hands it out.
    std::int64_t Offset;
    std::string Type;
};

// Symbols by name, in the order first found; names compare regardless of ASCII letter case.
class SymbolDictionary {
public:
    using Entry = std::pair<std::string, std::shared_ptr<DocumentSymbol>>;

    // Stores the symbol under the name, replacing one of the same name in its place.
    void Set(const std::string& name, std::shared_ptr<DocumentSymbol> symbol) {
        for (Entry& entry : entries_) {
            if (sameName(entry.first, name)) {
                entry.second = std::move(symbol);
                return;
            }
        }
        entries_.emplace_back(name, std::move(symbol));
    }
    std::shared_ptr<DocumentSymbol> Find(std::string_view name) const {
        for (const Entry& entry : entries_)
            if (sameName(entry.first, name)) return entry.second;
        return nullptr;
    }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    static bool sameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    }

    std::vector<Entry> entries_;
};
