/*
 * Tests of ZListbox's cell painting and row handling. CellBackgroundPaint and CellTextPaint are
 * called directly on fake surfaces to check theme colours, selection gradients, borders, text
 * colour and anti-aliasing. The shown widget is then grabbed to confirm that the toolkit paints
 * through the same rules. The fixture adds four rows 32 pixels high. background() pre-fills a 100
 * by 32 surface with a marker colour, so a theme that paints nothing leaves that colour at the
 * sampled centre. Other tests cover the ListBox interface, folder expansion through ExpandRow,
 * elision, and the escaped display of control characters while the stored text stays unchanged.
 */
#include "ui/controls/zlistbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest/QTest>
#include <map>

#include "platform/qt/qt_graphics.h"
#include "support/fake_graphics.h"
#include "ui/controls/elided_text.h"
#include "ui/controls/visible_text.h"

namespace {

using controls::ZListbox;
using testing_support::DrawCall;
using testing_support::FakeGraphics;

// Remembers the anti-aliasing each text was drawn with.
class TextRecordingGraphics : public FakeGraphics {
public:
    using FakeGraphics::FakeGraphics;
    void DrawString(const std::string& text, double x, double y) override {
        // Read before the base records the string, so entry i matches the i-th drawn string.
        antiAliased.push_back(AntiAlias());
        FakeGraphics::DrawString(text, x, y);
    }
    std::vector<bool> antiAliased;
};

std::vector<DrawCall> callsOf(const FakeGraphics& g, DrawCall::Kind kind) {
    std::vector<DrawCall> found;
    for (const DrawCall& call : g.calls)
        if (call.kind == kind) found.push_back(call);
    return found;
}

class ZListboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* text : {"zero", "one", "two", "three"}) list.AddRow(text);
        // 32 matches the 100 by 32 surfaces used below, so a selected gradient spans y 0 to 32.
        list.SetRowHeight(32);
    }

    // The background of one cell on a fresh 100 × 32 surface.
    platform::Color background(int row, bool* answer = nullptr) {
        FakeGraphics g(100, 32);
        // Marker colour: if the cell paints no background, the centre pixel keeps it.
        g.SetForeColor(0xABCDEF);
        g.FillRect(0, 0, 100, 32);
        const bool result = list.CellBackgroundPaint(g, row, 0);
        if (answer) *answer = result;
        // Sampling the centre keeps border lines on the cell's top and bottom rows out of the
        // result.
        return g.Pixel(50, 16);
    }

    ZListbox list;
};

TEST_F(ZListboxTest, ThemesPaintTheirRowBackgrounds) {
    struct Case {
        std::int64_t theme;
        platform::Color even, odd;
    };
    // Themes 0, 2 and 3 alternate even and odd rows. Theme 1 uses one colour for both. Theme 20
    // takes BGPlainColor. Themes 7 and 10 paint nothing, which leaves the marker.
    const Case cases[] = {{0, 0xF3F6FA, 0xFFFFFF},  {1, 0xDFE4EB, 0xDFE4EB},
                          {2, 0xF5F6F7, 0xFFFFFF},  {3, 0x626262, 0x5A5A5A},
                          {20, 0x123456, 0x123456}, {7, 0xABCDEF, 0xABCDEF},
                          {10, 0xABCDEF, 0xABCDEF}};
    list.BGPlainColor = 0x123456;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        list.Theme = c.theme;
        EXPECT_EQ(background(0), c.even);
        EXPECT_EQ(background(1), c.odd);
        EXPECT_EQ(background(2), c.even);
    }
}

TEST_F(ZListboxTest, WithoutOverrideNoSelectionOrBorderIsDrawnAndTheToolkitHighlights) {
    list.SetListIndex(1);
    list.RowBorderAllways = true;
    list.BotBorderRowVisible = true;
    list.TopBorderRowVisible = true;
    FakeGraphics g(100, 32);
    // False leaves the selected row to the toolkit's highlight; without OverrideSelectedColors the
    // border settings are skipped as well.
    EXPECT_FALSE(list.CellBackgroundPaint(g, 1, 0));
    EXPECT_TRUE(callsOf(g, DrawCall::Kind::Line).empty());
    EXPECT_EQ(g.Pixel(5, 5), 0xFFFFFFu) << "only the theme's odd row";
}

