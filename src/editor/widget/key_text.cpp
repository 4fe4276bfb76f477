#include "editor/widget/key_text.h"

#include <QKeyEvent>

std::string KeyText(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Home:
            return std::string(1, '\x01');
        case Qt::Key_Enter:
            return std::string(1, '\x03');
        case Qt::Key_End:
            return std::string(1, '\x04');
        case Qt::Key_Backspace:
            return std::string(1, '\x08');
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::string(1, '\t');
        case Qt::Key_PageUp:
            return std::string(1, '\x0B');
        case Qt::Key_PageDown:
            return std::string(1, '\x0C');
        case Qt::Key_Return:
            return std::string(1, '\r');
        case Qt::Key_Escape:
            return std::string(1, '\x1B');
        case Qt::Key_Left:
            return std::string(1, '\x1C');
        case Qt::Key_Right:
            return std::string(1, '\x1D');
        case Qt::Key_Up:
            return std::string(1, '\x1E');
        case Qt::Key_Down:
            return std::string(1, '\x1F');
        case Qt::Key_Delete:
            return std::string(1, '\x7F');
        default:
            break;
    }
    const QString text = event.text();
    // With Control held a letter's text is a control character (Control+C gives 3, the code
    // of Enter): the key is the letter, and the modifier travels apart.
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z &&
        (text.isEmpty() || text.front().unicode() < 32)) {
        const char letter = static_cast<char>('a' + (event.key() - Qt::Key_A));
        const bool shifted = event.modifiers().testFlag(Qt::ShiftModifier);
        return std::string(1, shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
    }
    if (text.size() == 1 && text.front().unicode() < 32) return {};
    return text.toStdString();
}
