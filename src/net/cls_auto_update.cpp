/*
 * Runs the update check. It fetches a version file from the site, compares its version key with
 * the running app's version, and offers to update, cancel or show notes. StartUpdateCheck keeps at
 * most one unanswered check at a time and folds later requests into it through Join; it also
 * counts checks in flight for UpdateCheckRunning. A clsAutoUpdate stays alive through the shared
 * pointer captured in its HTTP callbacks. OpenUrl and ShowUpdateNotes are hooks set from outside,
 * and an unset hook is skipped.
 */
#include "net/cls_auto_update.h"

#include <fstream>

#include "net/service_addresses.h"
#include "net/version_file.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/debug_tools.h"
#include "store/mod_setari.h"
#include "store/parse_key.h"

namespace net {

UpdateHooks& updateHooks() {
    static UpdateHooks hooks;
    return hooks;
}

namespace {

// The number of started checks whose finished callback hasn't run yet.
int running = 0;
// Held weakly, so a check that has finished and is held by nothing else is freed, and lock() then
// returns empty.
std::weak_ptr<clsAutoUpdate> latest;

}  // namespace

bool StartUpdateCheck(bool reportUpToDate, std::function<void()> finished) {
    // Once a check has answered, a new request starts a fresh check instead of joining it.
    if (auto waiting = latest.lock(); waiting && !waiting->Answered()) {
        waiting->Join(reportUpToDate, std::move(finished));
        return false;
    }
    // The count goes up before CheckVersion. If CheckVersion throws, the catch restores it and
    // rethrows, so UpdateCheckRunning doesn't stay true.
    ++running;
    auto check = std::make_shared<clsAutoUpdate>();
    latest = check;
    try {
        check->CheckVersion(reportUpToDate, [finished = std::move(finished)] {
            --running;
            if (finished) finished();
        });
    } catch (...) {
        --running;
        throw;
    }
    return true;
}

bool UpdateCheckRunning() {
    return running > 0;
}

}  // namespace net

namespace modExtra {

void CheckForUpdates() {
    // The silent check runs only when the silentUpdate setting is on, and it never reports that
    // the app is up to date.
    if (!modSetari::Setari.silentUpdate) return;
    net::StartUpdateCheck(false);
}

}  // namespace modExtra

std::string clsAutoUpdate::VersionFilePath(int stageCode) {
    // The final stage reads one file, and every other stage reads the beta file.
    return stageCode == DebugTools::kStageFinal ? "/updates/updwin.txt"
                                                : "/updates/updatesv2-beta.txt";
}

std::string clsAutoUpdate::DownloadPageUrl() {
    return net::SiteUrl() +
           "/download.aspx?utm_source=Update%2BWindow&utm_medium=Update%2BButton"
           "&utm_campaign=Zorvik";
}

void clsAutoUpdate::CheckVersion(bool reportUpToDate, std::function<void()> finished) {
    reportUpToDate_ = reportUpToDate;
    finished_ = std::move(finished);
    const auto& version = DebugTools::CurrentAppVersion();
    // For example, major 3, minor 2 and nonRelease 1 give "3.2.1".
    AppVersion = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                 std::to_string(version.nonRelease);

    platform::HttpRequest request;
    request.method = "GET";
    request.url = net::SiteUrl() + VersionFilePath(version.stageCode);
    request.timeoutMs = kTimeoutMs;
    request.deadlineMs = deadlineMs;
    request.maxBodyBytes = kMaxVersionFileBytes;
    // The request keeps this check alive until it has answered.
    auto self = shared_from_this();
    platform::HttpEvents events;
    events.pageReceived = [self](const platform::HttpResponse& page) {
        // A status other than 200 is treated like a network error: an empty body.
        self->versionFileArrived(page.status == 200 ? page.body : std::string());
    };
    events.error = [self](int, const std::string&) { self->versionFileArrived({}); };
    request_ = platform::http().Start(request, std::move(events));
}

void clsAutoUpdate::Join(bool reportUpToDate, std::function<void()> finished) {
    // The flags are ORed, so if any joined caller asked for the up-to-date message, it is shown.
    reportUpToDate_ = reportUpToDate_ || reportUpToDate;
    if (!finished) return;
    // Each Join wraps the callback again: callbacks run in the order they were joined, the first
    // request's first.
    finished_ = [first = std::move(finished_), then = std::move(finished)] {
        if (first) first();
        then();
    };
}

void clsAutoUpdate::versionFileArrived(const std::string& body) {
    // The check is marked answered before any dialog opens.
    answered_ = true;
    request_.reset();
    // The check is over whatever happens below, a quit request included.
    struct Finish {
        std::function<void()> finished;
        ~Finish() {
            if (finished) finished();
        }
    } finish{std::move(finished_)};

    UpdateVersion = modExtra::ParseKey("version", body);
    if (!net::IsNewerVersion(AppVersion, UpdateVersion)) {
        // The message appears only when some caller asked to be told.
        if (reportUpToDate_) {
            platform::MessageBoxRequest box;
            box.message = "You already have the latest version of Zorvik";
            platform::dialogs().ShowMessage(box);
        }
        return;
    }
    UpdateURL = modExtra::ParseKey("urldownload", body);
    platform::MessageBoxRequest box;
    box.icon = platform::MessageIcon::Question;
    box.title = "Update Available";
    box.message = "Zorvik " + UpdateVersion + " is available.";
    box.explanation = "You have version " + AppVersion + ". Do you want to update?" +
                      std::string(platform::EndOfLine) + "Zorvik will be closed if you proceed.";
    box.buttons = {"Update", "Cancel", "Update Notes"};
    const int answer = platform::dialogs().ShowMessage(box);
    // The answer indexes the buttons: 0 is Update and 2 is Update Notes. Cancel (1) does nothing.
    if (answer == 0) {
        if (net::updateHooks().OpenUrl) net::updateHooks().OpenUrl(DownloadPageUrl());
        // Unwinding from the quit request still ends the check.
        platform::dialogs().Quit();
    } else if (answer == 2) {
        if (net::updateHooks().ShowUpdateNotes) net::updateHooks().ShowUpdateNotes();
    }
}

void clsAutoUpdate::Update(const std::filesystem::path& file) {
    const auto target = platform::HttpUrl::Parse(UpdateURL);
    const auto site = platform::HttpUrl::Parse(net::SiteUrl());
    // Only the maker's own site, over TLS, is trusted to hand out an installer.
    if (!target || !site || target->scheme != "https" || target->host != site->host) return;
    platform::HttpRequest request;
    request.url = target->ToString();
    request.maxBodyBytes = kMaxDownloadBytes;
    request.deadlineMs = kDownloadDeadlineMs;
    auto self = shared_from_this();
    platform::HttpEvents events;
    events.pageReceived = [self, file](const platform::HttpResponse& page) {
        // Both callbacks drop request_, and the captured self keeps the object alive until this
        // callback returns.
        self->request_.reset();
        if (page.status != 200) return;
        // The file is written only for a 200 response, and trunc overwrites any existing file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(page.body.data(), static_cast<std::streamsize>(page.body.size()));
        out.close();
        // If writing or closing fails, no message is shown.
        if (!out) return;
        platform::MessageBoxRequest box;
        box.message =
            "Download finished. Please close the application before you try to apply the "
            "update.";
        platform::dialogs().ShowMessage(box);
    };
    events.error = [self](int, const std::string&) { self->request_.reset(); };
    request_ = platform::http().Start(request, std::move(events));
}
