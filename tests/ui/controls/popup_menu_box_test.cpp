#include "ui/controls/popup_menu_box.h"

#include <gtest/gtest.h>

#include "store/mod_extra.h"

namespace {

// The hidden syntax pop-up is a real control the store's helpers fill and read.
TEST(PopupMenuBox, TheStoresHelpersFillAndSelectItsRows) {
    controls::PopupMenuBox popup;
    for (const char* text : {"C++", "Python", "SQL"}) popup.AddRow(text);
    popup.SetRowTag(1, std::int64_t{7});
    popup.SetRowTag(2, std::string("sql"));
    EXPECT_EQ(popup.RowCount(), 3);

    modExtra::PopupSetText(popup, "python");
    EXPECT_EQ(popup.ListIndex(), 1);
    modExtra::SetPopupMenuSelection(popup, std::string("sql"));
    EXPECT_EQ(popup.ListIndex(), 2);
    modExtra::RemovePopupMenuItem(popup, std::string("C++"));
    EXPECT_EQ(popup.RowCount(), 2);
    EXPECT_EQ(popup.RowText(0), "Python");
    EXPECT_EQ(std::get<std::int64_t>(popup.RowTag(0)), 7);

    // Rows out of range have no tag and change nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(popup.RowTag(5)));
    popup.RemoveRow(5);
    popup.SetListIndex(9);
    EXPECT_EQ(popup.ListIndex(), -1);
    popup.DeleteAllRows();
    EXPECT_EQ(popup.RowCount(), 0);
}

}  // namespace
