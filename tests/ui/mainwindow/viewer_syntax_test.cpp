/*
 * Tests how the main window chooses the viewer's syntax definition when a snippet is selected. The
 * syntax popup lists "None" followed by the names of the loadable definition files, the row
 * matching the snippet's syntax is selected, and the viewer gets that row's definition and folding
 * setting. Further tests cover disabled highlighting, the reuse of parsed definitions through the
 * window's syntax definition cache, and the read-only viewer taking its font from the settings.
 */
#include <QFontDatabase>
#include <fstream>

#include "browsing_fixture.h"

namespace {

using mainwindow::winMain;
using ViewerSyntax = testing_support::BrowsingFixture;

TEST_F(ViewerSyntax, WithoutDefinitionFilesNoneIsSelectedAndTheViewerHasNoDefinition) {
    std::filesystem::create_directories(modExtra::SyntaxFolder());
    // The folder exists but holds only a non-".lst" file, so no definition can load.
    std::ofstream(modExtra::SyntaxFolder() / "readme.txt") << "not a definition";
    Row row;
    row.syntax = "C";
    const std::int64_t id = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, id);
    // Even with the snippet's syntax set to "C", only "None" is offered and chosen.
    EXPECT_EQ(PopupTexts(window), std::vector<std::string>{"None"});
    EXPECT_EQ(window->cmbSyntaxHighlight()->ListIndex(), 0);
    EXPECT_EQ(Viewer(window).SyntaxDefinition(), nullptr);
    EXPECT_FALSE(Viewer(window).EnableLineFoldings());
}

TEST_F(ViewerSyntax, TheSnippetsSyntaxPicksItsDefinition) {
    WriteSyntax("X.LST", "Xray", true);
    WriteSyntax("a.lst", "Same");
    WriteSyntax("b.lst", "Same", true);
    // The unclosed file and the one without a definition both stay out of the popup.
    WriteSyntax("broken.lst", "<unclosed");
    std::ofstream(modExtra::SyntaxFolder() / "bad.lst") << "<other/>";
    struct Case {
        const char* syntax;
        const char* selected;
        int row;
        bool folds;
    };
    const Case cases[] = {
        {"xray", "Xray", 3, true},  // an upper-case extension; letter case of names ignored
        {"Same", "Same", 2, true},  // the later of two files of one name
        {"None", "None", 0, false},
        {"Unknown", "None", 0, false},
    };
    for (const Case& c : cases) {
        Row row;
        row.syntax = c.syntax;
        const std::int64_t id = AddSnippet(row);
        winMain* window = OpenListed();
        Select(window, id);
        EXPECT_EQ(PopupTexts(window), (std::vector<std::string>{"None", "Same", "Same", "Xray"}));
        EXPECT_EQ(window->cmbSyntaxHighlight()->ListIndex(), c.row) << c.syntax;
        EXPECT_EQ(SelectedSyntax(window), c.selected);
        // The expected definition is the one the selected row's tag names.
        const auto expected =
            modExtra::SyntaxDefinitionOf(window->cmbSyntaxHighlight()->RowTag(c.row));
        EXPECT_EQ(Viewer(window).SyntaxDefinition(), expected) << c.syntax;
        EXPECT_EQ(Viewer(window).EnableLineFoldings(), c.folds) << c.syntax;
        // Each case opens a new window, so the previous one is deleted first.
        delete window;
    }
}

TEST_F(ViewerSyntax, DisabledHighlightingReadsNoFileAndKeepsTheViewersDefinition) {
    WriteSyntax("c.lst", "C");
    Row row;
    row.syntax = "C";
    const std::int64_t first = AddSnippet(row);
    const std::int64_t second = AddSnippet(row);
    winMain* window = OpenListed();
    Select(window, first);
    const auto shown = Viewer(window).SyntaxDefinition();
    ASSERT_NE(shown, nullptr);
    const std::int64_t parsed = window->syntaxDefinitions().FilesParsed();

    // Highlighting is switched off before a new file appears, so any parse of d.lst would show in
    // the count.
    modSetari::Setari.disableSyntaxHighlight = true;
    WriteSyntax("d.lst", "D");
    Select(window, second);
    EXPECT_EQ(PopupTexts(window), std::vector<std::string>{"None"});
    // The popup offers only "None" and leaves it unselected, while the viewer keeps the definition
    // it already had.
    EXPECT_EQ(window->cmbSyntaxHighlight()->ListIndex(), -1);
    EXPECT_EQ(Viewer(window).SyntaxDefinition(), shown);
    EXPECT_EQ(window->syntaxDefinitions().FilesParsed(), parsed);
}

TEST_F(ViewerSyntax, SelectingSnippetsOfOneSyntaxParsesEachFileOnce) {
    for (int i = 0; i < 5; ++i)
        WriteSyntax("s" + std::to_string(i) + ".lst", "Syntax" + std::to_string(i));
    std::vector<std::int64_t> ids;
    Row row;
    row.syntax = "Syntax3";
    for (int i = 0; i < 20; ++i) ids.push_back(AddSnippet(row));
    winMain* window = OpenListed();
    Select(window, ids[0]);
    const auto definition = Viewer(window).SyntaxDefinition();
    ASSERT_NE(definition, nullptr);
    for (std::int64_t id : ids) {
        Select(window, id);
        EXPECT_EQ(Viewer(window).SyntaxDefinition(), definition);
    }
    // Twenty selections of one syntax parsed each of the five files only once.
    EXPECT_EQ(window->syntaxDefinitions().FilesParsed(), 5);

    // A touched file is read again at the next selection, and gives a new definition.
    const auto file = modExtra::SyntaxFolder() / "s3.lst";
    // Moving the file's time forward is enough for the next selection to parse it again, giving a
    // new object of the same name.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    Select(window, ids[1]);
    EXPECT_EQ(window->syntaxDefinitions().FilesParsed(), 6);
    ASSERT_NE(Viewer(window).SyntaxDefinition(), nullptr);
    EXPECT_NE(Viewer(window).SyntaxDefinition(), definition);
    EXPECT_EQ(Viewer(window).SyntaxDefinition()->Name(), "Syntax3");
}

TEST_F(ViewerSyntax, TheViewerIsReadOnlyInTheEditorFontOfTheSettings) {
    // The first installed family gives a font that can be shown under its own name.
    const QString installed = QFontDatabase::families().front();
    struct Case {
        std::string font;
        bool shownAsNamed;
    };
    // A font that is not installed (the default "Arial" on most Linux systems) gives way to an
    // installed monospaced family, never to a proportional stand-in.
    for (const Case& c :
         {Case{installed.toStdString(), true}, Case{"Zorvik Missing Face", false}}) {
        // The size is set too, so both values are checked to reach the viewer.
        modSetari::Setari.EditorFont = c.font;
        modSetari::Setari.editorFontSize = 12;
        winMain* window = OpenMain();
        EXPECT_TRUE(Viewer(window).ReadOnly());
        const std::string shown = Viewer(window).TextFont();
        if (c.shownAsNamed) {
            EXPECT_EQ(shown, c.font);
        } else {
            // A missing face is replaced by a family that is installed and fixed-pitch.
            EXPECT_NE(shown, c.font);
            EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(shown))) << shown;
            EXPECT_TRUE(QFontDatabase::isFixedPitch(QString::fromStdString(shown))) << shown;
        }
        EXPECT_EQ(Viewer(window).TextSize(), 12);
        delete window;
    }
}

}  // namespace
