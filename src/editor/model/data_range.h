#pragma once

#include <cstdint>
#include <string>

// A half-open interval [Offset, EndOffset) of characters, or of lines for line ranges.
class DataRange {
public:
    DataRange() : DataRange(0, 0) {}
    // Stores both values directly; raises no LengthChanged.
    DataRange(std::int64_t offset, std::int64_t length) : mLength(length), moffset(offset) {}
    virtual ~DataRange() = default;

    DataRange(const DataRange&) = default;
    DataRange& operator=(const DataRange&) = default;

    std::int64_t Offset() const { return moffset; }
    // Never raises LengthChanged.
    void SetOffset(std::int64_t offset) { moffset = offset; }
    std::int64_t Length() const { return mLength; }
    // Raises LengthChanged only when the value really changes.
    void SetLength(std::int64_t length);
    std::int64_t EndOffset() const { return moffset + mLength; }
    // "[offset,end[", for example "[3,7[".
    std::string DebugDescription() const;

    // True for Offset <= offset < EndOffset; an empty range holds nothing.
    virtual bool InRange(std::int64_t offset) const;
    // Touching ranges count, and so does an empty range from the other's start to its end.
    virtual bool OverlapsOrTouchesRange(const DataRange& other) const;
    // Touching ranges do not overlap; an empty range strictly inside the other one does.
    virtual bool OverlapsRange(const DataRange& other) const;

protected:
    // The LengthChanged event; subclasses that care about their length override it.
    virtual void LengthChanged() {}

private:
    std::int64_t mLength;
    std::int64_t moffset;
};
