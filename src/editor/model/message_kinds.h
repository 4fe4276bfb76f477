#pragma once

#include <cstdint>

// The kind codes under key 1 of every message in the system. Codes are counted per sender
// class: the same code means different things from different senders.

// Sent by a LineManager, which is the type and sender.
namespace LineManagerMessage {
// Key 2: the line count (hidden lines included). At once.
inline constexpr std::int64_t LineCountChanged = 1;
// Key 2: first line, key 3: number of lines (at least 1). At once.
inline constexpr std::int64_t LinesChanged = 2;
// Key 2: index of the longest line, -1 when none is recorded. At once.
inline constexpr std::int64_t MaxLineLengthChanged = 3;
// Key 2: a dictionary keyed by the TextLine objects whose symbols go. At once for at most
// three lines, queued otherwise.
inline constexpr std::int64_t LineSymbolsRemoved = 4;
}  // namespace LineManagerMessage

// Sent by the highlighter thread LineHighlighter.
namespace LineHighlighterMessage {
// No arguments. Queued, at most one waiting per highlighter.
inline constexpr std::int64_t HighlightingDone = 0;
// Key 2: the line just highlighted. At once, on the highlighter thread.
inline constexpr std::int64_t LineHighlighted = 1;
// No arguments. At once, on the highlighter thread.
inline constexpr std::int64_t DoneWithScreenLines = 2;
}  // namespace LineHighlighterMessage

// Sent by the autocomplete pop-up SuggestionWindow; all at once.
namespace SuggestionWindowMessage {
// Key 2: True when the editor takes the keyboard focus back.
inline constexpr std::int64_t Cancelled = 1;
// The receiver writes its current AutocompleteOptions into key 3 (nil: none).
inline constexpr std::int64_t OptionsRequested = 2;
// Key 2: the key typed in the pop-up (text).
inline constexpr std::int64_t KeyTyped = 3;
// Key 2: the chosen option (text).
inline constexpr std::int64_t OptionSelected = 4;
}  // namespace SuggestionWindowMessage
