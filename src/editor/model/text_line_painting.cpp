/*
 * Measures, paints and prints a TextLine's segments. Every method first turns the packed segments
 * in words into TextSegment objects through segmentsToPaint, then works on those copies. TextWidth
 * and Paint write the widths back through keepMeasuredWidths, which keeps only widths taken with
 * the current font; PrinterPaint leaves its widths on the copies. A width is treated as stale when
 * the segment's font key, built from the graphics' font name and size, differs from the current
 * one. Paint and PrinterPaint also treat it as stale when the show-invisible setting differs from
 * the last paint. Paint and PrinterPaint rebuild Width as the sum of the segment widths, and
 * TextWidth reuses it for whole-line requests.
 */
#include <algorithm>
#include <cmath>

#include "editor/model/code_editor_globals.h"
#include "editor/model/code_editor_pictures.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/text_line.h"

namespace {

constexpr const char* NullSymbol = "\u2400";     // drawn for a stored NUL (code 1)
constexpr const char* LineEndMarker = "\u00B6";  // pilcrow
constexpr const char* TabMarker = "\u00BB";      // right guillemet
constexpr const char* SpaceMarker = "\u00B7";    // middle dot
constexpr platform::Color SelectedTextColor = 0xFFFFFF;

// The first count characters of a UTF-8 text (the whole text when it is shorter).
std::size_t prefixBytes(const std::string& text, std::int64_t count) {
    // Counts characters as bytes that are not UTF-8 continuation bytes (10xxxxxx) and stops at the
    // lead byte of character count + 1, so the result is always a byte index on a character
    // boundary. For example, with "é x" (é is two bytes) and count 1, the scan passes é and breaks
    // at the space, returning 2. A count of 0 returns 0, and a negative count never matches, so
    // the whole size is returned.
    std::size_t i = 0;
    std::int64_t seen = 0;
    while (i < text.size()) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return i;
}

std::string withNullSymbols(const std::string& text) {
    // Text without byte 1 comes back unchanged. Otherwise each such byte becomes NullSymbol in a
    // new string, and every other byte is copied as it stands.
    if (text.find('\x01') == std::string::npos) return text;
    std::string shown;
    shown.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\x01')
            shown += NullSymbol;
        else
            shown += c;
    }
    return shown;
}

// The key of g's font name and size.
std::uint32_t fontKeyOf(const platform::Graphics& g) {
    return FontKeys::Key(g.TextFont(), g.TextSize());
}

platform::Color markerColor() {
    // The colour of spaces, tabs and line ends shown as markers: the system highlight colour
    // darkened by 50.
    return CodeEditorGlobals::DarkerColor(platform::graphicsSystem().HighlightColor(), 50);
}

}  // namespace

// One object per stored segment, in store order, so index i of the result matches index i of
// words. The objects are new, so changes to them reach words only through keepMeasuredWidths. Each
// one is stamped with mSegmentFontKey so that callers can compare it with the current font.
std::vector<std::shared_ptr<TextSegment>> TextLine::segmentsToPaint() const {
    std::vector<std::shared_ptr<TextSegment>> work;
    work.reserve(words.size());
    for (auto at = words.First(); at.Index() < words.size(); at.Next()) {
        std::shared_ptr<TextSegment> segment;
        const PackedSegment packed = at.Packed();
        if (packed.type == TypePlaceholder) {
            // A linear search matches the placeholder by its line-relative offset. When none
            // matches, the entry falls back to a plain segment built from the store.
            for (const auto& placeholder : placeholders) {
                if (placeholder->Offset() == packed.offset) {
                    segment = placeholder->Clone();
                    break;
                }
            }
        }
        if (segment)
            segment->Width = words.Width(at.Index());
        else
            segment = std::make_shared<TextSegment>(at.Segment());
        segment->lastFontKey = mSegmentFontKey;
        work.push_back(std::move(segment));
    }
    return work;
}

void TextLine::keepMeasuredWidths(const std::vector<std::shared_ptr<TextSegment>>& work,
                                  const platform::Graphics& g) {
    // Records the current font as the one the stored widths belong to. A segment whose key differs
    // from that font stores -1, so the next measure or paint measures it again.
    mSegmentFontKey = fontKeyOf(g);
    for (std::size_t i = 0; i < work.size() && i < words.size(); ++i) {
        const TextSegment& segment = *work[i];
        words.SetWidth(
            i, segment.lastFontKey == mSegmentFontKey ? static_cast<float>(segment.Width) : -1.0F);
    }
}

