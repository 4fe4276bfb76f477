#include "editor/widget/code_editor_printer.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/model/data_range.h"
#include "editor/widget/scrollable_code_editor.h"
#include "platform/qt/qt_graphics.h"
#include "support/fake_graphics.h"
#include "widget_test_support.h"

namespace {

using Int = std::int64_t;
using testing_support::DrawCall;
using testing_support::FakeGraphics;

// Colours the tests use to pick out line numbers and separators among the fake surface's draw
// calls.
constexpr platform::Color NumberGrey = 0x888888;
constexpr platform::Color SeparatorGrey = 0xCCCCCC;

// FakeGraphics: characters 7 wide, rows 15 high, ascent 12.
class CodeEditorPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_shared<CodeEditor>();
        editor->SetIgnoreRepaint(false);
    }
    void TearDown() override { editor.reset(); }

    // "l0" to "l<count-1>", one per line.
    void SetLines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? "\n" : "") + std::string("l") + std::to_string(i);
        editor->SetText(text);
    }
    CodeEditorPrinter PrinterOn(platform::Graphics* g) {
        // Draws with black text. The tests pass DrawBlock's sixth argument to turn wrapping on and
        // its seventh to turn the numbered gutter on.
        return CodeEditorPrinter(g, editor->TextStorage(), editor->lines(), 0x000000, false, false);
    }
    // The text drawn right of x, per baseline, in the order of the baselines.
    static std::map<double, std::string> TextByBaseline(const FakeGraphics& g, double x) {
        // Keyed by baseline, so the map runs top to bottom. Pieces drawn on one row are
        // concatenated, and grey line numbers are left out.
        std::map<double, std::string> rows;
        for (const DrawCall& call : g.calls)
            if (call.kind == DrawCall::Kind::String && call.x >= x && call.color != NumberGrey)
                rows[call.y] += call.text;
        return rows;
    }
    static std::vector<const DrawCall*> Calls(const FakeGraphics& g, DrawCall::Kind kind,
                                              platform::Color color) {
        std::vector<const DrawCall*> found;
        for (const DrawCall& call : g.calls)
            if (call.kind == kind && call.color == color) found.push_back(&call);
        return found;
    }

    std::shared_ptr<CodeEditor> editor;
};

TEST_F(CodeEditorPrinterTest, ARangeDrawsItsLinesNumberedWithTheGutterAndColours) {
    SetLines(10);
    FakeGraphics g(600, 800);
    CodeEditorPrinter printer = PrinterOn(&g);
    const DataRange range(3, 2);
    // A block of exactly three rows: 20 + 45 = 65.
    EXPECT_EQ(printer.DrawBlock(10, 20, 400, 45, &range, false, true), 5);

    // Gutter: "6." is 14 wide, plus 4: the text starts at 10 + 18.
    const double textLeft = 28;
    const std::map<double, std::string> rows = TextByBaseline(g, textLeft);
    // Baselines are the block top 20 plus ascent 12, then one 15-pixel row apart.
    EXPECT_EQ(rows, (std::map<double, std::string>{{32, "l3"}, {47, "l4"}, {62, "l5"}}));

    const auto numbers = Calls(g, DrawCall::Kind::String, NumberGrey);
    ASSERT_EQ(numbers.size(), 3u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i]->text, std::to_string(4 + i));
        // Right-aligned: each ends a "." before the separator, which stands 2 left of the text.
        EXPECT_DOUBLE_EQ(numbers[i]->x, textLeft - 14 - 2);
        EXPECT_DOUBLE_EQ(numbers[i]->y, 32 + 15.0 * static_cast<double>(i));
    }
    const auto separators = Calls(g, DrawCall::Kind::Line, SeparatorGrey);
    ASSERT_EQ(separators.size(), 3u);
    EXPECT_DOUBLE_EQ(separators[0]->x, textLeft - 2);
    EXPECT_DOUBLE_EQ(separators[0]->x2, textLeft - 2);
    EXPECT_DOUBLE_EQ(separators[0]->y, 20);
    // One separator per line, each as tall as its one row.
    EXPECT_DOUBLE_EQ(separators[0]->y2, 35);
}

TEST_F(CodeEditorPrinterTest, ALineThatDoesNotFitWaitsForTheNextBlock) {
    SetLines(10);
    FakeGraphics g(600, 800);
    CodeEditorPrinter printer = PrinterOn(&g);
    const DataRange range(3, 2);
    // One pixel short of three rows: line 5 is not drawn, and the caller goes on with it.
    EXPECT_EQ(printer.DrawBlock(10, 20, 400, 44, &range, false, false), 4);
    EXPECT_EQ(TextByBaseline(g, 10), (std::map<double, std::string>{{32, "l3"}, {47, "l4"}}));
}

