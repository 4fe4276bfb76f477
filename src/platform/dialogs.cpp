/*
 * Keeps the process-wide Dialogs instance in Service, and makes Quit request quitting and then
 * unwind the caller.
 */
#include "platform/dialogs.h"

#include "platform/service.h"

namespace platform {

void Dialogs::Quit() {
    RequestQuit();
    throw QuitRequested{};
}

Dialogs& dialogs() {
    return Service<Dialogs>::Get();
}
void setDialogs(Dialogs* dialogs) {
    Service<Dialogs>::Set(dialogs);
}

}  // namespace platform
