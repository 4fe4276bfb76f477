#include "platform/qt/qt_save_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace platform_qt {

std::optional<std::filesystem::path> QtSaveFileDialog::ShowSaveFile(
    const platform::SaveFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                       QString::fromStdString(request.initialFolder.string()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // No name filter: the one filter the program passes is the any-file type.
    // The caller's prompt text has already warned that an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The toolkit's dialog has no prompt line; the warning shows as its tool tip instead.
    dialog.setToolTip(QString::fromStdString(request.promptText));
    dialog.selectFile(QString::fromStdString(request.suggestedFileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace platform_qt
