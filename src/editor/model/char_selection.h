#pragma once

#include <cstdint>

#include "editor/model/data_range.h"

// A coloured range of document characters painted behind the text, apart from the user's
// selection.
class CharSelection : public DataRange {
public:
    // How two ranges lie, as OverlapsSelection reports it.
    enum Overlap : std::int64_t {
        NoOverlap = 0,
        OtherReachesPastEnd = 1,  // other starts inside self and reaches or passes its end
        InsideOther = 2,          // self strictly inside other
        TailOfOther = 3,          // self starts inside other and both end together
        EndsPastOther = 4,        // self starts inside other and ends after it
        ContainsOther = 5,        // other strictly inside self
        HeadOfOther = 6,          // same start, self ends inside other
        Identical = 7,
    };

    // (0, 0), line indexes 0, colour 0, both switches off; the editor fills the fields.
    CharSelection() = default;
    // LosesFocus on, Rounded off.
    CharSelection(std::int64_t offset, std::int64_t length, std::int64_t startLine,
                  std::int64_t endLine, std::uint32_t color);

    // StartLine <= line <= EndLine.
    virtual bool IsLineIndexInRange(std::int64_t line) const;
    // One of the Overlap codes; the first test that holds, in the order of the codes' checks.
    virtual std::int64_t OverlapsSelection(const CharSelection& other) const;

    std::int64_t EndLine = 0;
    // Painted only while the editor has the focus.
    bool LosesFocus = false;
    bool Rounded = false;
    std::uint32_t SelectionColor = 0;
    std::int64_t StartLine = 0;
};
