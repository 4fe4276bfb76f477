#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The folders the program keeps its data in. Tests point each at a fresh temporary folder
// with SetOverrides so that they never touch the real home folder.
struct FolderOverrides {
    std::optional<std::filesystem::path> documents;
    std::optional<std::filesystem::path> preferences;
    std::optional<std::filesystem::path> temporary;
    std::optional<std::filesystem::path> resources;
};

class SpecialFolders {
public:
    // $XDG_DOCUMENTS_DIR, else the XDG user-dirs entry, else ~/Documents.
    static std::filesystem::path Documents();
    // $XDG_CONFIG_HOME, else ~/.config.
    static std::filesystem::path Preferences();
    // A private folder of this process, made with mkdtemp on first use (mode 0700).
    static std::filesystem::path Temporary();
    // The folder that stands in for the Windows system folder.
    static std::filesystem::path System();
    // resources/ beside the executable; for an installed program without one,
    // share/zorvik under its prefix.
    static std::filesystem::path Resources();

    static void SetOverrides(const FolderOverrides& overrides);
    static void ClearOverrides();
};

}  // namespace platform
