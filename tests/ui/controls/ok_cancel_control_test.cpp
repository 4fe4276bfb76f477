/*
 * Tests of the OK/Cancel button pair placed in a window beside a line edit and a plain text area.
 * They check that Return, Escape and button clicks reach OKButtonClicked and CancelButtonClicked,
 * and they check the pair's fixed layout and captions. SetUp parents every widget to the window,
 * which then owns them, and counts each event in ok and cancel. The key and click tests call Open
 * before showing the window.
 */
#include "ui/controls/ok_cancel_control.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using controls::OKCancelControl;

class OKCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        field = new QLineEdit(&window);
        notes = new QPlainTextEdit(&window);
        notes->move(0, 40);
        pair = new OKCancelControl(&window);
        pair->move(50, 140);
        pair->events.OKButtonClicked = [this] { ++ok; };
        pair->events.CancelButtonClicked = [this] { ++cancel; };
    }

    void show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QLineEdit* field;
    QPlainTextEdit* notes;
    OKCancelControl* pair;
    int ok = 0;
    int cancel = 0;
};

TEST_F(OKCancelTest, ReturnAndEscapeRaiseOneEventEach) {
    pair->Open();
    show();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(ok, 1);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancel, 1);
    // Keypad Enter counts as Return, even with the focus on the Cancel button.
    QTest::keyClick(pair->RightButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(ok, 2) << "Return goes to OK whichever button has the focus";

    // The text area takes Return as a new line, so neither counter moves.
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_EQ(ok, 2) << "the text area uses Return itself";
    EXPECT_EQ(cancel, 1);
}

TEST_F(OKCancelTest, ClicksRaiseTheirEvents) {
    pair->Open();
    show();
    QTest::mouseClick(pair->LeftButton(), Qt::LeftButton);
    QTest::mouseClick(pair->RightButton(), Qt::LeftButton);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 1);
}

TEST_F(OKCancelTest, OpenRaisesOpenFirstThenSetsTheCaptionsAndRoles) {
    pair->events.Open = [this] {
        pair->LeftButton()->setText("Store");
        pair->RightButton()->setText("Drop");
    };
    // Size and button places are fixed before Open: two 80 by 22 buttons at x 20 and x 112,
    // leaving a 12 pixel gap and 20 pixel margins.
    EXPECT_EQ(pair->size(), QSize(212, 54));
    EXPECT_EQ(pair->LeftButton()->geometry(), QRect(20, 14, 80, 22));
    EXPECT_EQ(pair->RightButton()->geometry(), QRect(112, 14, 80, 22));
    // Open runs the Open event first, so the captions set there are overwritten with OK and
    // Cancel, and OK becomes the default button.
    pair->Open();
    EXPECT_EQ(pair->LeftButton()->text(), "OK");
    EXPECT_EQ(pair->RightButton()->text(), "Cancel");
    EXPECT_TRUE(pair->LeftButton()->isDefault());
}

}  // namespace
