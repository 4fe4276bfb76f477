/*
 * Prints editor lines onto a page. ForEditor copies the editor's font, text colour and display
 * settings onto the page and into a printer that shares the editor's text storage and line list.
 * DrawBlock walks the lines of one block from top to bottom, stacking each line's rows under the
 * previous one, with an optional line-number gutter. When wrapping, each line is first painted
 * through MeasuringGraphics, which draws nothing but measures text on the page in its own font.
 * This gives the line's row count before anything reaches the page, so a line that would overflow
 * the block is left for the next one.
 */
#include "editor/widget/code_editor_printer.h"

#include <cmath>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/model/data_range.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "platform/thread.h"

namespace {

constexpr platform::Color NumberColor = platform::RGB(136, 136, 136);
constexpr platform::Color SeparatorColor = platform::RGB(204, 204, 204);

// Measures with the page's font and draws nothing: it tells how many rows a wrapped line
// takes before the line is put on the page.
class MeasuringGraphics : public platform::Graphics {
public:
    // Starts from the page's current font, so text measured before any font change is measured as
    // the page would draw it.
    explicit MeasuringGraphics(platform::Graphics& page) : page_(page) {
        SetFont(page.CurrentFont());
    }

    int Width() const override { return page_.Width(); }
    int Height() const override { return page_.Height(); }
    // Colour and font are held here, not passed on, so the style changes PrinterPaint makes while
    // measuring leave the page as it was.
    platform::Color ForeColor() const override { return color_; }
    void SetForeColor(platform::Color color) override { color_ = color; }
    int PenSize() const override { return 1; }
    void SetPenSize(int) override {}
    bool AntiAlias() const override { return false; }
    void SetAntiAlias(bool) override {}
    double Transparency() const override { return 0; }
    void SetTransparency(double) override {}
    std::string TextFont() const override { return font_.name; }
    void SetTextFont(const std::string& name) override { font_.name = name; }
    double TextSize() const override { return font_.size; }
    void SetTextSize(double points) override { font_.size = points; }
    bool Bold() const override { return font_.bold; }
    void SetBold(bool on) override { font_.bold = on; }
    bool Italic() const override { return font_.italic; }
    void SetItalic(bool on) override { font_.italic = on; }
    bool Underline() const override { return font_.underline; }
    void SetUnderline(bool on) override { font_.underline = on; }

    // Each measurement is done by the page, in this object's font, through onPage.
    double StringWidth(const std::string& text) override {
        return onPage([&] { return page_.StringWidth(text); });
    }
    double TextAscent() override {
        return onPage([&] { return page_.TextAscent(); });
    }
    double TextHeight() override {
        return onPage([&] { return page_.TextHeight(); });
    }

    // Drawing calls do nothing: only the row count that PrinterPaint returns is wanted from this
    // pass.
    void DrawLine(double, double, double, double) override {}
    void DrawRect(double, double, double, double) override {}
    void FillRect(double, double, double, double) override {}
    void DrawRoundRect(double, double, double, double, double, double) override {}
    void FillRoundRect(double, double, double, double, double, double) override {}
    void DrawOval(double, double, double, double) override {}
    void FillOval(double, double, double, double) override {}
    void DrawString(const std::string&, double, double) override {}
    void DrawPicture(const platform::Picture&, double, double) override {}
    void DrawPicture(const platform::Picture&, double, double, double, double, double, double,
                     double, double) override {}
    platform::Color Pixel(int, int) const override { return 0; }
    void SetPixel(int, int, platform::Color) override {}

private:
    // Measures in this font on the page and gives the page its own font back.
    template <class F>
    double onPage(F measure) {
        // The page's font is saved first and set back after measuring, so between measurements the
        // page keeps the font the printer last gave it.
        const platform::Font kept = page_.CurrentFont();
        page_.SetFont(font_);
        const double value = measure();
        page_.SetFont(kept);
        return value;
    }

    // A reference: the measuring object is built for one line inside DrawBlock and must not
    // outlive the page.
    platform::Graphics& page_;
    platform::Font font_;
    platform::Color color_ = 0;
};

}  // namespace

// The page is held by raw pointer and not owned; the storage and line list are shared with whoever
// passed them.
CodeEditorPrinter::CodeEditorPrinter(platform::Graphics* g, std::shared_ptr<GapBuffer> textStorage,
                                     std::shared_ptr<LineManager> lines,
                                     platform::Color defaultColor, bool displayInvisible,
                                     bool indentVisually)
    : g(g),
      TextStorage(std::move(textStorage)),
      lines(std::move(lines)),
      defaultColor(defaultColor),
      displayInvisible(displayInvisible),
      indentVisually(indentVisually) {}