TEST_F(ZListboxTest, SelectedGradientHasOneLinePerPixelAndTheEndColours) {
    list.OverrideSelectedColors = true;
    list.SelectedGradient = true;
    list.SelectedRowColor1 = 0x000000;
    list.SelectedRowColor2 = 0xFFFFFF;
    list.SetListIndex(2);
    FakeGraphics g(100, 32);
    EXPECT_TRUE(list.CellBackgroundPaint(g, 2, 0));
    const auto lines = callsOf(g, DrawCall::Kind::Line);
    // One line per y from 0 to 32, drawn bottom up: the first at y 32 in SelectedRowColor2, the
    // last at y 0 in SelectedRowColor1.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines.front().y, 32);
    EXPECT_EQ(lines.front().color, 0xFFFFFFu);
    EXPECT_EQ(lines.back().y, 0);
    EXPECT_EQ(lines.back().color, 0x000000u);
    // Entry 16 of 33 lies at y 16, halfway, where each channel of the black-to-white blend is 255
    // × 16 / 32 = 127.5, shown as 0x7F.
    EXPECT_EQ(lines[16].y, 16);
    EXPECT_EQ(lines[16].color, 0x7F7F7Fu);
    // x2 equals the surface width, so each line spans the whole cell.
    EXPECT_EQ(lines[16].x2, 100);
}

TEST_F(ZListboxTest, BordersLieOnTheSecondAndTheLastRowOfTheRowHeight) {
    list.OverrideSelectedColors = true;
    list.RowBorderSelected = true;
    list.TopBorderRowVisible = true;
    list.BotBorderRowVisible = true;
    list.RowBorderTop = 0x111111;
    list.RowBorderBottom = 0x222222;
    list.SetListIndex(0);
    FakeGraphics selected(100, 32);
    list.CellBackgroundPaint(selected, 0, 0);
    auto lines = callsOf(selected, DrawCall::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The top border sits on the second pixel row, y 1, and the bottom border on the last, y 31 of
    // the 32 pixel height.
    EXPECT_EQ(lines[0].y, 1);
    EXPECT_EQ(lines[0].color, 0x111111u);
    EXPECT_EQ(lines[1].y, 31);
    EXPECT_EQ(lines[1].color, 0x222222u);

    FakeGraphics other(100, 32);
    list.CellBackgroundPaint(other, 1, 0);
    EXPECT_TRUE(callsOf(other, DrawCall::Kind::Line).empty()) << "only the selected row";

    // RowBorderAllways draws both borders on any row, even with no row selected.
    list.RowBorderAllways = true;
    list.RowBorderSelected = false;
    list.SetListIndex(-1);
    FakeGraphics always(100, 32);
    list.CellBackgroundPaint(always, 3, 0);
    EXPECT_EQ(callsOf(always, DrawCall::Kind::Line).size(), 2u);
}

TEST_F(ZListboxTest, OnlyTheListIndexRowIsPaintedSelected) {
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.OverrideSelectedColors = true;
    list.SelectedRowColor1 = 0x3875D7;
    list.ColorText = true;
    list.ItemAt(3)->setSelected(true);
    list.ItemAt(1)->setSelected(true);
    // With two rows selected, ListIndex reports row 1, and only that row gets the selected
    // colours.
    ASSERT_EQ(list.ListIndex(), 1);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(background(row) == 0x3875D7u, row == 1);
        FakeGraphics g(100, 32);
        list.CellTextPaint(g, row, 0, 20, 20);
        // The last call is the coloured text pass, drawn in TextColorSelected only on the
        // ListIndex row.
        EXPECT_EQ(g.calls.back().color, row == 1 ? list.TextColorSelected : list.TextColor);
    }
}

TEST_F(ZListboxTest, TextIsDrawnWhiteThenInItsColourAtTheMargin) {
    list.ColorText = true;
    list.TextMargin = 0;
    list.TextColor = 0x202020;
    list.SetListIndex(2);
    TextRecordingGraphics g(100, 32);
    // A transparency left on the surface must be set back to 0 by the call.
    g.SetTransparency(40);
    EXPECT_TRUE(list.CellTextPaint(g, 1, 0, 24, 20));
    // The cell text is drawn twice: a white pass without anti-aliasing, then the coloured pass
    // with it.
    ASSERT_EQ(g.DrawnStrings(), (std::vector<std::string>{"one", "one"}));
    EXPECT_EQ(g.calls[0].color, 0xFFFFFFu);
    EXPECT_EQ(g.calls[1].color, 0x202020u);
    EXPECT_EQ(g.antiAliased, (std::vector<bool>{false, true}));
    // The x argument of 24 is ignored and the text starts at TextMargin, 0 here, while y 20 is
    // used as given.
    EXPECT_EQ(g.calls[1].x, 0) << "the framework's x is not the position";
    EXPECT_EQ(g.calls[1].y, 20);
    EXPECT_EQ(g.Transparency(), 0) << "the row's own text is opaque";

    list.ColorText = false;
    FakeGraphics plain(100, 32);
    // Without ColorText the control draws nothing and answers false, leaving the text to the
    // toolkit.
    EXPECT_FALSE(list.CellTextPaint(plain, 1, 0, 24, 20));
    EXPECT_TRUE(plain.calls.empty());
}

