/*
 * Checks EditorScrollBar over a real vertical QScrollBar. Each value set in code is reported
 * through onValueChanged, even when it is unchanged, and so is a move made through the widget;
 * range settings reach the widget. Settings made on another thread show in the bar at once but
 * reach the widget only when the main loop runs, and they are dropped if the bar is gone by then.
 */
#include "editor/widget/editor_scroll_bar.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "widget_test_support.h"

namespace {

class EditorScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.onValueChanged = [this](std::int64_t value) { reported.push_back(value); };
    }

    QScrollBar widget{Qt::Vertical};
    // Declared after the widget, so it is built after it and destroyed before it.
    EditorScrollBar bar{&widget};
    std::vector<std::int64_t> reported;
};

TEST_F(EditorScrollBarTest, AValueSetInCodeIsReportedOnceEvenWhenUnchanged) {
    bar.SetMaximum(200);
    bar.SetValue(40);
    bar.SetValue(40);
    EXPECT_EQ(reported, (std::vector<std::int64_t>{40, 40}));
    EXPECT_EQ(widget.value(), 40);
    EXPECT_EQ(bar.Value(), 40);
}

TEST_F(EditorScrollBarTest, AUsersMoveIsReported) {
    bar.SetMaximum(200);
    widget.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(reported, std::vector<std::int64_t>{20});
    EXPECT_EQ(bar.Value(), 20);
}

TEST_F(EditorScrollBarTest, TheRangeReachesTheWidget) {
    bar.SetMaximum(300);
    bar.SetPageStep(25);
    bar.SetLineStep(8);
    bar.SetEnabled(false);
    EXPECT_EQ(widget.maximum(), 300);
    EXPECT_EQ(widget.pageStep(), 25);
    EXPECT_EQ(widget.singleStep(), 8);
    EXPECT_FALSE(widget.isEnabled());
}

TEST_F(EditorScrollBarTest, ARangeSetOnAnotherThreadReachesTheWidgetOnTheMainThread) {
    std::thread worker([this] {
        bar.SetMaximum(500);
        bar.SetPageStep(30);
    });
    worker.join();
    EXPECT_EQ(bar.Maximum(), 500);
    // The worker's change waits for the main thread's loop; until then the widget keeps its
    // earlier maximum.
    EXPECT_EQ(widget.maximum(), 100);
    ASSERT_TRUE(widget_test::PumpUntil([this] { return widget.maximum() == 500; }));
    EXPECT_EQ(widget.pageStep(), 30);
}

TEST(EditorScrollBarLifetime, WorkPostedForABarThatHasGoneIsDropped) {
    QScrollBar widget(Qt::Vertical);
    auto bar = std::make_unique<EditorScrollBar>(&widget);
    std::thread worker([&bar] { bar->SetMaximum(700); });
    worker.join();
    bar.reset();
    widget_test::Pump();
    // The bar was destroyed before the loop ran, so its queued maximum of 700 never reached the
    // widget.
    EXPECT_EQ(widget.maximum(), 100);
}

}  // namespace
