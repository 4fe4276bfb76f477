#pragma once

// Highlights a whole text line by line the way a text line does it: each line with its own
// line end and one added carriage return, the previous line's open context handed on, and the
// added carriage return's segment dropped. Stands in for the editor's line model in tests and
// benchmarks.

#include <utf8.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/syntax/highlight_definition.h"

namespace syntax_testing {

struct HighlightedLine {
    std::u32string text;  // with its line end, without the added carriage return
    SegmentList segments;
    PlaceholderList placeholders;
    HighlightContextPtr openContext;
};

inline std::u32string ToUtf32(std::string_view text) {
    std::u32string result;
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

inline std::string ToUtf8(std::u32string_view text) {
    std::string result;
    utf8::utf32to8(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

// Lines with their delimiters (CR, LF or CR LF); the last line has none and may be empty.
inline std::vector<std::u32string> SplitLines(std::u32string_view text) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n' || text[i] == U'\r') {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.emplace_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// Highlights one line; an empty last line is left alone, as the line model does.
inline HighlightContextPtr HighlightOneLine(HighlightDefinition& definition, std::u32string& buffer,
                                            std::u32string_view line, SegmentList& segments,
                                            PlaceholderList& placeholders,
                                            const HighlightContextPtr& open) {
    segments.clear();
    placeholders.clear();
    if (line.empty()) return open;
    buffer.assign(line);
    buffer.push_back(U'\r');
    HighlightContextPtr result = definition.Highlight(buffer, segments, placeholders, open);
    if (!segments.empty()) segments.pop_back();
    return result;
}

inline std::vector<HighlightedLine> HighlightText(HighlightDefinition& definition,
                                                  std::u32string_view text) {
    std::vector<HighlightedLine> result;
    HighlightContextPtr open;
    std::u32string buffer;
    for (std::u32string& line : SplitLines(text)) {
        HighlightedLine highlighted;
        highlighted.text = std::move(line);
        open = HighlightOneLine(definition, buffer, highlighted.text, highlighted.segments,
                                highlighted.placeholders, open);
        highlighted.openContext = open;
        result.push_back(std::move(highlighted));
    }
    return result;
}

}  // namespace syntax_testing
