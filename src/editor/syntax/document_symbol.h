#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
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
// Nearly every line that has symbols has one: the first entry lives in the object itself, so
// such a line costs one allocation less.
class SymbolDictionary {
public:
    using Entry = std::pair<std::string, std::shared_ptr<DocumentSymbol>>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator(const SymbolDictionary* owner, std::size_t index)
            : mOwner(owner), mIndex(index) {}
        reference operator*() const { return mOwner->at(mIndex); }
        pointer operator->() const { return &mOwner->at(mIndex); }
        const_iterator& operator++() {
            ++mIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++mIndex;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mIndex == other.mIndex; }

    private:
        const SymbolDictionary* mOwner;
        std::size_t mIndex;
    };

    // Stores the symbol under the name, replacing one of the same name in its place.
    void Set(const std::string& name, std::shared_ptr<DocumentSymbol> symbol) {
        for (std::size_t i = 0; i < Count(); ++i) {
            Entry& entry = at(i);
            if (sameName(entry.first, name)) {
                entry.second = std::move(symbol);
                return;
            }
        }
        if (!mHasFirst) {
            mFirst = Entry(name, std::move(symbol));
            mHasFirst = true;
        } else {
            mRest.emplace_back(name, std::move(symbol));
        }
    }
    std::shared_ptr<DocumentSymbol> Find(std::string_view name) const {
        for (const Entry& entry : *this)
            if (sameName(entry.first, name)) return entry.second;
        return nullptr;
    }
    std::size_t Count() const { return mHasFirst ? 1 + mRest.size() : 0; }
    bool Empty() const { return !mHasFirst; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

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
    const Entry& at(std::size_t index) const { return index == 0 ? mFirst : mRest[index - 1]; }
    Entry& at(std::size_t index) { return index == 0 ? mFirst : mRest[index - 1]; }

    Entry mFirst;
    std::vector<Entry> mRest;
    bool mHasFirst = false;
};
