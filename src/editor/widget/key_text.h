#pragma once

#include <string>

class QKeyEvent;

// The key of a key event as the editor and the pop-up take it: one character, control codes
// for the keys without text (Return 13, Enter 3, Escape 27, the arrows 28 to 31, ...).
// A letter typed with Control is the letter; the modifiers travel apart. Empty for a key that
// stands for no character, such as a lone modifier.
std::string KeyText(const QKeyEvent& event);
