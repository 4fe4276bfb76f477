#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

// Usage hits in the Measurement Protocol, version 1: fire-and-forget form POSTs to the
// analytics service's "/collect". No personal data: the client id is random, made once for a
// profile and kept in its preferences.
class LogToAnalytics {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kErrorSend =
        "There was a problem with sending data to Google Analytics!  Do you want to continue "
        "sending data to Google Analytics?";
    static constexpr const char* kTrackingId = "UA-904358-72";
    // The preferences key that keeps the client id from one run to the next.
    static constexpr const char* kClientIdKey = "analyticsClientId";

    void AddEvent(const std::string& action, const std::string& category, const std::string& label,
                  const std::string& value);
    void AddPageView(const std::string& page);
    // time in whole seconds; sent in milliseconds.
    void AddTiming(const std::string& category, const std::string& variable, std::int64_t time,
                   const std::string& label);

    // Shared by every instance for the rest of the run once the first hit made them.
    static std::optional<Fields>& GoogleAnalyticsData();
    static std::string& UserID();
    // Takes the client id kept in the preferences entries, or makes one and keeps it there.
    // The first hit does it, and the close before it writes the file and sends its own hit.
    static void KeepClientID();
    // The form body of the fields: key=value pairs, percent-encoded, joined by "&".
    static std::string FormEncode(const Fields& fields);

    // The latest hit's request.
    std::shared_ptr<platform::HttpCall> Socket;

private:
    void hit(const Fields& own);
    static void setUserID();
    static void setCommonValues();
    void PostData();
};
