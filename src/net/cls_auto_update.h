#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"

namespace net {

// What the update check asks of the windows; filled at start-up by the windows that provide
// it. A missing entry does nothing.
struct UpdateHooks {
    // Opens a web address in the system's browser.
    std::function<void(const std::string& url)> OpenUrl;
    // Shows the update-notes window modally and returns when it has closed.
    std::function<void()> ShowUpdateNotes;
};
UpdateHooks& updateHooks();

}  // namespace net

// One update check: fetches the maker's version file without blocking the main thread and,
// when it names a newer version, offers to update.
class clsAutoUpdate : public std::enable_shared_from_this<clsAutoUpdate> {
public:
    // Time without data after which the version file counts as not there.
    static constexpr int kTimeoutMs = 8000;
    // Longest a check may wait for the version file, however the site sends it.
    static constexpr int kDeadlineMs = 30000;
    static inline int deadlineMs = kDeadlineMs;
    static constexpr std::int64_t kMaxVersionFileBytes = 64 * 1024;
    static constexpr std::int64_t kMaxDownloadBytes = 200 * 1024 * 1024;
    static constexpr int kDownloadDeadlineMs = 30 * 60 * 1000;

    // Starts the check and returns at once; finished runs when the exchange with the user is
    // over. reportUpToDate shows the "latest version" message when nothing is newer.
    void CheckVersion(bool reportUpToDate, std::function<void()> finished = {});
    // Makes a later request for a check share this one while it waits for the version file:
    // the result is reported when either asked for it, and both hear of the end.
    void Join(bool reportUpToDate, std::function<void()> finished);
    // True once the version file (or its failure) has arrived.
    bool Answered() const { return answered_; }
    // Downloads UpdateURL into the file (https on the maker's site only, at most 200 MiB);
    // the file is never run.
    void Update(const std::filesystem::path& file);

    // The path of the version file for a stage code.
    static std::string VersionFilePath(int stageCode);
    static std::string DownloadPageUrl();

    std::string AppVersion;
    std::string UpdateURL;
    std::string UpdateVersion;

private:
    void versionFileArrived(const std::string& body);

    bool reportUpToDate_ = false;
    bool answered_ = false;
    std::function<void()> finished_;
    std::shared_ptr<platform::HttpCall> request_;
};

namespace net {

// Starts a check, or joins the one waiting for the version file; false when it joined.
bool StartUpdateCheck(bool reportUpToDate, std::function<void()> finished = {});
bool UpdateCheckRunning();

}  // namespace net

namespace modExtra {

// The start-up check: runs only with silentUpdate on, and says nothing when up to date.
void CheckForUpdates();

}  // namespace modExtra
