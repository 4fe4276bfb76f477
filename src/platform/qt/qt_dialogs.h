/*
 * Declares the Qt implementation of message boxes and of the request to quit.
 */
#pragma once

#include "platform/dialogs.h"

namespace platform_qt {

class QtDialogs : public platform::Dialogs {
public:
    int ShowMessage(const platform::MessageBoxRequest& request) override;

protected:
    void RequestQuit() override;
};

}  // namespace platform_qt