TEST_F(ZListboxTest, AWindowHandlerThatAnswersTrueTakesTheCellOver) {
    list.Theme = 0;
    list.ColorText = true;
    int backgrounds = 0;
    // A handler that answers true stops the control's own painting, and it runs once per call.
    list.events.CellBackgroundPaint = [&](platform::Graphics&, int, int) {
        ++backgrounds;
        return true;
    };
    list.events.CellTextPaint = [](platform::Graphics&, int, int, int, int) { return true; };
    FakeGraphics g(100, 32);
    EXPECT_TRUE(list.CellBackgroundPaint(g, 0, 0));
    EXPECT_TRUE(list.CellTextPaint(g, 0, 0, 5, 20));
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(backgrounds, 1);

    list.events.CellBackgroundPaint = [](platform::Graphics&, int, int) { return false; };
    // Once the handler answers false, theme 0 paints its even-row colour.
    EXPECT_EQ(background(0), 0xF3F6FAu) << "False lets the control paint";
}

TEST_F(ZListboxTest, ListBoxInterfaceFillsCellsAndAFolderExpandsIntoItsRows) {
    // Used through the platform::ListBox base, so the interface itself is exercised.
    platform::ListBox& box = list;
    box.SetCellText(1, 2, "c");
    EXPECT_EQ(box.CellText(1, 2), "c");
    EXPECT_EQ(box.CellText(1, 0), "one");
    // An out-of-range row reads as empty text.
    EXPECT_EQ(box.CellText(9, 0), "") << "a row that does not exist";
    box.DeleteAllRows();
    EXPECT_EQ(box.RowCount(), 0);
    // Deleting all rows also clears the selection to -1.
    EXPECT_EQ(list.ListIndex(), -1);

    // The handler adds the children, and they land just below the expanded folder, as the row
    // checks below show.
    list.events.ExpandRow = [&](int row) {
        list.AddRow("child of " + list.CellText(row, 0));
        list.AddRow("second child");
    };
    list.AddRow("All Categories");
    list.AddFolder("Folder");
    list.AddRow("Last");
    EXPECT_EQ(box.RowCount(), 3);
    list.SetListIndex(2);
    list.SetExpanded(1, true);
    EXPECT_EQ(box.RowCount(), 5);
    EXPECT_EQ(box.CellText(2, 0), "child of Folder");
    EXPECT_EQ(box.CellText(4, 0), "Last");
    // The two rows inserted above it move the selected "Last" from row 2 to row 4.
    EXPECT_EQ(list.ListIndex(), 4) << "the selected row moved down with the new rows";
    list.SetExpanded(1, false);
    EXPECT_EQ(box.RowCount(), 3);
    // Collapsing removed the children, so expanding again calls ExpandRow afresh and yields two
    // new rows.
    list.SetExpanded(1, true);
    EXPECT_EQ(box.RowCount(), 5) << "rows are made anew, not doubled";
}

// The real widget paints its cells through the same rules.
TEST_F(ZListboxTest, TheWidgetShowsTheThemeAndTheSelectedRow) {
    list.Theme = 20;
    list.BGPlainColor = 0xFFFFFF;
    list.OverrideSelectedColors = true;
    list.SelectedRowColor1 = 0x3875D7;
    list.ColorText = true;
    list.resize(200, 150);
    list.SetListIndex(1);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    // The mask drops alpha so that only red, green and blue are compared.
    auto at = [&](int x, int y) { return platform_qt::ToColor(image.pixelColor(x, y)) & 0xFFFFFF; };
    EXPECT_EQ(at(150, 16), 0xFFFFFFu);
    // Row 1 spans y 32 to 64, so its centre at y 48 shows the selected colour, while rows 0 and 2
    // show the plain background.
    EXPECT_EQ(at(150, 32 + 16), 0x3875D7u);
    EXPECT_EQ(at(150, 64 + 16), 0xFFFFFFu);
}

TEST_F(ZListboxTest, TheFirstCellOfATreeRowReachesUnderItsIndentation) {
    list.DeleteAllRows();
    list.events.ExpandRow = [&](int) { list.AddRow("child"); };
    list.AddFolder("Folder");
    list.SetExpanded(0, true);
    ASSERT_EQ(list.RowCount(), 2);
    std::map<int, int> widths, textX;
    // Records each row's surface width and the toolkit's text x, and answers false so painting
    // goes on.
    list.events.CellTextPaint = [&](platform::Graphics& g, int row, int, int x, int) {
        widths[row] = g.Width();
        textX[row] = x;
        return false;
    };
    list.resize(200, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // grab() forces a paint, so the handler runs for both rows.
    list.viewport()->grab();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[1], widths[0]) << "a child's cell starts at the row's left edge too";
    EXPECT_GT(textX[1], textX[0]) << "where the toolkit would put the text, it is indented";
}

}  // namespace

