/*
 * Shows message boxes and asks the application to quit through Qt. ShowMessage builds a
 * QMessageBox whose parent is the window ModalParent picks, shows the message and explanation as
 * plain text, adds up to three buttons from the request's captions (OK when there are none), runs
 * it modally and returns the index of the button clicked. RequestQuit only queues the quit, which
 * takes effect once control is back in the event loop.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/modal_stacking.h"

namespace platform_qt {

namespace {

QMessageBox::Icon toQtIcon(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Note:
            return QMessageBox::Information;
        case platform::MessageIcon::Caution:
            return QMessageBox::Warning;
        case platform::MessageIcon::Stop:
            return QMessageBox::Critical;
        case platform::MessageIcon::Question:
            return QMessageBox::Question;
        case platform::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

int QtDialogs::ShowMessage(const platform::MessageBoxRequest& request) {
    // With no window to belong to, ModalParent gives nullptr and the box has no parent.
    QMessageBox box(ModalParent());
    box.setIcon(toQtIcon(request.icon));
    box.setWindowTitle(QString::fromStdString(request.title));
    // Messages carry database errors and user data (names, a snippet's notes): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(request.message));
    if (!request.explanation.empty()) {
        box.setInformativeText(QString::fromStdString(request.explanation));
        // The explanation sits in a label Qt creates under this object name, which the box's text
        // format does not reach.
        for (QLabel* label :
             box.findChildren<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    std::vector<std::string> captions = request.buttons;
    // A request without captions still gets one button, so buttons.front() below always exists.
    if (captions.empty()) captions.push_back("OK");
    std::vector<QAbstractButton*> buttons;
    // Captions past the third are not shown.
    for (size_t i = 0; i < captions.size() && i < 3; ++i) {
        // The first caption is the default action, the last of several the cancel button.
        auto role =
            i == 0 ? QMessageBox::AcceptRole
                   : (i + 1 == captions.size() ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        buttons.push_back(box.addButton(QString::fromStdString(captions[i]), role));
    }
    // Enter picks index 0; addButton with a caption returns a QPushButton, so the cast holds.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    // Returns the position of the clicked button among the captions, or -1 when none of these
    // buttons was clicked.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return -1;
}

void QtDialogs::RequestQuit() {
    // Queued, so the quit runs from the event loop after the current handler has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

}  // namespace platform_qt
