/*
 * Builds coloured character ranges and ranks how two of them lie against each other using
 * DataRange's half-open InRange, so an end offset counts as inside another range only when it
 * falls before that range's end.
 */
#include "editor/model/char_selection.h"

CharSelection::CharSelection(std::int64_t offset, std::int64_t length, std::int64_t startLine,
                             std::int64_t endLine, std::uint32_t color)
    : DataRange(offset, length),
      EndLine(endLine),
      LosesFocus(true),
      SelectionColor(color),
      StartLine(startLine) {}

bool CharSelection::IsLineIndexInRange(std::int64_t line) const {
    return StartLine <= line && line <= EndLine;
}

// Example: self [2,6) and other [4,9) fail every earlier test, then 4 lies inside self and 9 does
// not, which gives OtherReachesPastEnd.
std::int64_t CharSelection::OverlapsSelection(const CharSelection& other) const {
    if (Offset() == other.Offset() && Length() == other.Length()) return Identical;
    if (other.InRange(Offset()) && EndOffset() == other.EndOffset()) return TailOfOther;
    if (Offset() == other.Offset() && other.InRange(EndOffset())) return HeadOfOther;
    if (InRange(other.Offset()) && !InRange(other.EndOffset())) return OtherReachesPastEnd;
    if (other.InRange(Offset()) && !other.InRange(EndOffset())) return EndsPastOther;
    if (other.InRange(Offset()) && other.InRange(EndOffset())) return InsideOther;
    if (InRange(other.Offset()) && InRange(other.EndOffset())) return ContainsOther;
    return NoOverlap;
}
