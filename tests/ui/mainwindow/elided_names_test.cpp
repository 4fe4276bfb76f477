#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "category_fixture.h"
#include "support/fake_graphics.h"

namespace {

class ElidedNames : public testing_support::CategoryFixture {
protected:
    // The text of the tooltip the row shows, as the user reads it.
    std::string TooltipOf(controls::ZListbox& tree, const std::string& caption) {
        const int row = RowOf(tree, caption);
        EXPECT_GE(row, 0) << caption;
        const QPoint at = tree.visualItemRect(tree.ItemAt(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &help);
        const QString shown = QToolTip::text();
        QToolTip::hideText();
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
    tree.SetExpanded(RowOf(tree, longName), true);
    EXPECT_EQ(tooltipOf(childName), childName);
    EXPECT_EQ(tooltipOf("Short"), "Short");
}

TEST_F(ElidedNames, NamesShowTheirControlsEscapedAndNoMarkupInRowAndTooltip) {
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
        for (const std::string& drawn : g.DrawnStrings()) EXPECT_EQ(drawn, shown);
        EXPECT_EQ(TooltipOf(tree, stored), shown);
    }
}

}  // namespace
