/*
 * Checks the main window's layout with a fully filled snippet selected: nothing overlaps or is cut
 * at several sizes, the details panel keeps fixed measures when its buttons fit on one line, long
 * labels elide and show their whole text in a tooltip, and selections and line numbers keep enough
 * contrast. The WindowLayout fixture stores one snippet, opens the listed window and clicks that
 * snippet's row, so each test starts with the details panel showing it. Colours are read from
 * grabbed pixels and compared with contrast(), a luminance ratio from 1 to 21.
 */
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

#include "browsing_fixture.h"
#include "editor/widget/code_editor_view.h"
#include "platform/qt/qt_graphics.h"
#include "support/qt/eventually.h"
#include "support/qt/layout_check.h"
#include "ui/controls/cc_snip_details.h"

namespace {

using mainwindow::winMain;
using testing_support::BrowsingFixture;
using testing_support::LayoutFaults;

class WindowLayout : public BrowsingFixture {
protected:
    // A snippet that shows every button of the details panel.
    static Row FullRow() {
        Row row;
        row.name = "Rotate the nightly backups";
        row.tags = "backup cron";
        row.url = "https://example.org/backups";
        row.shell = "ls -l";
        row.attachedName = "rotate.sh";
        row.attachedContent = std::string("#!/bin/sh\n");
        return row;
    }

