#pragma once

#include "platform/save_file_dialog.h"

namespace platform_qt {

// A QFileDialog in save mode over the active window.
class QtSaveFileDialog : public platform::SaveFileDialog {
public:
    std::optional<std::filesystem::path> ShowSaveFile(
        const platform::SaveFileRequest& request) override;
};

}  // namespace platform_qt
