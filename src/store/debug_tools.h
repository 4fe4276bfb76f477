#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace DebugTools {

// Stage codes of the version data.
inline constexpr int kStageDevelopment = 0;
inline constexpr int kStageAlpha = 1;
inline constexpr int kStageBeta = 2;
inline constexpr int kStageFinal = 3;

struct AppVersionData {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t fixLevel = 0;
    std::int64_t nonRelease = 0;
    int stageCode = kStageFinal;
    std::string shortVersion;
};

// The version data of this build: 2021.5.135, non-release 433, final, "2021.5".
AppVersionData BuildVersion();
// The version data the program reports: this build's unless replaced (tests replace it).
const AppVersionData& CurrentAppVersion();
void SetCurrentAppVersion(const AppVersionData& data);

// The version shown to the user: major.minor.non-release and the stage's suffix.
std::string GetAppVersion();
// The product version of a file, or with system set of the operating system's own
// library (file is then ignored); empty when there is none.
std::string GetFileVersion(bool system, const std::filesystem::path* file);
// The computer's registered owner; nullopt when it cannot be read.
std::optional<std::string> GetPCUsername();

}  // namespace DebugTools
