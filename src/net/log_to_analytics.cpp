/*
 * Builds and sends usage hits as form-encoded POSTs to the analytics service's "/collect" address.
 * Every hit goes through hit(): it makes sure a client id exists (KeepClientID), builds the shared
 * common fields once (setCommonValues), merges the hit's own fields into them and posts the whole
 * set with PostData. The common fields and the client id live in function-local statics, so all
 * instances share them for the rest of the run. Sending ignores the answer and returns at once.
 */
#include "net/log_to_analytics.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <random>

#include "net/service_addresses.h"
#include "store/debug_tools.h"
#include "store/vell_easy_prefs.h"

namespace {

// Replaces the value of an existing key in place and appends only new keys, so the list holds one
// entry per key in the order keys were first seen.
void assign(LogToAnalytics::Fields& fields, const std::string& key, const std::string& value) {
    for (auto& field : fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    fields.emplace_back(key, value);
}

// The user's language as "en-US", from the locale variables; empty when none is set.
std::string userLanguage() {
    // The variables are tried in this order and the first non-empty one decides; a "C" or "POSIX"
    // there gives an empty result without looking further.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        // Drops the codeset and modifier: "en_US.UTF-8" becomes "en_US", then "en-US" below;
        // "de_DE@euro" becomes "de-DE".
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX") return {};
        const auto underscore = locale.find('_');
        if (underscore != std::string::npos) locale[underscore] = '-';
        return locale;
    }
    return {};
}

std::string stageName(int stageCode) {
    switch (stageCode) {
        case DebugTools::kStageDevelopment:
            return "DevelopmentBuild";
        case DebugTools::kStageAlpha:
            return "AlphaBuild";
        case DebugTools::kStageBeta:
            return "BetaBuild";
        case DebugTools::kStageFinal:
            return "FinalBuild";
        // Unknown stage codes give an empty name, and setCommonValues then leaves "cd2" out.
        default:
            return {};
    }
}

}  // namespace

std::optional<LogToAnalytics::Fields>& LogToAnalytics::GoogleAnalyticsData() {
    static std::optional<Fields> data;
    return data;
}

std::string& LogToAnalytics::UserID() {
    static std::string id;
    return id;
}

void LogToAnalytics::KeepClientID() {
    // The id already in memory is the default, so a missing preference keeps it instead of
    // clearing it.
    UserID() = VellEasyPrefs::GetPrefString(kClientIdKey, UserID());
    if (UserID().empty()) setUserID();
    VellEasyPrefs::SetPrefString(kClientIdKey, UserID());
    // A hit before the preferences were read went out with another id; later ones use this.
    if (GoogleAnalyticsData()) assign(*GoogleAnalyticsData(), "cid", UserID());
}

void LogToAnalytics::setUserID() {
    // Twenty random bytes in the digest's Base64 form: the id tells profiles apart but names
    // nobody, where a digest of the owner's name would identify the person.
    unsigned char bytes[20];
    // RAND_bytes returns 1 on success; on any other result the bytes come from std::random_device
    // instead.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    unsigned char text[32] = {};
    // 20 bytes encode to 4 * ceil(20 / 3) = 28 characters plus the terminating NUL, which fits in
    // the 32-byte buffer.
    const int length = EVP_EncodeBlock(text, bytes, sizeof bytes);
    UserID().assign(reinterpret_cast<char*>(text), length);
}

void LogToAnalytics::setCommonValues() {
    const auto& version = DebugTools::CurrentAppVersion();
    Fields fields;
    assign(fields, "v", "1");
    assign(fields, "tid", kTrackingId);
    assign(fields, "cid", UserID());
    assign(fields, "cn", "TestApp");
    assign(fields, "ul", userLanguage());
    assign(fields, "an", "TestApp");
    // Keeps only the text before the first space, so a short version of "2.1 beta" is sent as
    // "2.1".
    assign(fields, "av", version.shortVersion.substr(0, version.shortVersion.find(' ')));
    assign(fields, "cd1", DebugTools::GetFileVersion(true, nullptr));
    const std::string stage = stageName(version.stageCode);
    if (!stage.empty()) assign(fields, "cd2", stage);
    // Replaces the whole shared set; hit() calls this only while the set is still empty, so it is
    // built once per run.
    GoogleAnalyticsData() = std::move(fields);
}

void LogToAnalytics::hit(const Fields& own) {
    // The id must exist before the common fields, because setCommonValues copies it into "cid".
    if (UserID().empty()) KeepClientID();
    if (!GoogleAnalyticsData()) setCommonValues();
    // The hit's own keys overwrite the same keys in the shared set; all other shared fields go out
    // unchanged.
    for (const auto& [key, value] : own) assign(*GoogleAnalyticsData(), key, value);
    PostData();
}

void LogToAnalytics::AddEvent(const std::string& action, const std::string& category,
                              const std::string& label, const std::string& value) {
    Fields own = {{"t", "event"}, {"ec", category}, {"ea", action}};
    if (!label.empty()) own.emplace_back("el", label);
    if (!value.empty()) own.emplace_back("ev", value);
    hit(own);
}

void LogToAnalytics::AddPageView(const std::string& page) {
    hit({{"t", "pageview"}, {"dp", page}});
}

void LogToAnalytics::AddTiming(const std::string& category, const std::string& variable,
                               std::int64_t time, const std::string& label) {
    // The time arrives in seconds and is sent in milliseconds: 3 becomes "3000".
    Fields own = {{"t", "timing"},
                  {"utc", category},
                  {"utv", variable},
                  {"utt", std::to_string(time * 1000)}};
    if (!label.empty()) own.emplace_back("utl", label);
    hit(own);
}

std::string LogToAnalytics::FormEncode(const Fields& fields) {
    static const char* hex = "0123456789ABCDEF";
    auto encode = [](const std::string& text, std::string& out) {
        for (unsigned char c : text) {
            // Only unreserved characters pass as they are; everything else, space included,
            // becomes %XX in upper-case hex, so "a b&c" encodes as "a%20b%26c".
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty()) body += '&';
        encode(key, body);
        body += '=';
        encode(value, body);
    }
    return body;
}

void LogToAnalytics::PostData() {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = net::AnalyticsUrl() + "/collect";
    request.contentType = "application/x-www-form-urlencoded";
    request.body = FormEncode(*GoogleAnalyticsData());
    request.timeoutMs = 10000;
    request.deadlineMs = 30000;
    request.discardBody = true;
    // Fire and forget: the answer and any failure are ignored, a missing client included.
    if (!platform::Service<platform::Http>::Has()) return;
    // Each hit replaces the handle of the previous one.
    Socket = platform::http().Start(request, {});
}
