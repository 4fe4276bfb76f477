#pragma once

#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "support/recording_http.h"

namespace testing_support {

// How a watched call ends: with an answer, an error answer (an XML-RPC fault, an error page),
// a failed connection, or with its caller gone while it is still out.
enum class CallEnd { Answer, Fault, Failure, CallerGone };

inline const char* NameOf(CallEnd end) {
    switch (end) {
        case CallEnd::Answer:
            return "answer";
        case CallEnd::Fault:
            return "fault";
        case CallEnd::Failure:
            return "failure";
        case CallEnd::CallerGone:
            return "caller gone";
    }
    return "";
}

// The loop's time to run what an ended call leaves queued (its final event, late deletes):
// whatever is still held after it is held for good.
inline constexpr int kCallsFreedWithinMs = 5000;

// Runs the loop until nothing holds any of them; false when one is still held at the end.
template <class T>
bool AllExpired(const std::vector<std::weak_ptr<T>>& watched) {
    return QTest::qWaitFor(
        [&] {
            return std::all_of(watched.begin(), watched.end(),
                               [](const std::weak_ptr<T>& item) { return item.expired(); });
        },
        kCallsFreedWithinMs);
}

// Runs the loop until every call the recorder saw has ended (its final event queued or run)
// or is gone; false after a wait long enough for a machine whose every core is busy.
inline bool AllCallsFinished(const RecordingHttp& http) {
    return QTest::qWaitFor(
        [&] {
            return std::all_of(http.calls.begin(), http.calls.end(), [](const auto& watched) {
                const auto call = watched.lock();
                return !call || call->Finished();
            });
        },
        30000);
}

}  // namespace testing_support
