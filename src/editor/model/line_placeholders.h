/*
 * Holds a line's placeholders in a lazily allocated vector. mList stays null until the first
 * push_back or assign, and clear() and an empty-range assign drop it. The reading members treat a
 * null list as an empty one.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "editor/model/text_placeholder.h"

// A line's placeholders in text order, read like a vector. Most lines have none, so the list
// is made on the first one and an empty line keeps a single null pointer.
class LinePlaceholders {
public:
    using List = std::vector<std::shared_ptr<TextPlaceholder>>;

    LinePlaceholders() = default;
    LinePlaceholders(std::initializer_list<std::shared_ptr<TextPlaceholder>> items) {
        *this = items;
    }
    LinePlaceholders& operator=(std::initializer_list<std::shared_ptr<TextPlaceholder>> items) {
        assign(items.begin(), items.end());
        return *this;
    }

    // True both with no list and with an allocated empty one, such as assign(0, p) leaves.
    bool empty() const { return !mList || mList->empty(); }
    std::size_t size() const { return mList ? mList->size() : 0; }
    void clear() { mList.reset(); }
    void push_back(std::shared_ptr<TextPlaceholder> placeholder) {
        list().push_back(std::move(placeholder));
    }
    void assign(std::size_t count, const std::shared_ptr<TextPlaceholder>& placeholder) {
        list().assign(count, placeholder);
    }
    template <typename Iterator>
    void assign(Iterator first, Iterator last) {
        // An empty range frees the list instead of keeping an empty allocation.
        if (first == last)
            clear();
        else
            list().assign(first, last);
    }
    // Needs index below size(), which also means the list exists.
    const std::shared_ptr<TextPlaceholder>& operator[](std::size_t index) const {
        return (*mList)[index];
    }
    // Without a list, both iterators come from one static empty vector, so begin() == end() and a
    // loop runs zero times.
    List::const_iterator begin() const { return mList ? mList->cbegin() : none().cbegin(); }
    List::const_iterator end() const { return mList ? mList->cend() : none().cend(); }

private:
    static const List& none() {
        static const List empty;
        return empty;
    }
    // Allocates on the first write; push_back and both assigns with elements come through here.
    List& list() {
        if (!mList) mList = std::make_unique<List>();
        return *mList;
    }

    std::unique_ptr<List> mList;
};
