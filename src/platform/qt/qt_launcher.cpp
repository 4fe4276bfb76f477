#include "platform/qt/qt_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform_qt {

bool QtLauncher::OpenFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    // A local-file address: the name is never read as a command line.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace platform_qt
