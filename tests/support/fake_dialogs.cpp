/*
 * The fake installs itself as the process's dialogs while it lives and answers message boxes from
 * its script.
 */
#include "support/fake_dialogs.h"

#include <algorithm>

namespace testing_support {

FakeDialogs::FakeDialogs() {
    platform::setDialogs(this);
}

FakeDialogs::~FakeDialogs() {
    platform::setDialogs(nullptr);
}

// Returns the index of the scripted caption among the buttons, with no buttons counting as one
// "OK", so "OK" gives 0; a caption not found, such as "", gives -1.
int FakeDialogs::ShowMessage(const platform::MessageBoxRequest& request) {
    shown.push_back(request);
    if (answers_.empty()) return 0;
    std::string caption = answers_.front();
    answers_.pop_front();
    std::vector<std::string> buttons = request.buttons;
    if (buttons.empty()) buttons.push_back("OK");
    auto it = std::find(buttons.begin(), buttons.end(), caption);
    return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

}  // namespace testing_support
