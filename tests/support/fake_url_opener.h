#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace testing_support {

// Records the addresses it was asked to open; installs itself while it lives.
class FakeUrlOpener : public platform::UrlOpener {
public:
    FakeUrlOpener() { platform::setUrlOpener(this); }
    ~FakeUrlOpener() override { platform::setUrlOpener(nullptr); }

    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }

    std::vector<std::string> opened;
};

}  // namespace testing_support
