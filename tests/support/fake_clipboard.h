/*
 * An in-memory clipboard that installs itself with platform::setClipboard when built and clears
 * that when destroyed, so an instance destroyed while another one lives leaves none installed. A
 * mutex guards the text and the flag for callers on any thread.
 */
#pragma once

#include <mutex>
#include <string>

#include "platform/clipboard.h"

namespace testing_support {

// An in-memory clipboard that installs itself while it lives.
class FakeClipboard : public platform::Clipboard {
public:
    FakeClipboard() { platform::setClipboard(this); }
    ~FakeClipboard() override { platform::setClipboard(nullptr); }

    std::string Text() override {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void SetText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        text_ = text;
        hasText_ = true;
    }
    bool HasText() override {
        std::lock_guard lock(mutex_);
        return hasText_;
    }

private:
    std::mutex mutex_;
    std::string text_;
    // Set by any SetText, even of an empty string, so HasText tells an empty copy from none.
    bool hasText_ = false;
};

}  // namespace testing_support
