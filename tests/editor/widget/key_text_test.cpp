/*
 * Checks that KeyText turns Qt key presses into the editor's key strings. Navigation keys become
 * single control characters, keypad Enter gets a code apart from Return, and Shift+Tab is a plain
 * tab. Control chords give the key's letter, with Shift deciding its case; text outside ASCII
 * passes through as UTF-8, and a lone modifier gives nothing.
 */
#include "editor/widget/key_text.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>
#include <vector>

namespace {

TEST(KeyText, KeysBecomeTheEditorsKeyStrings) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Return", Qt::Key_Return, {}, "\r", "\r"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", "\x03"},
        {"Escape", Qt::Key_Escape, {}, "\x1B", "\x1B"},
        {"Backspace", Qt::Key_Backspace, {}, "\b", "\b"},
        {"Delete", Qt::Key_Delete, {}, "\x7F", "\x7F"},
        {"Tab", Qt::Key_Tab, {}, "\t", "\t"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", "\t"},
        {"Left", Qt::Key_Left, {}, "", "\x1C"},
        {"Right", Qt::Key_Right, {}, "", "\x1D"},
        {"Up", Qt::Key_Up, {}, "", "\x1E"},
        {"Down", Qt::Key_Down, {}, "", "\x1F"},
        {"Home", Qt::Key_Home, {}, "", "\x01"},
        {"End", Qt::Key_End, {}, "", "\x04"},
        {"Page Up", Qt::Key_PageUp, {}, "", "\x0B"},
        {"Page Down", Qt::Key_PageDown, {}, "", "\x0C"},
        {"a letter", Qt::Key_A, {}, "a", "a"},
        {"a non-ASCII letter", Qt::Key_unknown, {}, QString::fromUtf8("\xC3\xA9"), "\xC3\xA9"},
        {"Control+C", Qt::Key_C, Qt::ControlModifier, "\x03", "c"},
        {"Control+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1A", "Z"},
        {"a lone Shift", Qt::Key_Shift, Qt::ShiftModifier, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each event carries the text Qt would attach, which for Control chords and arrows differs
        // from the expected string, so the mapping cannot simply return it.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(KeyText(event), c.expected);
    }
}

}  // namespace