// Bold, italic and underline are cleared so that the page starts from the editor's plain font.
std::shared_ptr<CodeEditorPrinter> CodeEditorPrinter::ForEditor(CodeEditor& editor,
                                                                platform::Graphics& page) {
    page.SetTextFont(editor.TextFont());
    page.SetTextSize(static_cast<double>(editor.TextSize()));
    page.SetBold(false);
    page.SetItalic(false);
    page.SetUnderline(false);
    return std::make_shared<CodeEditorPrinter>(
        &page, editor.TextStorage(), editor.lines(), editor.TextColor(),
        editor.DisplayInvisibleCharacters(), editor.IndentVisually());
}

// Returns the index of the last line drawn when the next line would pass the bottom, and last when
// the loop reaches the end. It returns -1 when there is no page, text or line list, or when an
// unranged text is empty.
CodeEditorPrinter::Int CodeEditorPrinter::DrawBlock(Int x, Int y, Int width, Int height,
                                                    const DataRange* range, bool wrap,
                                                    bool lineNumbers) {
    if (!g || !lines || !TextStorage) return -1;
    // The line list keeps one empty line for an empty text: there is nothing to print.
    if (!range && TextStorage->Length() == 0) return -1;
    // Without a range the block covers every line from 0 to Count() - 1; last is inclusive in the
    // loop below.
    const Int first = range ? range->Offset() : 0;
    const Int last = range ? range->Offset() + range->Length() : lines->Count() - 1;

    const double textHeight = g->TextHeight();
    const double ascent = g->TextAscent();
    // The gutter fits the widest number, that of the last line, with its dot plus 4 points: for
    // last 99 it is the width of "100." plus 4.
    const Int gutter =
        lineNumbers ? static_cast<Int>(g->StringWidth(std::to_string(last + 1) + ".") + 4) : 0;
    const Int textLeft = x + gutter;
    const Int textWidth = width - gutter;
    // The block stops at the page's bottom edge even when height reaches past it.
    const double bottom = static_cast<double>(std::min(y + height, Int{g->Height()}));
    // Lines are placed by baseline, the first one ascent below y.
    Int baseline = static_cast<Int>(static_cast<double>(y) + ascent);
    Int lastDrawn = -1;

    for (Int i = first; i <= last; ++i) {
        const std::shared_ptr<TextLine> line = lines->getLine(i);
        if (line) {
            // Without wrap a line takes one row, so it is not measured.
            Int rows = 1;
            if (wrap) {
                MeasuringGraphics measuring(*g);
                rows = line->PrinterPaint(*TextStorage, measuring, static_cast<double>(textLeft),
                                          static_cast<double>(baseline), textWidth, defaultColor,
                                          displayInvisible, wrap, indentVisually);
            }
            // The line's bottom is its top (baseline minus ascent) plus one text height per row:
            // baseline 112, ascent 12, height 15 and 3 rows give 145.
            const double lineBottom =
                static_cast<double>(baseline) - ascent + textHeight * static_cast<double>(rows);
            // A line that does not fit waits for the next block, unless nothing was drawn yet:
            // then it is drawn anyway, so that every block advances.
            if (lastDrawn >= 0 && lineBottom > bottom) return lastDrawn;
            // rows is taken again from the real paint, and it decides how far the next line moves
            // down.
            rows = line->PrinterPaint(*TextStorage, *g, static_cast<double>(textLeft),
                                      static_cast<double>(baseline), textWidth, defaultColor,
                                      displayInvisible, wrap, indentVisually);
            if (lineNumbers) {
                const std::string number = std::to_string(i + 1);
                g->SetForeColor(NumberColor);
                // The number is drawn without its dot and right-aligned, so the room of the dot
                // and 2 points stays before the separator.
                g->DrawString(number,
                              static_cast<double>(textLeft) - g->StringWidth(number + ".") - 2,
                              static_cast<double>(baseline));
                g->SetForeColor(SeparatorColor);
                const double top = static_cast<double>(baseline) - ascent;
                // The separator at textLeft - 2 runs the full height of all the line's rows.
                g->DrawLine(static_cast<double>(textLeft - 2), top,
                            static_cast<double>(textLeft - 2),
                            top + textHeight * static_cast<double>(rows));
            }
            // The baseline moves down by the rows just drawn and is cut to a whole number after
            // each line.
            baseline = static_cast<Int>(textHeight * static_cast<double>(rows) +
                                        static_cast<double>(baseline));
            lastDrawn = i;
        }
        // Yields once per line, even for a line the list does not give, so a long print lets other
        // threads run.
        platform::Thread::Yield();
    }
    return last;
}
