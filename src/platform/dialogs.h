#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };

struct MessageBoxRequest {
    MessageIcon icon = MessageIcon::None;
    std::string title;
    std::string message;
    std::string explanation;
    // Captions, default button first; at most three. Empty means one "OK" button.
    std::vector<std::string> buttons;
};

// Thrown by Dialogs::Quit: it unwinds the running event handler so that none of its later
// steps run; the application catches it at the event loop.
struct QuitRequested {};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a modal message box; returns the index of the chosen button, -1 when closed
    // without one.
    virtual int ShowMessage(const MessageBoxRequest& request) = 0;
    // Asks the application to quit and unwinds the caller.
    [[noreturn]] void Quit();

protected:
    virtual void RequestQuit() = 0;
};

Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

}  // namespace platform
