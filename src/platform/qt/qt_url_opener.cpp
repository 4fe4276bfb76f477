#include "platform/qt/qt_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform_qt {

bool QtUrlOpener::OpenURL(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) return false;
    // The last guard before the system's handler: no file, script or custom scheme gets there.
    const QString scheme = address.scheme().toLower();
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    return QDesktopServices::openUrl(address);
}

}  // namespace platform_qt