namespace {

TEST(ElidedToWidth, CutsAtACharacterAndEndsWithAnEllipsisOnlyWhenTooWide) {
    struct Case {
        const char* text;
        double width;  // the fake font gives every character 7 pixels
        const char* shown;
    };
    // The ellipsis also counts as 7 pixels. At 48, "Socke" plus the ellipsis take 6 × 7 = 42,
    // while one more character would need 49. At 21, two characters and the ellipsis take exactly
    // 21. At 35, four characters, the space included, are kept, counted as characters rather than
    // bytes. At 3, even the ellipsis is too wide but is still returned.
    const Case cases[] = {
        {"Sockets", 49, "Sockets"},
        {"Sockets", 200, "Sockets"},
        {"Sockets", 48, "Socke\u2026"},
        {"Sockets", 21, "So\u2026"},
        {"\u00e9t\u00e9 \u00e0 Paris", 35, "\u00e9t\u00e9 \u2026"},
        {"Sockets", 3, "\u2026"},
        {"", 0, ""},
    };
    testing_support::FakeGraphics g(200, 48);
    for (const Case& c : cases)
        EXPECT_EQ(controls::ElidedToWidth(g, c.text, c.width), c.shown) << c.text << c.width;
}

TEST(VisibleText, ControlAndReorderingCharactersShowAndTheRestStays) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Tab, line feed and carriage return show as backslash escapes, and other control bytes and
    // DEL show as \x with two hex digits. The listed format and reordering characters show as
    // <U+XXXX> with their code point, while ordinary non-ASCII text is left alone.
    const Case cases[] = {
        {"plain title", "plain title"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        // A right-to-left override that would show "override exe.jpg".
        {"override \xE2\x80\xAEgpj.exe", "override <U+202E>gpj.exe"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"bell\x07 esc\x1B del\x7F", "bell\\x07 esc\\x1B del\\x7F"},
        {"\xE2\x81\xA6isolate\xE2\x81\xA9 \xE2\x80\x8Fmark \xC2\x85next",
         "<U+2066>isolate<U+2069> <U+200F>mark <U+0085>next"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls::VisibleText(c.stored).toStdString(), c.shown) << c.stored;
}

TEST_F(ZListboxTest, ACellShowsItsTextOnOneLineWithItsControlsVisibleAndKeepsItWhole) {
    list.ColorText = true;
    list.SetCellText(2, 0, "first line\nsecond \xE2\x80\xAEline");
    TextRecordingGraphics g(400, 32);
    // A 400 pixel surface is wide enough that no elision applies.
    list.CellTextPaint(g, 2, 0, 0, 20);
    ASSERT_FALSE(g.DrawnStrings().empty());
    for (const std::string& drawn : g.DrawnStrings())
        EXPECT_EQ(drawn, "first line\\nsecond <U+202E>line");
    // Only the drawn form is escaped; the stored cell text keeps its line break and override.
    EXPECT_EQ(list.CellText(2, 0), "first line\nsecond \xE2\x80\xAEline");
}

TEST_F(ZListboxTest, ATextWiderThanItsCellEndsInAnEllipsisAndShowsWholeInItsTooltip) {
    list.ColorText = true;
    const std::string title =
        "a title far wider than the narrow list it is listed in \xE2\x80\xAE!";
    list.SetCellText(1, 0, title);
    list.resize(200, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Sends a tooltip help event at the row's centre and returns the shown tooltip as plain text,
    // or empty when none appears.
    const auto tooltipOf = [&](int row) {
        const QPoint at = list.visualItemRect(list.ItemAt(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        return QTextDocumentFragment::fromHtml(shown).toPlainText().toStdString();
    };
    EXPECT_EQ(tooltipOf(0), "") << "a row that fits has none";
    EXPECT_EQ(tooltipOf(1), controls::VisibleText(title).toStdString());
    // Hides the tooltip that the help event opened.
    QToolTip::hideText();

    // The first column's width as laid out by the header, so the fake surface is exactly one cell
    // wide.
    const int cell = list.header()->sectionSize(0);
    FakeGraphics g(cell, 32);
    list.CellTextPaint(g, 1, 0, 0, 20);
    ASSERT_FALSE(g.DrawnStrings().empty());
    for (const std::string& drawn : g.DrawnStrings()) {
        EXPECT_EQ(drawn.rfind("a title far", 0), 0u) << drawn;
        // The ellipsis is three bytes in UTF-8, so it fills the last three bytes of the drawn
        // text.
        EXPECT_EQ(drawn.substr(drawn.size() - 3), "\u2026") << drawn;
        // The drawn text must fit within the cell minus the text margin.
        EXPECT_LE(g.StringWidth(drawn), cell - list.TextMargin) << drawn;
    }
    // Elision changes only what is drawn; the stored title stays whole.
    EXPECT_EQ(list.CellText(1, 0), title);
}

}  // namespace
