/*
 * Turns a Qt key event into the key string the editor uses. Navigation and editing keys map to
 * EditorKeys codes, letters typed with Control are rebuilt from the key code, and other lone
 * control characters give an empty string. Any other key gives the event's text as UTF-8.
 */
#include "editor/widget/key_text.h"

#include <QKeyEvent>

#include "editor/control/key_codes.h"

std::string KeyText(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Home:
            return EditorKeys::KeyString(EditorKeys::Home);
        case Qt::Key_Enter:
            return EditorKeys::KeyString(EditorKeys::Enter);
        case Qt::Key_End:
            return EditorKeys::KeyString(EditorKeys::End);
        case Qt::Key_Backspace:
            return EditorKeys::KeyString(EditorKeys::Backspace);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Shift+Tab arrives as Backtab and gives the same Tab code; the Shift travels with the
            // modifiers.
            return EditorKeys::KeyString(EditorKeys::Tab);
        case Qt::Key_PageUp:
            return EditorKeys::KeyString(EditorKeys::PageUp);
        case Qt::Key_PageDown:
            return EditorKeys::KeyString(EditorKeys::PageDown);
        case Qt::Key_Return:
            return EditorKeys::KeyString(EditorKeys::Return);
        case Qt::Key_Escape:
            return EditorKeys::KeyString(EditorKeys::Escape);
        case Qt::Key_Left:
            return EditorKeys::KeyString(EditorKeys::Left);
        case Qt::Key_Right:
            return EditorKeys::KeyString(EditorKeys::Right);
        case Qt::Key_Up:
            return EditorKeys::KeyString(EditorKeys::Up);
        case Qt::Key_Down:
            return EditorKeys::KeyString(EditorKeys::Down);
        case Qt::Key_Delete:
            return EditorKeys::KeyString(EditorKeys::Delete);
        default:
            break;
    }
    const QString text = event.text();
    // With Control held a letter's text is a control character (Control+C gives 3, the code
    // of Enter): the key is the letter, and the modifier travels apart.
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z &&
        (text.isEmpty() || text.front().unicode() < 32)) {
        // The letter comes from the key code's offset from Key_A: Control+C gives Key_C - Key_A =
        // 2, so 'c', and 'C' with Shift held.
        const char letter = static_cast<char>('a' + (event.key() - Qt::Key_A));
        const bool shifted = event.modifiers().testFlag(Qt::ShiftModifier);
        return std::string(1, shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
    }
    // With no letter to rebuild, a lone control character gives an empty string, so the view
    // passes the event on to QWidget.
    if (text.size() == 1 && text.front().unicode() < 32) return {};
    return text.toStdString();
}
