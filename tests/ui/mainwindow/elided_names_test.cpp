/*
 * Checks how the category tree shows names that are too wide or that carry control characters or
 * markup, and how it fits the pseudo-row captions. Tooltips are read by sending a ToolTip help
 * event to the viewport and turning the rich tooltip text back into plain text. Painting is
 * checked by running a row's CellTextPaint against graphics objects that record each string drawn
 * and where.
 */
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "category_fixture.h"
#include "platform/qt/qt_graphics.h"
#include "store/m_snippet.h"
#include "support/fake_graphics.h"

namespace {

class ElidedNames : public testing_support::CategoryFixture {
protected:
    // The text of the tooltip the row shows, as the user reads it.
    std::string TooltipOf(controls::ZListbox& tree, const std::string& caption) {
        // EXPECT is used rather than ASSERT, because gtest's ASSERT macros need a function that
        // returns void.
        const int row = RowOf(tree, caption);
        EXPECT_GE(row, 0) << caption;
        const QPoint at = tree.visualItemRect(tree.ItemAt(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &help);
        const QString shown = QToolTip::text();
        // Hiding the tooltip after reading it keeps one query's text from carrying into the next.
        QToolTip::hideText();
        // fromHtml turns the escaped markup of the tooltip back into the text the user reads.
        return QTextDocumentFragment::fromHtml(shown).toPlainText().toStdString();
    }
};

TEST_F(ElidedNames, ALongCategoryNameShowsWholeInTheRowsTooltip) {
    const std::string longName =
        "Networking helpers for sockets, timeouts and retries across platforms";
    const std::int64_t parent = AddCategory(longName);
    AddCategory("Short");
    const std::string childName = "A child category whose name is also far wider than the tree";
    AddCategory(childName, parent);
    mainwindow::winMain* window = OpenMain();
    controls::ZListbox& tree = *window->lstCategorii();

    const auto tooltipOf = [&](const std::string& caption) { return TooltipOf(tree, caption); };
    // Wider than the tree: the whole name is only in the tooltip.
    EXPECT_GT(tree.fontMetrics().horizontalAdvance(QString::fromStdString(longName)),
              tree.viewport()->width());
    EXPECT_EQ(tooltipOf(longName), longName);
    // The child row exists only once its parent is expanded.
    tree.SetExpanded(RowOf(tree, longName), true);
    EXPECT_EQ(tooltipOf(childName), childName);
    EXPECT_EQ(tooltipOf("Short"), "Short");
}

TEST_F(ElidedNames, NamesShowTheirControlsEscapedAndNoMarkupInRowAndTooltip) {
    // Each pair is a stored name and what both the painted row and the tooltip must show: control
    // characters spelled out, and markup shown as literal text.
    const std::pair<std::string, std::string> cases[] = {
        {"Tools \xE2\x80\xAEgpj.exe\nnotes", "Tools <U+202E>gpj.exe\\nnotes"},
        {"<i>not italic</i> & co", "<i>not italic</i> & co"},
    };
    for (const auto& [stored, shown] : cases) AddCategory(stored);
    mainwindow::winMain* window = OpenMain();
    controls::ZListbox& tree = *window->lstCategorii();
    for (const auto& [stored, shown] : cases) {
        const int row = RowOf(tree, stored);
        ASSERT_GE(row, 0) << "the row keeps the stored name";
        testing_support::FakeGraphics g(400, tree.RowHeight());
        tree.CellTextPaint(g, row, 0, 4, 12);
        ASSERT_FALSE(g.DrawnStrings().empty());
        // Every string drawn, shade and text alike, must equal the shown form.
        for (const std::string& drawn : g.DrawnStrings()) EXPECT_EQ(drawn, shown);
        EXPECT_EQ(TooltipOf(tree, stored), shown);
    }
}

// Draws as the tree's cells do, in the real font, and keeps what it wrote where.
class RecordingGraphics : public platform_qt::QtGraphics {
public:
    using QtGraphics::QtGraphics;
    // Records the string and then draws it, so the image gets real output in the real font while
    // the test keeps each position.
    void DrawString(const std::string& text, double x, double y) override {
        drawn.push_back({text, x, y});
        QtGraphics::DrawString(text, x, y);
    }
    struct Text {
        std::string text;
        double x;
        double y;
        // The defaulted comparison takes text and both coordinates into account, which lets the
        // test merge the shade and the text drawn at the same spot.
        bool operator==(const Text&) const = default;
    };
    std::vector<Text> drawn;
};

TEST_F(ElidedNames, ThePseudoRowsShowTheirWholeCaptionAtTheTreesWidth) {
    modSetari::Setari.SnipplrApi = "key";
    AddCategory("Bash");
    mainwindow::winMain* window = OpenMain();
    controls::ZListbox& tree = *window->lstCategorii();
    for (const std::string caption : {mSnippet::kAllCategories, mSnippet::kSnipplrFavorites}) {
        SCOPED_TRACE(caption);
        const int row = RowOf(tree, caption);
        ASSERT_GE(row, 0);
        // The cell as the tree paints it: from the viewport's left edge, the text placed
        // after the row's indentation, its baseline centred.
        const QRect item = tree.visualItemRect(tree.ItemAt(row));
        // The cell runs from the viewport's left edge to the item's right edge, so every x below
        // is compared against this width.
        const QRect cell(0, 0, item.right() + 1, item.height());
        const QFontMetrics metrics(tree.font());
        QImage image(cell.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        RecordingGraphics g(painter, cell.width(), cell.height());
        const QFont font = tree.font();
        g.SetFont({font.family().toStdString(), font.pointSizeF(), font.bold(), false, false});
        ASSERT_TRUE(tree.CellTextPaint(g, row, 0, item.left() + 4,
                                       (cell.height() - metrics.height()) / 2 + metrics.ascent()));

        // Each piece is drawn twice, its light shade under it; the pieces read the caption.
        std::vector<RecordingGraphics::Text> pieces;
        for (const RecordingGraphics::Text& text : g.drawn)
            if (pieces.empty() || !(pieces.back() == text)) pieces.push_back(text);
        std::string shown;
        for (const RecordingGraphics::Text& piece : pieces) {
            // Pieces are joined with spaces, so a caption split over several lines must read back
            // whole. Each piece must lie within the cell, from the top of its ascent to the bottom
            // of its text height.
            shown += (shown.empty() ? "" : " ") + piece.text;
            EXPECT_LE(piece.x + g.StringWidth(piece.text), cell.width()) << piece.text;
            EXPECT_GE(piece.y - g.TextAscent(), 0) << piece.text;
            EXPECT_LE(piece.y - g.TextAscent() + g.TextHeight(), cell.height()) << piece.text;
        }
        EXPECT_EQ(shown, caption);
    }
}

}  // namespace