    // The snippet, selected with a click.
    winMain* OpenWithFullDetails(const Row& row = FullRow()) {
        // The snippet is stored before the window opens, so the list holds it; RowOf turns its id
        // into the row to click.
        const std::int64_t id = AddSnippet(row);
        winMain* window = OpenListed();
        controls::ZListbox& list = *window->lstContinutFolder();
        const QRect cell = list.visualItemRect(list.ItemAt(RowOf(window, id)));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        return window;
    }
};

TEST_F(WindowLayout, NothingOverlapsOrIsCutFromTheSmallestSizeToALargeOne) {
    winMain* window = OpenWithFullDetails();
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    ASSERT_TRUE(panel.RunShellAppButton()->isVisible());
    ASSERT_TRUE(panel.FileAttachementButton()->isVisible());
    // The window's own minimum is tried first, so the tightest layout is checked at the limit the
    // window allows.
    const QSize smallest = window->minimumSize();
    for (const QSize size : {smallest, QSize(860, 500), QSize(1001, 700), QSize(1600, 1000)}) {
        window->resize(size);
        QApplication::processEvents();
        // Fatal: if the window refused a size, every check below would measure some other size.
        ASSERT_EQ(window->size(), size);
        // Each fault is reported with the size it appeared at, and the loop goes on to the other
        // sizes.
        for (const std::string& fault : LayoutFaults(*window))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
        // The panel's buttons stand in one row or in one column, their edges in line.
        std::vector<QRect> buttons;
        for (QWidget* button : {static_cast<QWidget*>(panel.CopySnippetButton()),
                                static_cast<QWidget*>(panel.EditSnippetButton()),
                                static_cast<QWidget*>(panel.RunShellAppButton()),
                                static_cast<QWidget*>(panel.FileAttachementButton())})
            buttons.push_back(button->geometry());
        // True when the given edge getter yields the same value for every button as for the first;
        // with the buttons in a 2x2 grid, the tops differ between the rows and the lefts between
        // the columns, so neither a row nor a column holds and the check fails.
        const auto allAs = [&](auto edge) {
            return std::all_of(buttons.begin(), buttons.end(),
                               [&](const QRect& r) { return edge(r) == edge(buttons[0]); });
        };
        const bool row = allAs([](const QRect& r) { return r.top(); }) &&
                         allAs([](const QRect& r) { return r.bottom(); });
        const bool column = allAs([](const QRect& r) { return r.left(); }) &&
                            allAs([](const QRect& r) { return r.right(); });
        EXPECT_TRUE(row || column) << size.width() << "x" << size.height();
        // The viewer starts under the panel, whatever room the panel's buttons took.
        EXPECT_GT(window->cZ()->y(), panel.geometry().bottom()) << size.width();
        // More than 100 pixels must remain for the viewer at every size, the smallest included.
        EXPECT_GT(window->cZ()->height(), 100) << size.width();
    }
}

TEST_F(WindowLayout, ThePanelKeepsItsDesignWhereItsButtonsFitOnOneLine) {
    winMain* window = OpenWithFullDetails();
    // At this content size all four buttons fit on one line, the case where the panel keeps the
    // fixed pixel measures checked below.
    window->SetContentSize({1600, 658});
    QApplication::processEvents();
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    EXPECT_EQ(panel.height(), 103);
    EXPECT_EQ(window->cZ()->y(), 115);
    const int row = panel.CopySnippetButton()->y();
    for (QWidget* button : {static_cast<QWidget*>(panel.EditSnippetButton()),
                            static_cast<QWidget*>(panel.RunShellAppButton()),
                            static_cast<QWidget*>(panel.FileAttachementButton())})
        EXPECT_EQ(button->y(), row);
    EXPECT_EQ(panel.CopySnippetButton()->x(), 20);
}

TEST_F(WindowLayout, ALongTitleLinkAndTagsEndInAnEllipsisThatFollowsTheWidth) {
    Row row = FullRow();
    // Wider than the panel even in a wide window; markup in it stays text in the tooltip too.
    for (int i = 0; i < 12; ++i) row.name += " <b>and</b> the weekly archives of every server";
    // A 200-character path makes the link wider than its label at any size tried.
    row.url = "https://example.org/" + std::string(200, 'x');
    row.tags = "backup cron nightly weekly archive rotation servers retention";
    winMain* window = OpenWithFullDetails(row);
    controls::ccSnipDetails& panel = *window->SnippetDetails();
    // Each label is paired with the full text it was given, which its text() must still return
    // after elision.
    const std::pair<controls::ElidedLabel*, std::string> labels[] = {
        {panel.lblTitle(), row.name}, {panel.lblLink(), row.url}, {panel.lblTags(), row.tags}};
    // Sends a tooltip help event at the label's centre and returns what the tooltip shows, or an
    // empty string when none is visible. The HTML is reduced to plain text, so a tooltip that
    // rendered the title's markup would lose its tags and no longer equal the stored name; only
    // markup shown literally compares equal.
    const auto tooltipOf = [](QWidget& label) {
        const QPoint at = label.rect().center();
        QHelpEvent help(QEvent::ToolTip, at, label.mapToGlobal(at));
        QApplication::sendEvent(&label, &help);
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        return QTextDocumentFragment::fromHtml(shown).toPlainText().toStdString();
    };

    const auto expectElided = [&](int width) {
        for (const auto& [label, whole] : labels) {
            const std::string name =
                label->objectName().toStdString() + " at " + std::to_string(width);
            EXPECT_EQ(label->text().toStdString(), whole) << name << ": the text stays whole";
            const QString shown = label->ShownText();
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << name << ": " << shown.toStdString();
            // rfind at position 0 can only find the shown text less its ellipsis at the very
            // start, so this checks that the shown part is a prefix of the whole text.
            EXPECT_EQ(whole.rfind(shown.chopped(1).toStdString(), 0), 0u) << name;
            // The elided text, ellipsis included, measured in the label's own font, must fit the
            // label's contents rectangle.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
                << name;
            EXPECT_EQ(tooltipOf(*label), whole) << name;
        }
    };
    window->resize(window->minimumSize());
    QApplication::processEvents();
    expectElided(window->width());
    // Kept for the wider window, where more characters must show.
    const QString narrowTitle = panel.lblTitle()->ShownText();
    window->resize(1600, 800);
    QApplication::processEvents();
    expectElided(window->width());
    EXPECT_GT(panel.lblTitle()->ShownText().size(), narrowTitle.size()) << "more shows when wider";

    // A title that fits shows whole, without a tooltip.
    QToolTip::hideText();
    // The last label's tooltip could still be up; waiting until it is gone keeps the check below
    // from reading that old text.
    ASSERT_EVENTUALLY(!QToolTip::isVisible());
    panel.lblTitle()->setText("Short");
    EXPECT_EQ(panel.lblTitle()->ShownText(), "Short");
    EXPECT_EQ(tooltipOf(*panel.lblTitle()), "");
}

}  // namespace

