/*
 * Implements the half-open interval tests and the length setter that fires LengthChanged.
 */
#include "editor/model/data_range.h"

void DataRange::SetLength(std::int64_t length) {
    if (length == mLength) return;
    mLength = length;
    LengthChanged();
}

std::string DataRange::DebugDescription() const {
    return "[" + std::to_string(moffset) + "," + std::to_string(EndOffset()) + "[";
}

bool DataRange::InRange(std::int64_t offset) const {
    return moffset <= offset && offset < moffset + mLength;
}

// For [2,5) and [5,8), both 2 <= 8 and 5 <= 5 hold, so the ranges touch; the strict tests in
// OverlapsRange reject them.
bool DataRange::OverlapsOrTouchesRange(const DataRange& other) const {
    return Offset() <= other.EndOffset() && other.Offset() <= EndOffset();
}

bool DataRange::OverlapsRange(const DataRange& other) const {
    return Offset() < other.EndOffset() && other.Offset() < EndOffset();
}
