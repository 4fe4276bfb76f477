/*
 * Supplies the clipboard's default hooks: no data beside the text, and no public text when the
 * secret hint reads "secret". clipboard() and setClipboard() go through Service<Clipboard>.
 */
#include "platform/clipboard.h"

#include "platform/service.h"

namespace platform {

std::string Clipboard::Data(const std::string&) {
    return {};
}

std::optional<std::string> Clipboard::PublicText() {
    if (!HasText() || Data(kSecretHint) == "secret") return std::nullopt;
    return Text();
}

Clipboard& clipboard() {
    return Service<Clipboard>::Get();
}
void setClipboard(Clipboard* clipboard) {
    Service<Clipboard>::Set(clipboard);
}

}  // namespace platform