namespace {

// The contrast ratio of two colours (relative luminance, as for readable text).
double contrast(platform::Color a, platform::Color b) {
    // Relative luminance of a colour packed with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7.
    const auto luminance = [](platform::Color c) {
        const auto channel = [](unsigned value) {
            const double v = value / 255.0;
            // Each channel scaled to 0..1 is linearised: small values by a straight division, the
            // rest by the 2.4 power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((c >> 16) & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) +
               0.0722 * channel(c & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the ratio runs from 1 for equal colours to 21 for
    // white on black: (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every colour here is what was painted: the viewer's selection band with the focus in and out of
// the viewer, and both lists' selected rows. Each is held to a contrast of at least 3.
TEST_F(WindowLayout, TheSelectedRowAndTheLineNumbersAreReadable) {
    winMain* window = OpenWithFullDetails();
    CodeEditor& viewer = Viewer(window);
    // The viewer's selection, with the keyboard in the viewer and then in the search field:
    // the band as painted, and the text on it (the band's pixel that differs from it most).
    QWidget& view = *window->cZ()->view();
    // Converts a character offset to a widget point, truncating the editor's fractional
    // coordinates.
    const auto pointAt = [&](std::int64_t offset) {
        double x = 0;
        double y = 0;
        viewer.XYAtCharPos(offset, x, y);
        return QPoint(static_cast<int>(x), static_cast<int>(y));
    };
    // The click lands just right of and above the first character's position; Shift+End then
    // selects to the end of the line, and the length check requires that line to hold all of the
    // snippet's content.
    QTest::mouseClick(&view, Qt::LeftButton, {}, pointAt(0) + QPoint(1, -4));
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(viewer.SelLength(), static_cast<std::int64_t>(FullRow().content.size()));
    const int rowHeight = static_cast<int>(viewer.TextHeight());
    // The sampled rectangle reaches from a row height less two above the start position to two
    // pixels above and left of the end position, one pixel in from the start, keeping a small
    // margin inside the band.
    const QRect band(pointAt(0) + QPoint(1, 2 - rowHeight),
                     pointAt(viewer.SelLength()) - QPoint(2, 2));
    // Set on the focused pass, which runs first, and compared on the unfocused one.
    platform::Color focusedBand = 0;
    for (const bool focused : {true, false}) {
        const std::string name = focused ? "focused" : "unfocused";
        if (!focused) QTest::mouseClick(window->txtSearchField(), Qt::LeftButton);
        // Waits for the focus to settle where this pass expects it before the grab.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFocus() == focused; })) << name;
        const QImage image = view.grab().toImage();
        std::map<platform::Color, int> counts;
        // Each pixel's colour is counted with the bits above the three channels masked off, so
        // equal colours share one key.
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                ++counts[platform_qt::ToColor(image.pixelColor(x, y)) & 0xFFFFFF];
        ASSERT_FALSE(counts.empty()) << name;
        // The band's fill is the colour covering the most pixels.
        const platform::Color fill =
            std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                return a.second < b.second;
            })->first;
        // The text colour is the one contrasting most with the fill; it starts at the fill itself,
        // ratio 1, so any differing pixel can replace it.
        platform::Color text = fill;
        for (const auto& [color, count] : counts)
            if (contrast(color, fill) > contrast(text, fill)) text = color;
        EXPECT_NE(fill, viewer.BackColor()) << name << ": the selection shows";
        if (focused)
            focusedBand = fill;
        else
            EXPECT_NE(fill, focusedBand) << "an unfocused selection has a band of its own";
        EXPECT_GE(contrast(text, fill), 3.0) << name;
    }

    // Each list gets a selected row, by a click on its first row when none is selected, so there
    // is a fill to sample.
    for (controls::ZListbox* list : {window->lstContinutFolder(), window->lstCategorii()}) {
        const std::string name = list->objectName().toStdString();
        // A fresh library lists no category: one row is enough to select.
        if (list->RowCount() == 0) list->AddRow("Bash");
        if (list->ListIndex() < 0) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->ItemAt(0)).center());
            QApplication::processEvents();
        }
        ASSERT_GE(list->ListIndex(), 0) << name;
        // What the painting really put on the screen: the selected row's fill against the
        // list's own background, and its text colour against that fill.
        const QImage image = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(list->ItemAt(list->ListIndex()));
        // One pixel near the row's right end, at mid-height, stands for the painted fill, which
        // must equal the list's selection colour.
        const platform::Color fill =
            platform_qt::ToColor(image.pixelColor(row.right() - 2, row.center().y())) & 0xFFFFFF;
        EXPECT_EQ(fill, list->SelectedRowColor1) << name;
        EXPECT_GE(contrast(fill, list->BGPlainColor), 3.0) << name;
        EXPECT_GE(contrast(list->TextColorSelected, fill), 3.0) << name;
        EXPECT_GT(list->TextMargin, 0) << name << ": the text keeps off the list's edge";
    }
    EXPECT_GE(contrast(viewer.LineNumbersColor(), viewer.GutterBackgroundColor()), 3.0);
}

}  // namespace