TEST_F(CodeEditorPrinterTest, TheSurfacesBottomStopsTheBlockToo) {
    SetLines(10);
    FakeGraphics g(600, 50);
    CodeEditorPrinter printer = PrinterOn(&g);
    EXPECT_EQ(printer.DrawBlock(0, 0, 400, 1000, nullptr, false, false), 2);
}

TEST_F(CodeEditorPrinterTest, ABlockTooLowForOneLineStillDrawsItsFirstLine) {
    SetLines(10);
    FakeGraphics g(600, 800);
    CodeEditorPrinter printer = PrinterOn(&g);
    const DataRange range(6, 3);
    EXPECT_EQ(printer.DrawBlock(0, 0, 400, 5, &range, false, true), 6);
    EXPECT_EQ(TextByBaseline(g, 0).size(), 1u);
}

// Pages of a few rows each, with lines that wrap over several rows: every line is printed
// once, whole, and in order, whatever falls on a page's bottom edge.
TEST_F(CodeEditorPrinterTest, PageAfterPageNoLineIsLost) {
    editor->SetText(
        "aaaaaaaaaaaaaaaaaaaaaaaaaaa\nb\ncccccccccccccccccccc\nd\ne\n"
        "fffffffffffffffffffffffffff\ng");
    const Int lineCount = editor->LineCount();
    std::vector<Int> printed;
    Int next = 0;
    int pages = 0;
    // The page limit ends the loop if DrawBlock stops advancing.
    while (next < lineCount && pages < 50) {
        FakeGraphics page(200, 100);
        CodeEditorPrinter printer = PrinterOn(&page);
        const DataRange rest(next, lineCount - 1 - next);
        // 70 wide: nine characters a row; 50 high: three rows and a bit.
        const Int last = printer.DrawBlock(0, 0, 70, 50, &rest, true, false);
        ASSERT_GE(last, next);
        // Every row drawn lies inside the block.
        for (const DrawCall& call : page.calls) {
            if (call.kind == DrawCall::Kind::String) {
                // call.y is a baseline: minus the 12 ascent gives the row's top, and plus 15 its
                // bottom, which must stay within 50.
                EXPECT_LE(call.y - 12 + 15, 50) << call.text << " on page " << pages;
            }
        }
        // Comparing with every index afterwards catches gaps, repeats and reordering across pages.
        for (Int i = next; i <= last; ++i) printed.push_back(i);
        next = last + 1;
        ++pages;
    }
    std::vector<Int> all;
    for (Int i = 0; i < lineCount; ++i) all.push_back(i);
    EXPECT_EQ(printed, all);
    EXPECT_GT(pages, 2);
}

TEST_F(CodeEditorPrinterTest, AWrappedLineAdvancesByItsRowsAndItsSeparatorCoversThem) {
    editor->SetText(std::string(25, 'w') + "\nnext");
    FakeGraphics g(600, 800);
    CodeEditorPrinter printer = PrinterOn(&g);
    // Gutter "2." 14 + 4 = 18; 88 wide leaves 70: nine characters a row, three rows.
    EXPECT_EQ(printer.DrawBlock(0, 0, 88, 800, nullptr, true, true), 1);
    const auto separators = Calls(g, DrawCall::Kind::Line, SeparatorGrey);
    // Two separators, one per line rather than per row, the first spanning all 45 pixels.
    ASSERT_EQ(separators.size(), 2u);
    EXPECT_DOUBLE_EQ(separators[0]->y2 - separators[0]->y, 45);
    const auto numbers = Calls(g, DrawCall::Kind::String, NumberGrey);
    ASSERT_EQ(numbers.size(), 2u);
    // The second number sits at its row's baseline below the three wrapped rows.
    EXPECT_DOUBLE_EQ(numbers[1]->y, 12 + 45);
}

TEST_F(CodeEditorPrinterTest, WithoutWrappingEachLineTakesOneRow) {
    editor->SetText(std::string(25, 'w') + "\nnext");
    FakeGraphics g(600, 800);
    CodeEditorPrinter printer = PrinterOn(&g);
    EXPECT_EQ(printer.DrawBlock(0, 0, 70, 800, nullptr, false, false), 1);
    const std::map<double, std::string> rows = TextByBaseline(g, 0);
    ASSERT_EQ(rows.size(), 2u);
    // Without wrapping, the 25-character line still takes one row, so the next baseline is 27.
    EXPECT_EQ(rows.begin()->first, 12);
    EXPECT_EQ(std::next(rows.begin())->first, 27);
}

