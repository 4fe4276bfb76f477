/*
 * Keeps the version data the program reports in a function-local static, filled from BuildVersion
 * on first use and overwritten by SetCurrentAppVersion, and formats it for display; file versions
 * and the owner come from the platform layer.
 */
#include "store/debug_tools.h"

#include <exception>

#include "platform/system.h"

namespace DebugTools {

namespace {

AppVersionData& current() {
    static AppVersionData data = BuildVersion();
    return data;
}

// Any other code, kStageFinal included, gets no suffix.
const char* stageSuffix(int stageCode) {
    switch (stageCode) {
        case kStageDevelopment:
            return " (Development Build)";
        case kStageAlpha:
            return " (Alpha Build)";
        case kStageBeta:
            return " (Beta Build)";
        default:
            return "";
    }
}

}  // namespace

AppVersionData BuildVersion() {
    return {2021, 5, 135, 433, kStageFinal, "2021.5"};
}

const AppVersionData& CurrentAppVersion() {
    return current();
}

void SetCurrentAppVersion(const AppVersionData& data) {
    current() = data;
}

std::string GetAppVersion() {
    const AppVersionData& v = current();
    // fixLevel is not shown: the build's data gives "2021.5.433".
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.nonRelease) + stageSuffix(v.stageCode);
}

std::string GetFileVersion(bool system, const std::filesystem::path* file) {
    if (system) return platform::system().SystemLibraryVersion();
    // With system false, a null file gives an empty text.
    if (!file) return {};
    return platform::system().FileProductVersion(*file);
}

std::optional<std::string> GetPCUsername() {
    // Any std::exception from the platform call becomes nullopt.
    try {
        return platform::system().RegisteredOwner();
    } catch (const std::exception&) {
        // The owner is optional data: any failure to read it means "unknown".
        return std::nullopt;
    }
}

}  // namespace DebugTools
