#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/data_range.h"

// Font names and sizes as small keys, so a width cache holds no string.
class FontKeys {
public:
    // The key of the font, made on first use (never 0); any thread.
    static std::uint32_t Key(const std::string& name, double size);
};

// A segment's ID as a small key into a process-wide table of names: a line is a segment too,
// and a string in every line would cost more than the rest of its fields.
class SegmentId {
public:
    SegmentId() = default;
    SegmentId(const std::string& name) { *this = name; }        // NOLINT: reads as the string
    SegmentId(const char* name) { *this = std::string(name); }  // NOLINT
    SegmentId& operator=(const std::string& name);
    SegmentId& operator=(const char* name) { return *this = std::string(name); }
    bool empty() const { return mKey == 0; }
    const std::string& str() const;
    operator const std::string&() const { return str(); }  // NOLINT
    bool operator==(const SegmentId&) const = default;

private:
    std::uint32_t mKey = 0;
};

// One styled run of a line; offsets count from the start of the line.
class TextSegment : public DataRange {
public:
    // Kinds of run.
    static constexpr std::int64_t TypeText = 0;
    static constexpr std::int64_t TypeSpace = 1;  // one space character
    static constexpr std::int64_t TypeTab = 2;    // one tab character
    static constexpr std::int64_t TypeLineEnd = 3;
    static constexpr std::int64_t TypePlaceholder = 4;

    TextSegment() : TextSegment(0, 0, 0, 0, 0, false, false, false) {}
    // A plain range: a text run with no colours or styles.
    TextSegment(std::int64_t offset, std::int64_t length) : DataRange(offset, length) {}
    TextSegment(std::int64_t offset, std::int64_t length, std::int64_t type,
                std::uint32_t textColor, std::uint32_t backgroundColor, bool bold, bool italic,
                bool underline);
    ~TextSegment() override = default;

    // An independent copy with the same range, style and width cache; ID is not copied.
    virtual std::shared_ptr<TextSegment> Clone() const;
    // Cuts the segment at n characters and returns the second part; both lose their width.
    std::shared_ptr<TextSegment> SplitAtLength(std::int64_t n);

    // Widest members first and the flags together: every line is a segment, so padding here
    // is paid once per line.
    // Pixel width of the run; -1.0 means not measured.
    double Width = -1.0;
    SegmentId ID;
    std::int32_t Type = TypeText;
    std::uint32_t BackgroundColor = 0;
    // The font (name and size, as a key of FontKeys) with which Width was measured: the key of
    // the width cache; 0 for none. Public because a line measures and paints its segments.
    std::uint32_t lastFontKey = 0;
    std::uint32_t TextColor = 0;
    bool Bold = false;
    // A background colour of 0 (black) means none.
    bool HasBackgroundColor = false;
    bool Italic = false;
    bool Underline = false;

protected:
    void copyStyleTo(TextSegment& target) const;
};
