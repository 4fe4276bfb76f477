#include "platform/clipboard.h"

#include "platform/service.h"

namespace platform {

Clipboard& clipboard() {
    return Service<Clipboard>::Get();
}
void setClipboard(Clipboard* clipboard) {
    Service<Clipboard>::Set(clipboard);
}

}  // namespace platform
