/*
 * Tests the main window's search field. Typing alone leaves the category listing as it is, and
 * only a real Return or Enter key release with text runs a search over the whole library. Escape
 * empties the field and lists the selected category again, or, under the online favourites, asks
 * the service again. Pointer entry and exit recolour the frame around the field. The fixture
 * stores three snippets so each test can tell a category listing from a library-wide result by
 * which titles and how many come back.
 */
#include <QEnterEvent>

#include "browsing_fixture.h"

namespace {

using mainwindow::winMain;

class SearchField : public testing_support::BrowsingFixture {
protected:
    void SetUp() override {
        BrowsingFixture::SetUp();
        for (const char* name : {"it's here", "plain", "other"}) {
            Row row;
            row.name = name;
            // "other" goes to category 2 and the other two to category 1, so category 1 lists two
            // rows while a search can reach all three.
            row.catID = std::string(name) == "other" ? 2 : 1;
            AddSnippet(row);
        }
    }

    // Takes its argument by value and returns it sorted, so tests can compare titles whatever
    // order the list shows them in.
    static std::vector<std::string> Sorted(std::vector<std::string> titles) {
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // Sends only a key release, with no press, straight to the field; the search reacts to the
    // release, and autoRepeat marks the repeated events of a held key.
    static void Release(QWidget* field, int key, bool autoRepeat = false) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(field, &release);
    }
};

TEST_F(SearchField, ReturnSearchesDecodedTextsAndTheTreeKeepsItsSelection) {
    SelectCategory("Work", 1);
    winMain* window = OpenListed();
    QLineEdit* field = window->txtSearchField();
    field->setFocus();
    QTest::keyClicks(field, "it's");
    // Typing has not queried yet: the two rows of category 1 are still listed.
    EXPECT_EQ(Sorted(Titles(window)), (std::vector<std::string>{"it's here", "plain"}));
    QTest::keyClick(field, Qt::Key_Return);
    // The apostrophe reaches the search as plain text and matches only "it's here"; the field
    // keeps its text and the tree keeps category 1 selected.
    EXPECT_EQ(Titles(window), std::vector<std::string>{"it's here"});
    EXPECT_EQ(field->text(), "it's");
    EXPECT_EQ(mSnippet::pIDCategorieSelectata, 1);

    // "%" keeps its LIKE meaning: every snippet of the library.
    field->setText("%");
    Release(field, Qt::Key_Return);
    // Three titles means "other" from category 2 is found as well, so the search is not limited to
    // the selected category.
    EXPECT_EQ(Titles(window).size(), 3u);
}

TEST_F(SearchField, OnlyARealReturnWithTextQueries) {
    winMain* window = OpenListed();
    QLineEdit* field = window->txtSearchField();
    const std::vector<std::string> all = Titles(window);
    ASSERT_EQ(all.size(), 3u);
    Release(field, Qt::Key_Return);  // empty field
    EXPECT_EQ(Titles(window), all);
    field->setText("plain");
    // With text in the field, arrow, letter and space releases still run no search.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_P, Qt::Key_Space}) Release(field, key);
    // An auto-repeated Return is ignored as well.
    Release(field, Qt::Key_Return, true);
    EXPECT_EQ(Titles(window), all);
    // The keypad Enter key searches just as Return does.
    Release(field, Qt::Key_Enter);
    EXPECT_EQ(Titles(window), std::vector<std::string>{"plain"});
}

TEST_F(SearchField, EscapeEmptiesTheFieldAndListsTheCategoryAgain) {
    SelectCategory("Work", 1);
    winMain* window = OpenListed();
    QLineEdit* field = window->txtSearchField();
    field->setText("other");
    Release(field, Qt::Key_Return);
    EXPECT_EQ(Titles(window), std::vector<std::string>{"other"});
    // Escape empties the field and relists category 1, dropping the search result.
    Release(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(Sorted(Titles(window)), (std::vector<std::string>{"it's here", "plain"}));
    // Also from an empty field.
    window->lstContinutFolder()->DeleteAllRows();
    Release(field, Qt::Key_Escape);
    // Even after the list has been emptied by hand, Escape on an empty field refills it with the
    // category's two rows.
    EXPECT_EQ(Titles(window).size(), 2u);
}

TEST_F(SearchField, EscapeUnderTheFavouritesAsksTheServiceAgain) {
    SelectCategory(mSnippet::kSnipplrFavorites, mSnippet::kSnipplrFavoritesTag);
    winMain* window = OpenMain();
    std::vector<std::int64_t> kinds;
    // The hook records the kind of each request to the online service, so the test can count
    // requests without sending any.
    mSnippet::SnipplrRequests = [&](std::int64_t kind, const std::string&) {
        kinds.push_back(kind);
    };
    Release(window->txtSearchField(), Qt::Key_Escape);
    // Exactly one request, of kind 1, follows the Escape.
    EXPECT_EQ(kinds, std::vector<std::int64_t>{1});
}

TEST_F(SearchField, ThePointerColoursTheFramesBorder) {
    winMain* window = OpenMain();
    EXPECT_EQ(window->frameSearch()->BorderColor, QColor(0xD9, 0xD9, 0xD9));
    EXPECT_EQ(window->txtSearchField()->placeholderText(), "Search (CTRL + F)");
    // A QEnterEvent takes a local, a scene and a global position; any point inside the field will
    // do.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(window->txtSearchField(), &enter);
    EXPECT_EQ(window->frameSearch()->BorderColor, QColor(0xCB, 0xC5, 0xA9));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->txtSearchField(), &leave);
    // Leaving gives a third colour, different from both the starting colour and the hover colour.
    EXPECT_EQ(window->frameSearch()->BorderColor, QColor(0xC6, 0xC6, 0xC6));
}

}  // namespace
