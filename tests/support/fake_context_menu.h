/*
 * A context menu for tests that keeps the appended items in order in a public vector; ItemCount
 * gives its size and Texts lists their captions for comparison.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/context_menu.h"

namespace testing_support {

// A menu held as its items.
class FakeContextMenu : public platform::ContextMenu {
public:
    int ItemCount() const override { return static_cast<int>(items.size()); }
    void Append(const platform::MenuItem& item) override { items.push_back(item); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& item : items) texts.push_back(item.text);
        return texts;
    }

    std::vector<platform::MenuItem> items;
};

}  // namespace testing_support
