/*
 * Tests of the text area's context menu: which items it builds, and what each action name does to
 * the selection, the text and a fake clipboard. The fixture holds a FakeClipboard next to the
 * area. select() places the cursor's anchor at start and its position at end, so equal values give
 * an empty selection at that point. Actions are driven by name through ContextualMenuAction rather
 * than through the menu's QAction objects.
 */
#include "ui/controls/intelli_text_area.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "support/fake_clipboard.h"

namespace {

using controls::IntelliTextArea;

class IntelliTextAreaTest : public ::testing::Test {
protected:
    void select(int start, int end) {
        QTextCursor cursor = area.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        area.setTextCursor(cursor);
    }

    testing_support::FakeClipboard clipboard;
    IntelliTextArea area;
};

TEST_F(IntelliTextAreaTest, OffersFiveEnabledItemsInOrder) {
    // Even read-only, the area offers all five items enabled, Cut and Paste included.
    area.setReadOnly(true);
    QMenu menu;
    EXPECT_TRUE(area.ConstructContextualMenu(menu));
    std::vector<std::string> texts;
    for (QAction* action : menu.actions()) {
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Select All"}));
}

TEST_F(IntelliTextAreaTest, CutCopyAndSelectAllMoveTheSelection) {
    area.SetText("hello world");
    select(0, 5);
    area.ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "hello");
    select(5, 11);
    area.ContextualMenuAction("Cut");
    EXPECT_EQ(clipboard.Text(), " world");
    EXPECT_EQ(area.Text(), "hello");
    area.ContextualMenuAction("Select All");
    EXPECT_EQ(area.SelText(), "hello");
    // An action name the area does not know still answers true.
    EXPECT_TRUE(area.ContextualMenuAction("Something else"));
}

TEST_F(IntelliTextAreaTest, CutAndCopyWithoutASelectionKeepTheClipboard) {
    area.SetText("text");
    // An empty selection at position 2, so Cut and Copy have nothing to move and must leave both
    // the clipboard and the text alone.
    select(2, 2);
    clipboard.SetText("kept");
    area.ContextualMenuAction("Copy");
    area.ContextualMenuAction("Cut");
    EXPECT_EQ(clipboard.Text(), "kept");
    EXPECT_EQ(area.Text(), "text");
}

TEST_F(IntelliTextAreaTest, PasteReplacesTheSelectionOnlyWhenTheClipboardHasText) {
    area.SetText("abc");
    select(1, 2);
    // The fake clipboard holds no text yet, so this Paste is a no-op.
    area.ContextualMenuAction("Paste");
    EXPECT_EQ(area.Text(), "abc") << "no text on the clipboard changes nothing";

    clipboard.SetText("X");
    area.ContextualMenuAction("Paste");
    EXPECT_EQ(area.Text(), "aXc");
    // Position 3 is the end of "aXc", so the paste appends.
    select(3, 3);
    area.ContextualMenuAction("Paste");
    EXPECT_EQ(area.Text(), "aXcX") << "inserted at the insertion point";
}

TEST_F(IntelliTextAreaTest, CrLfLineEndsStayThroughPasteAndCopy) {
    clipboard.SetText("one\r\ntwo\r\n");
    area.ContextualMenuAction("Paste");
    EXPECT_EQ(area.Text(), "one\r\ntwo\r\n");
    area.ContextualMenuAction("Select All");
    // Cleared first so the next check proves that Copy wrote the CRLF text.
    clipboard.SetText("");
    area.ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "one\r\ntwo\r\n");

    area.SetText("a\nb");
    area.ContextualMenuAction("Select All");
    area.ContextualMenuAction("Copy");
    EXPECT_EQ(clipboard.Text(), "a\nb") << "LF text stays LF";
}

}  // namespace
