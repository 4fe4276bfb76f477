#pragma once

#include <filesystem>

namespace testing_support {

// A fresh folder tree for one test, with the program's special folders pointed into it;
// removed with everything in it when the test ends.
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path documents() const { return root_ / "documents"; }
    std::filesystem::path preferences() const { return root_ / "preferences"; }
    std::filesystem::path temporary() const { return root_ / "temporary"; }

private:
    std::filesystem::path root_;
};

}  // namespace testing_support
