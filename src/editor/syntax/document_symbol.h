#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/text_segment.h"

class CellPool;

// A named thing of the document (a function, a class) found by a symbol rule.
class DocumentSymbol {
public:
    DocumentSymbol(std::string name, std::int64_t offset, SegmentId type)
        : Name(std::move(name)), Offset(offset), Type(type) {}

    std::string Name;
    // Characters from the start of the line, or of the document where the editor hands it out.
    std::int64_t Offset;
    // One of the few kinds a definition names, as a small key: a text has many symbols.
    SegmentId Type;
};

// Symbols by name (the symbol's own Name), in the order first found; names compare regardless
// of ASCII letter case, and a later symbol of the same name replaces the earlier in its place.
// The symbols are held by value and nearly every line that has symbols has one, which lives in
// the object itself: a line's symbols cost one allocation, made beside their count.
class SymbolDictionary {
public:
    // A new, empty dictionary in a cell of SymbolDictionaryPool: a whole text's lines with
    // symbols take their dictionaries from a few large blocks.
    static std::shared_ptr<SymbolDictionary> Make();

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DocumentSymbol;
        using difference_type = std::ptrdiff_t;
        using pointer = const DocumentSymbol*;
        using reference = const DocumentSymbol&;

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

    // Stores the symbol under its name, replacing one of the same name in its place.
    void Set(DocumentSymbol symbol) {
        for (std::size_t i = 0; i < Count(); ++i) {
            DocumentSymbol& entry = at(i);
            if (sameName(entry.Name, symbol.Name)) {
                entry = std::move(symbol);
                return;
            }
        }
        if (!mHasFirst) {
            mFirst = std::move(symbol);
            mHasFirst = true;
            return;
        }
        if (!mRest) mRest = std::make_unique<std::vector<DocumentSymbol>>();
        mRest->push_back(std::move(symbol));
    }
    const DocumentSymbol* Find(std::string_view name) const {
        for (const DocumentSymbol& symbol : *this)
            if (sameName(symbol.Name, name)) return &symbol;
        return nullptr;
    }
    std::size_t Count() const { return mHasFirst ? 1 + (mRest ? mRest->size() : 0) : 0; }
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
    const DocumentSymbol& at(std::size_t index) const {
        return index == 0 ? mFirst : (*mRest)[index - 1];
    }
    DocumentSymbol& at(std::size_t index) { return index == 0 ? mFirst : (*mRest)[index - 1]; }

    DocumentSymbol mFirst{{}, 0, {}};
    std::unique_ptr<std::vector<DocumentSymbol>> mRest;
    bool mHasFirst = false;
};

// The cells the dictionaries of lines are made in.
CellPool& SymbolDictionaryPool();
