/*
 * Decides what a drop on the main window should load. Text wins over files, and of the files only
 * those FileTypes1 accepts as text are kept.
 */
#include "ui/mainwindow/drop_plan.h"

#include "store/file_types.h"

namespace mainwindow {

DropPlan PlanDrop(const std::optional<std::string>& text,
                  const std::vector<std::string>& localFiles) {
    DropPlan plan;
    if (text) {
        plan.text = text;
        return plan;
    }
    for (const std::string& file : localFiles)
        if (FileTypes1::IsTextFile(file)) plan.files.push_back(file);
    return plan;
}

}  // namespace mainwindow