std::string TextLine::placeholderLabel(GapBuffer& storage, const TextSegment& segment) const {
    // A placeholder shows the text of its label range, read relative to the line's offset. Any
    // other segment shows its own text.
    if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&segment))
        return storage.getText(Offset() + placeholder->textRange.Offset(),
                               placeholder->textRange.Length());
    return storage.getText(Offset() + segment.Offset(), segment.Length());
}

std::string TextLine::measuredText(GapBuffer& storage, const TextSegment& segment,
                                   bool showInvisibleNow, std::int64_t characters) const {
    // Space, tab and placeholder give the text their painting code measures. A line end counts as
    // one space only while invisibles are shown. For text, only the first characters characters
    // are read, so a segment can be measured partly.
    switch (segment.Type) {
        case TypeSpace:
            return " ";
        case TypeTab:
            return TABCHAR();
        case TypeLineEnd:
            return showInvisibleNow ? " " : "";
        case TypePlaceholder:
            return "  " + placeholderLabel(storage, segment) + "  ";
        default:
            return storage.getText(Offset() + segment.Offset(), characters);
    }
}

std::string TextLine::CharToDisplayAt(GapBuffer& storage, std::int64_t offset,
                                      bool showInvisibleNow) const {
    // A tab turns into TABCHAR. A CR or LF shows the line-end marker only with invisibles, and is
    // empty otherwise. Any other character is returned as stored.
    const std::string character = storage.getCharAt(Offset() + offset);
    if (character == "\t") return TABCHAR();
    if (character == "\n" || character == "\r") return showInvisibleNow ? LineEndMarker : "";
    return character;
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(std::int64_t x) const {
    // Walks the running total of the stored widths. Both edges count as inside, so a shared edge
    // picks the earlier segment. With widths 10 and 20, x = 10 gives the first segment, x = 11 the
    // second, and x = 40 or -5 falls through to the last.
    if (words.empty()) return nullptr;
    const auto work = segmentsToPaint();
    float start = 0;
    for (const auto& segment : work) {
        const float width = static_cast<float>(segment->Width);
        if (static_cast<float>(x) >= start && static_cast<float>(x) <= start + width)
            return segment;
        start += width;
    }
    return work.back();
}

float TextLine::TextWidth(GapBuffer& storage, platform::Graphics& g, bool showInvisibleNow,
                          std::int64_t length) {
    // A negative length asks for the whole line. That request returns the Width of the last paint
    // when it is above zero and was measured with this font. A font change first zeroes Width so
    // that the line is measured again.
    if (length == 0) return 0;
    const std::uint32_t font = fontKeyOf(g);
    if (length < 0) {
        length = Length();
        if (lastFontKey != font) Width = 0;
        if (TotalWidth() > 0) return static_cast<float>(TotalWidth());
    }
    lastFontKey = font;
    // A line without segments is split plainly in black. If it still has none, its raw text is
    // measured as one string.
    if (words.empty()) ParseLine(storage, 0x000000);
    if (words.empty())
        return static_cast<float>(g.StringWidth(storage.getText(Offset(), Length())));

    const auto work = segmentsToPaint();
    float result = 0;
    for (const auto& segment : work) {
        // Only a text segment that crosses length is counted in part. With a segment at offset 4
        // of length 6 and length 7, three characters are counted. Other segment kinds always count
        // whole.
        std::int64_t counted = segment->Length();
        if (segment->Type == TypeText && length < segment->EndOffset())
            counted = length - segment->Offset();
        if (segment->lastFontKey != font) segment->Width = -1;
        // The stored width is used only for a whole segment measured with this font. Otherwise the
        // segment's own styles (not the line's) are set and its display text is measured. The
        // fresh figure goes only into the result, not into the segment's Width.
        if (segment->Width < 0 || counted < segment->Length()) {
            g.SetBold(segment->Bold);
            g.SetItalic(segment->Italic);
            g.SetUnderline(segment->Underline);
            result += static_cast<float>(
                g.StringWidth(measuredText(storage, *segment, showInvisibleNow, counted)));
        } else {
            result += static_cast<float>(segment->Width);
        }
        segment->lastFontKey = font;
        // Stops after the segment that reaches length, so a segment ending exactly at length is
        // still counted.
        if (length <= segment->EndOffset()) break;
    }
    keepMeasuredWidths(work, g);
    return result;
}

void TextLine::Paint(GapBuffer& storage, platform::Graphics& g, double x, double y,
                     platform::Color textColor, bool showInvisibleNow, std::int64_t selStart,
                     std::int64_t selLength, bool drawLeadingWhitespace, bool indentVisually) {
    // An empty line is not split. Width restarts below and ends as the sum of the widths of the
    // segments not skipped.
    if (words.empty() && Length() >= 1) ParseLine(storage, textColor);
    const std::uint32_t font = fontKeyOf(g);
    if (indentVisually) x += static_cast<double>(indent());
    Width = 0;
    const platform::Color marker = markerColor();
    // While drawLeadingWhitespace is false, white space before the first text or placeholder is
    // skipped entirely. It adds nothing to x or Width, and its width and font key are not
    // refreshed.
    bool seenText = false;

    const auto work = segmentsToPaint();
    for (const auto& segment : work) {
        g.SetForeColor(marker);
        const std::int64_t documentOffset = Offset() + segment->Offset();
        std::string text;
        switch (segment->Type) {
            case TypeSpace:
            case TypeTab:
            case TypeLineEnd:
                if (!drawLeadingWhitespace && !seenText) continue;
                // This is the text that is measured: a tab is as wide as TABCHAR, and a hidden
                // line end measures nothing.
                text = segment->Type == TypeSpace ? " "
                       : segment->Type == TypeTab ? TABCHAR()
                       : showInvisibleNow         ? LineEndMarker
                                                  : "";
                break;
            case TypePlaceholder:
                seenText = true;
                // Until the line is highlighted, its segment colours are ignored and everything
                // paints in textColor.
                g.SetForeColor(highlighted ? segment->TextColor : textColor);
                text = "  " + placeholderLabel(storage, *segment) + "  ";
                break;
            default:
                seenText = true;
                g.SetForeColor(highlighted ? segment->TextColor : textColor);
                // Byte 1 is replaced before both measuring and drawing, so the width fits the
                // shown symbol.
                text = withNullSymbols(storage.getText(documentOffset, segment->Length()));
                break;
        }
        g.SetBold(segment->Bold || Bold);
        g.SetUnderline(segment->Underline || Underline);
        g.SetItalic(segment->Italic || Italic);

        // The show-invisible setting is checked as well because it changes a line end's width.
        if (segment->lastFontKey != font || showInvisible != showInvisibleNow) segment->Width = -1;
        if (segment->Width < 0) segment->Width = g.StringWidth(text);

        // Spaces, tabs and line ends are drawn only while invisibles are shown, but they still
        // move x below.
        const bool shown =
            segment->Type == TypeText || segment->Type == TypePlaceholder || showInvisibleNow;
        // Drawing is skipped only when the segment lies wholly left of 0, at or beyond the right
        // edge, or its baseline is outside 0 to height plus one text height.
        if (shown && x + segment->Width >= 0 && x < g.Width() && y >= 0 &&
            y <= g.Height() + g.TextHeight()) {
            // The markers replace the text only for drawing, after the width was taken from the
            // spacing text, so a tab keeps its full width.
            if (segment->Type == TypeTab) text = TabMarker;
            if (segment->Type == TypeSpace) text = SpaceMarker;
            const platform::Color current = g.ForeColor();
            platform::Color color = current;
            if (segment->Type == TypePlaceholder) {
                std::int64_t amount = 0;
                // When the whole placeholder lies in the selection, its pill is darkened by 50 and
                // its label colour is inverted.
                if (selStart <= documentOffset &&
                    documentOffset + segment->Length() <= selStart + selLength) {
                    amount = 50;
                    color = CodeEditorGlobals::InvertColor(color);
                }
                const auto* placeholder = dynamic_cast<const TextPlaceholder*>(segment.get());
                const platform::Color fill = placeholder ? placeholder->placeholderBackgroundColor
                                                         : TextPlaceholder::DefaultLabelFill;
                const double top = y - g.TextAscent();
                const double height = g.TextHeight();
                g.SetForeColor(CodeEditorGlobals::DarkerColor(fill, amount));
                // The corner radius equals the text height, and the pill is one pixel taller than
                // a text row.
                g.FillRoundRect(x, top, segment->Width, height + 1, height, height);
                g.SetForeColor(CodeEditorGlobals::DarkerColor(
                    CodeEditorGlobals::DarkerColor(fill, 30), amount));
                g.DrawRoundRect(x, top, segment->Width, height + 1, height, height);
                g.SetForeColor(color);
            }
            // The drawn text is split by characters into parts before, inside and after the
            // selection. Take a segment at document offset 10 with text "abcdef". A selection at
            // 12 of length 3 gives "ab", "cde" and "f". A selection at 8 of length 5 gives "",
            // "abc" and "def".
            if (selLength > 0 && selStart < documentOffset + segment->Length() &&
                documentOffset < selStart + selLength) {
                const std::int64_t before = std::max<std::int64_t>(0, selStart - documentOffset);
                const auto selected =
                    selLength - std::max<std::int64_t>(0, documentOffset - selStart);
                const std::size_t leftEnd = prefixBytes(text, before);
                const std::size_t middleEnd =
                    leftEnd +
                    prefixBytes(text.substr(leftEnd), std::max<std::int64_t>(selected, 0));
                const std::string left = text.substr(0, leftEnd);
                const std::string middle = text.substr(leftEnd, middleEnd - leftEnd);
                const std::string right = text.substr(middleEnd);
                double leftWidth = 0;
                if (!left.empty()) {
                    g.DrawString(left, x, y);
                    leftWidth = g.StringWidth(left);
                }
                g.SetForeColor(SelectedTextColor);
                g.DrawString(middle, x + leftWidth, y);
                if (!right.empty()) {
                    g.SetForeColor(color);
                    // The right part is placed after the width of left and middle measured as one
                    // string.
                    g.DrawString(right, x + g.StringWidth(left + middle), y);
                }
            } else {
                g.DrawString(text, x, y);
            }
        }
        // x and Width advance even for segments that were clipped or not drawn.
        x += segment->Width;
        Width += segment->Width;
        segment->lastFontKey = font;
    }
    keepMeasuredWidths(work, g);

    // The folded trail picture is centred on the text row, 3 pixels after the line's last segment.
    if (folded) {
        if (platform::Picture* trail = CodeEditorGlobals::BlockFoldedTrailImage()) {
            const double top = y - g.TextAscent() + (g.TextHeight() - trail->Height()) / 2.0 + 1;
            g.DrawPicture(*trail, x + 3, top);
        }
    }
    // Kept for the next paint's comparison at the width check.
    showInvisible = showInvisibleNow;
}

std::int64_t TextLine::PrinterPaint(GapBuffer& storage, platform::Graphics& g, double x, double y,
                                    std::int64_t width, platform::Color textColor,
                                    bool showInvisibleNow, bool wrap, bool indentVisually) {
    if (words.empty() && Length() >= 1) ParseLine(storage, textColor);
    // Not const: pieces cut off overlong text segments are inserted into it while wrapping.
    std::vector<std::shared_ptr<TextSegment>> work = segmentsToPaint();
    const std::uint32_t font = fontKeyOf(g);
    Width = 0;
    // The right edge is measured from the truncated start column. The visual indent is added only
    // when drawing, so it takes no part in the fit test.
    const double startColumn = std::trunc(x);
    const double shift = indentVisually ? static_cast<double>(indent()) : 0;
    const double rightEdge = startColumn + static_cast<double>(width);
    std::int64_t rows = 1;
    // Where the current row began: a segment there that still does not fit is drawn anyway.
    double rowStart = x;
    const platform::Color marker = markerColor();

    for (std::size_t index = 0; index < work.size(); ++index) {
        TextSegment& segment = *work[index];
        g.SetForeColor(marker);
        std::string text;
        switch (segment.Type) {
            case TypeSpace:
                text = " ";
                break;
            case TypeTab:
                text = TABCHAR();
                break;
            case TypeLineEnd:
                text = showInvisibleNow ? LineEndMarker : "";
                break;
            case TypePlaceholder:
                g.SetForeColor(highlighted ? segment.TextColor : textColor);
                text = "  " + placeholderLabel(storage, segment) + "  ";
                break;
            default:
                g.SetForeColor(highlighted ? segment.TextColor : textColor);
                text = storage.getText(Offset() + segment.Offset(), segment.Length());
                break;
        }
        g.SetBold(segment.Bold || Bold);
        g.SetUnderline(segment.Underline || Underline);
        g.SetItalic(segment.Italic || Italic);
        if (segment.lastFontKey != font || showInvisible != showInvisibleNow) segment.Width = -1;
        if (segment.Width < 0) segment.Width = g.StringWidth(text);

        if (x + segment.Width > rightEdge) {
            // Only text can be cut, by document characters, and a cut must keep at least one
            // character so that every pass makes progress.
            std::int64_t keep = 0;
            // Only a text segment wider than the whole width is cut. The cut keeps the longest
            // prefix narrower than the width, and at least one character. With a width of 100 and
            // characters of 30 pixels, prefixes of 1 to 3 fit and 4 does not, so 3 characters are
            // kept.
            if (segment.Width > static_cast<double>(width) && segment.Type == TypeText) {
                std::int64_t i = 1;
                while (i <= segment.Length() &&
                       g.StringWidth(storage.getText(Offset() + segment.Offset(), i)) <
                           static_cast<double>(width))
                    ++i;
                keep = std::max<std::int64_t>(i - 1, 1);
            }
            // The piece returned by the split is inserted after the current one only when
            // wrapping. Otherwise it is dropped. Decrementing index makes the loop handle the
            // shortened entry again.
            if (keep >= 1 && keep < segment.Length()) {
                std::shared_ptr<TextSegment> rest = segment.SplitAtLength(keep);
                if (wrap) work.insert(work.begin() + static_cast<std::ptrdiff_t>(index) + 1, rest);
                --index;  // handle the shortened piece again
                continue;
            }
            // Without wrap, printing stops at the first segment that does not fit, and the row
            // count stays 1.
            if (!wrap) return rows;
            if (x > rowStart) {
                ++rows;
                x = startColumn;
                rowStart = startColumn;
                // Each new row moves the baseline down one text height and starts again at the
                // truncated column.
                y += g.TextHeight();
            }
        }

        // The background is filled from the rounded-up x for the rounded-up width, but never for a
        // line end.
        if (segment.HasBackgroundColor && segment.Type != TypeLineEnd) {
            const platform::Color previous = g.ForeColor();
            g.SetForeColor(segment.BackgroundColor);
            g.FillRect(std::ceil(x) + shift, y - g.TextAscent(), std::ceil(segment.Width),
                       g.TextHeight() + 1);
            g.SetForeColor(previous);
        }
        const bool shown =
            segment.Type == TypeText || segment.Type == TypePlaceholder || showInvisibleNow;
        if (shown && x + segment.Width >= 0 && x < g.Width() && y >= 0 &&
            y <= g.Height() + g.TextHeight()) {
            if (segment.Type == TypeTab) text = TabMarker;
            if (segment.Type == TypeSpace) text = SpaceMarker;
            if (segment.Type == TypePlaceholder) {
                const platform::Color saved = g.ForeColor();
                const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&segment);
                const platform::Color fill = placeholder ? placeholder->placeholderBackgroundColor
                                                         : TextPlaceholder::DefaultLabelFill;
                const double height = g.TextHeight();
                g.SetForeColor(fill);
                g.FillRoundRect(x + shift, y - g.TextAscent(), segment.Width, height + 1, height,
                                height);
                g.SetForeColor(CodeEditorGlobals::DarkerColor(fill, 30));
                g.DrawRoundRect(x + shift, y - g.TextAscent(), segment.Width, height + 1, height,
                                height);
                g.SetForeColor(saved);
            }
            // Drawn at the truncated x plus the visual indent.
            g.DrawString(text, std::trunc(x) + shift, y);
        }
        Width += segment.Width;
        segment.lastFontKey = font;
        x += segment.Width;
    }
    showInvisible = showInvisibleNow;
    return rows;
}
