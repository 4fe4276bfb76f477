/*
 * Tests three shared window helpers on plain widgets: StandardizeLabelsTextSize, which resets the
 * point size of each label in a window by its wrapping and weight; OnTop, which toggles only the
 * stay-on-top flag; and the preferences toolbar, which reports clicked actions and keeps one
 * button pushed.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "ui/controls/label_sizes.h"
#include "ui/controls/on_top.h"
#include "ui/controls/preferences_toolbar.h"
#include "window_fixture.h"

namespace {

using testing_support::WindowFixture;

class WindowHelpers : public WindowFixture {};

TEST_F(WindowHelpers, LabelsGetTheirStandardSizes) {
    QWidget window;
    struct Case {
        bool multiline;
        bool bold;
        int size;
    };
    // Wrapped labels get 11 whatever their weight; single-line labels get 13 when bold and 12
    // otherwise. Every label starts at 30 so any change shows.
    const Case cases[] = {
        {true, true, 11}, {true, false, 11}, {false, true, 13}, {false, false, 12}};
    std::vector<QLabel*> labels;
    for (const Case& c : cases) {
        auto* label = new QLabel("label", &window);
        label->setWordWrap(c.multiline);
        QFont font = label->font();
        font.setBold(c.bold);
        font.setPointSize(30);
        label->setFont(font);
        labels.push_back(label);
    }
    // A button also set to 30 points shows that only labels are resized.
    auto* button = new QPushButton("not a label", &window);
    QFont buttonFont = button->font();
    buttonFont.setPointSize(30);
    button->setFont(buttonFont);
    modExtra::StandardizeLabelsTextSize(window);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->font().pointSize(), cases[i].size) << i;
    EXPECT_EQ(button->font().pointSize(), 30);
}

TEST_F(WindowHelpers, OnTopChangesOnlyTheStayOnTopFlag) {
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Turning the flag off on a window that never had it must leave it off.
    modAlwaysOnTop::OnTop(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    modAlwaysOnTop::OnTop(window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    // Changing window flags normally hides a Qt window, so these checks show OnTop keeps it shown
    // and at the same place.
    EXPECT_EQ(window.geometry(), QRect(100, 120, 300, 200));
    modAlwaysOnTop::OnTop(window, false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowHelpers, PreferencesToolbarReportsClicksAndKeepsItsPushedButton) {
    controls::preferencesToolbar bar;
    std::vector<std::string> names;
    for (QAction* item : bar.actions()) names.push_back(item->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"ToolItem1", "GeneralButton", "OtherSettingsButton",
                                               "WinSettingsButton", "ToolItem2"}));
    EXPECT_EQ(bar.GeneralButton->text().toStdString(), "General");
    EXPECT_EQ(bar.OtherSettingsButton->text().toStdString(), "Other Settings");
    EXPECT_EQ(bar.WinSettingsButton->text().toStdString(), "WinOS Only");

    QSignalSpy reported(&bar, &controls::preferencesToolbar::Action);
    bar.show();
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(bar.OtherSettingsButton));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0][0].value<QAction*>(), bar.OtherSettingsButton);
    // After clicking Other Settings, General still counts as pushed and stays checked, while the
    // clicked button is left unchecked.
    EXPECT_TRUE(controls::preferencesToolbar::Pushed(bar.GeneralButton));
    EXPECT_TRUE(bar.GeneralButton->isChecked());
    EXPECT_FALSE(bar.OtherSettingsButton->isChecked());
    // Clicking the pushed one leaves it pushed.
    bar.GeneralButton->trigger();
    EXPECT_TRUE(bar.GeneralButton->isChecked());
    // A spacer reports nothing.
    bar.ToolItem1->trigger();
    // The two reports are the mouse click and the General trigger; the spacer adds none.
    EXPECT_EQ(reported.size(), 2);
}

}  // namespace