TEST_F(CodeEditorPrinterTest, AHundredLinesGetAGutterForTheirLongestNumber) {
    SetLines(100);
    FakeGraphics g(600, 2000);
    CodeEditorPrinter printer = PrinterOn(&g);
    // 100 rows of 15 take 1500 of the 2000 pixels, so all lines fit and 99 is returned.
    EXPECT_EQ(printer.DrawBlock(0, 0, 500, 2000, nullptr, false, true), 99);
    // "100." is 28 wide, plus 4.
    const auto separators = Calls(g, DrawCall::Kind::Line, SeparatorGrey);
    ASSERT_EQ(separators.size(), 100u);
    EXPECT_DOUBLE_EQ(separators.front()->x, 30);
    const auto numbers = Calls(g, DrawCall::Kind::String, NumberGrey);
    ASSERT_EQ(numbers.size(), 100u);
    for (const DrawCall* number : numbers) {
        // Each number ends the width of a "." before the separator, 2 left of it.
        const double end = number->x + 7.0 * static_cast<double>(number->text.size());
        // Right-aligned to 23: "1" starts at 16 and "100" at 2.
        EXPECT_DOUBLE_EQ(end, 32 - 7 - 2);
    }
}

TEST_F(CodeEditorPrinterTest, NothingToDrawGivesMinusOne) {
    SetLines(3);
    // Both a null surface and an empty text give -1.
    EXPECT_EQ(PrinterOn(nullptr).DrawBlock(0, 0, 100, 100, nullptr, false, true), -1);
    editor->SetText("");
    FakeGraphics g(200, 200);
    EXPECT_EQ(PrinterOn(&g).DrawBlock(0, 0, 100, 100, nullptr, false, true), -1);
}

TEST_F(CodeEditorPrinterTest, ARangePastTheEndGivesItsLastIndex) {
    SetLines(3);
    FakeGraphics g(200, 200);
    const DataRange range(1, 5);
    EXPECT_EQ(PrinterOn(&g).DrawBlock(0, 0, 100, 200, &range, false, false), 6);
    EXPECT_EQ(TextByBaseline(g, 0).size(), 2u);
}

TEST_F(CodeEditorPrinterTest, TheContainersPrinterGivesThePageTheEditorsPlainFont) {
    QWidget window;
    auto* container = new ScrollableCodeEditor(&window);
    container->Open();
    container->SetText("int main(void) { return 0; }\n");
    container->SetTextFont("Liberation Mono");
    container->SetTextSize(11);
    FakeGraphics page(600, 800);
    page.SetBold(true);
    page.SetItalic(true);
    page.SetUnderline(true);
    auto printer = container->CodeEditorPrinter(page);
    ASSERT_NE(printer, nullptr);
    // The printer resets the page font to the editor's face and size, clearing the bold, italic
    // and underline set above.
    EXPECT_EQ(page.CurrentFont(), (platform::Font{"Liberation Mono", 11, false, false, false}));
    // The trailing newline makes two lines, 0 and 1, so 1 is returned.
    EXPECT_EQ(printer->DrawBlock(0, 0, 500, 800, nullptr, false, false), 1);
}

TEST_F(CodeEditorPrinterTest, PrintsOnAQPrinterPage) {
    QTemporaryDir folder;
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setPageSize(QPageSize(QPageSize::A4));
    qprinter.setOutputFileName(folder.filePath("lines.pdf"));
    SetLines(500);
    editor->SetTextFont("Liberation Mono");
    editor->SetTextSize(10);
    Int next = 0;
    int pages = 0;
    {
        QPainter painter(&qprinter);
        // The printable area in device pixels, used as each page's block.
        const QRect area = qprinter.pageLayout().paintRectPixels(qprinter.resolution());
        platform_qt::QtGraphics g(painter, area.width(), area.height());
        auto printer = CodeEditorPrinter::ForEditor(*editor, g);
        while (next < 500 && pages < 100) {
            if (pages > 0) qprinter.newPage();
            const DataRange rest(next, 499 - next);
            // Each page starts at the line after the last one printed, until all 500 are done.
            const Int last =
                printer->DrawBlock(0, 0, area.width(), area.height(), &rest, true, true);
            ASSERT_GE(last, next);
            next = last + 1;
            ++pages;
        }
    }
    // The painter's scope has ended, which finishes painting, so the file can be measured now.
    EXPECT_EQ(next, 500);
    EXPECT_GT(pages, 1);
    EXPECT_GT(QFileInfo(folder.filePath("lines.pdf")).size(), 1000);
}

}  // namespace
