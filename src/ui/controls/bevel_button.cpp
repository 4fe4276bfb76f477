#include "ui/controls/bevel_button.h"

#include <QTextDocument>

#include "ui/controls/picture_pixmap.h"

namespace controls {

BevelButton::BevelButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    SetCaptionCentred(false);
}

void BevelButton::SetIcon(platform::Picture* picture) {
    const QPixmap pixmap = ToPixmap(picture);
    setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
    if (!pixmap.isNull()) setIconSize(pixmap.size());
}

void BevelButton::SetCaptionCentred(bool centred) {
    // A disabled button must still look disabled under the black caption colour.
    const char* alignment =
        centred ? "text-align: center;" : "text-align: left; padding-left: 5px;";
    setStyleSheet(QString("QPushButton { %1 color: #000000; } "
                          "QPushButton:disabled { color: #9A9A9A; }")
                      .arg(alignment));
}

void BevelButton::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
}

void BevelButton::SetHelpTag(const std::string& text) {
    helpTag_ = text;
    // Tool tips render markup; the notes are shown as the text they are.
    setToolTip(text.empty() ? QString() : Qt::convertFromPlainText(QString::fromStdString(text)));
}

}  // namespace controls
