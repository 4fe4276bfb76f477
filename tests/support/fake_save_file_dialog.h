#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/save_file_dialog.h"

namespace testing_support {

// Answers with a scripted file (nullopt: the user cancelled) and records every request;
// installs itself while it lives.
class FakeSaveFileDialog : public platform::SaveFileDialog {
public:
    FakeSaveFileDialog() { platform::setSaveFileDialog(this); }
    ~FakeSaveFileDialog() override { platform::setSaveFileDialog(nullptr); }

    std::optional<std::filesystem::path> ShowSaveFile(
        const platform::SaveFileRequest& request) override {
        requests.push_back(request);
        return answer;
    }

    std::optional<std::filesystem::path> answer;
    std::vector<platform::SaveFileRequest> requests;
};

}  // namespace testing_support
