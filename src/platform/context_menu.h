#pragma once

#include <string>

namespace platform {

// One entry of a menu. A separator is an item whose text is "-". The name is how a chosen
// item is dispatched back to its handler.
struct MenuItem {
    std::string name;
    std::string text;
    std::string shortcut;
    bool enabled = true;
};

// What the editor needs of the pop-up menu the toolkit is about to show.
class ContextMenu {
public:
    virtual ~ContextMenu() = default;
    virtual int ItemCount() const = 0;
    virtual void Append(const MenuItem& item) = 0;
};

}  // namespace platform
