#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mainwindow {

// What a drop on the main window brings: text, or the text files it names, or nothing usable.
struct DropPlan {
    std::optional<std::string> text;
    std::vector<std::string> files;
    bool Accepted() const { return text.has_value() || !files.empty(); }
};

// A drag that holds text uses the text and ignores its files; otherwise every local file of the
// text type, in the drag's order.
DropPlan PlanDrop(const std::optional<std::string>& text,
                  const std::vector<std::string>& localFiles);

}  // namespace mainwindow
