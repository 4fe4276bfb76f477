#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/service.h"

namespace platform {

struct SaveFileRequest {
    std::filesystem::path initialFolder;
    std::string title;
    // A line shown above the file list; it may warn about replacing a file.
    std::string promptText;
    std::string suggestedFileName;
    // The file type names the dialog offers; "special/any" accepts every file.
    std::string filter;
};

// The modal save-file dialog. The dialog itself asks nothing about an existing file: the
// caller's prompt text warns about it.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The chosen file; nullopt when the user cancelled.
    virtual std::optional<std::filesystem::path> ShowSaveFile(const SaveFileRequest& request) = 0;
};

inline SaveFileDialog& saveFileDialog() {
    return Service<SaveFileDialog>::Get();
}
inline void setSaveFileDialog(SaveFileDialog* dialog) {
    Service<SaveFileDialog>::Set(dialog);
}

}  // namespace platform
