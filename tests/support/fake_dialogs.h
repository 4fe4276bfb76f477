#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace testing_support {

// Records every message box and answers with scripted button captions (the default button
// when the script is empty). Installs itself as the process's dialogs while it lives.
class FakeDialogs : public platform::Dialogs {
public:
    FakeDialogs();
    ~FakeDialogs() override;

    int ShowMessage(const platform::MessageBoxRequest& request) override;

    // The next message box answers with the button of this caption ("" = closed).
    void ScriptAnswer(const std::string& caption) { answers_.push_back(caption); }

    std::vector<platform::MessageBoxRequest> shown;
    int quitRequests = 0;

protected:
    void RequestQuit() override { ++quitRequests; }

private:
    std::deque<std::string> answers_;
};

}  // namespace testing_support
