#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/http.h"

namespace testing_support {

// Hands every request to another client and watches each call it returns through a weak
// pointer, so that a test sees which calls are still alive. Installs itself as the process's
// HTTP client while it lives, and puts back the one it found.
class RecordingHttp : public platform::Http {
public:
    explicit RecordingHttp(platform::Http& inner)
        : inner_(inner),
          previous_(platform::Service<platform::Http>::Has() ? &platform::http() : nullptr) {
        platform::setHttp(this);
    }
    ~RecordingHttp() override { platform::setHttp(previous_); }
    RecordingHttp(const RecordingHttp&) = delete;
    RecordingHttp& operator=(const RecordingHttp&) = delete;

    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override {
        auto call = inner_.Start(request, std::move(events));
        calls.push_back(call);
        return call;
    }

    // Calls that something still holds.
    std::size_t Alive() const {
        return static_cast<std::size_t>(std::count_if(
            calls.begin(), calls.end(), [](const auto& call) { return !call.expired(); }));
    }

    std::vector<std::weak_ptr<platform::HttpCall>> calls;

private:
    platform::Http& inner_;
    platform::Http* previous_;
};

}  // namespace testing_support
