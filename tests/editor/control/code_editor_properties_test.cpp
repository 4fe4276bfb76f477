/*
 * Checks the editor control's property values at three points: freshly constructed, opened as a
 * read-only viewer and opened as a snippet editor. It also checks single property rules: font and
 * size filled in at open, tab width clamping, one line manager per control, counted repaint
 * suspension, the keyed set of invalid lines, redraws from a worker thread merged into one, and
 * scroll clamping. propertyCases pairs each property name with a reader that renders the value as
 * text. One loop can therefore compare all three editors against the expected columns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/control/control_test_support.h"
#include "support/fake_scroll_bar.h"

namespace {

using control_test::ControlTest;
using control_test::TestEditor;

// read renders the value in the same text form as the three expected columns. Booleans are "True"
// or "False", integers are decimal and colours are six hex digits.
struct PropertyCase {
    const char* name;
    std::function<std::string(TestEditor&)> read;
    std::string classDefault;
    std::string viewerAtOpen;
    std::string snippetEditorAtOpen;
};

std::string text(bool value) {
    return value ? "True" : "False";
}
std::string text(std::int64_t value) {
    return std::to_string(value);
}
std::string hex(platform::Color color) {
    char buffer[16];
    // "%06X" pads to six upper-case hex digits, so black is "000000" and 0xFFFF00 is "FFFF00".
    std::snprintf(buffer, sizeof buffer, "%06X", color);
    return buffer;
}

// The values a control has when constructed and once either window has opened it.
const PropertyCase propertyCases[] = {
    {"TabWidth", [](TestEditor& e) { return text(e.TabWidth()); }, "4", "1", "1"},
    {"RightScrollMargin", [](TestEditor& e) { return text(e.RightScrollMargin); }, "150", "0", "0"},
    {"AutoIndentNewLines", [](TestEditor& e) { return text(e.AutoIndentNewLines); }, "True",
     "False", "False"},
    {"EnableAutocomplete", [](TestEditor& e) { return text(e.EnableAutocomplete); }, "False",
     "True", "True"},
    {"IgnoreRepaint", [](TestEditor& e) { return text(e.IgnoreRepaint()); }, "True", "False",
     "False"},
    {"ReadOnly", [](TestEditor& e) { return text(e.ReadOnly()); }, "False", "True", "False"},
    {"IndentPixels", [](TestEditor& e) { return text(e.IndentPixels); }, "16", "16", "16"},
    {"HighlightBlocksOnMouseOverGutter",
     [](TestEditor& e) { return text(e.HighlightBlocksOnMouseOverGutter); }, "False", "True",
     "True"},
    {"AutoCloseBrackets", [](TestEditor& e) { return text(e.AutoCloseBrackets); }, "False", "False",
     "True"},
    {"HighlightMatchingBrackets", [](TestEditor& e) { return text(e.HighlightMatchingBrackets); },
     "True", "True", "True"},
    {"BracketHighlightColor", [](TestEditor& e) { return hex(e.BracketHighlightColor); }, "FFFF00",
     "FFFF00", "FFFF00"},
    {"EnableLineFoldings", [](TestEditor& e) { return text(e.EnableLineFoldings()); }, "False",
     "False", "False"},
    {"BackColor", [](TestEditor& e) { return hex(e.BackColor()); }, "000000", "FFFFFF", "FFFFFF"},
    {"Border", [](TestEditor& e) { return text(e.Border()); }, "False", "True", "True"},
    {"BorderColor", [](TestEditor& e) { return hex(e.BorderColor()); }, "000000", "888888",
     "888888"},
    {"DisplayLineNumbers", [](TestEditor& e) { return text(e.DisplayLineNumbers()); }, "False",
     "True", "True"},
    {"DisplayDirtyLines", [](TestEditor& e) { return text(e.DisplayDirtyLines()); }, "False",
     "True", "True"},
    {"DirtyLinesColor", [](TestEditor& e) { return hex(e.DirtyLinesColor()); }, "FF9999", "FF9999",
     "FF9999"},
    {"GutterBackgroundColor", [](TestEditor& e) { return hex(e.GutterBackgroundColor()); },
     "000000", "EEEEEE", "EEEEEE"},
    {"LeftMarginOffset", [](TestEditor& e) { return text(e.LeftMarginOffset()); }, "0", "4", "4"},
    {"LineNumbersTextFont", [](TestEditor& e) { return e.LineNumbersTextFont(); }, "System",
     "System", "System"},
    {"LineNumbersTextSize", [](TestEditor& e) { return text(e.LineNumbersTextSize()); }, "9", "9",
     "9"},
    {"ThickInsertionPoint", [](TestEditor& e) { return text(e.ThickInsertionPoint()); }, "True",
     "True", "True"},
    {"TextFont", [](TestEditor& e) { return e.TextFont(); }, "", "Arial", "Arial"},
    {"TextSize", [](TestEditor& e) { return text(e.TextSize()); }, "0", "12", "12"},
    {"TextSelectionColor", [](TestEditor& e) { return hex(e.TextSelectionColor()); }, "000000",
     "3875D7", "3875D7"},
    {"CanUndo", [](TestEditor& e) { return text(e.CanUndo()); }, "False", "False", "False"},
    {"IsDirty", [](TestEditor& e) { return text(e.IsDirty()); }, "False", "False", "False"},
    {"TextLength", [](TestEditor& e) { return text(e.TextLength()); }, "0", "0", "0"},
    {"MouseOverBlock", [](TestEditor& e) { return text(e.MouseOverBlock != nullptr); }, "False",
     "False", "False"},
};

class PropertiesTest : public ControlTest {
protected:
    // Stages 3 to 7: the container's design values, the window's, the opening with the
    // container's defaults and the window's answer, then the snippet editor's own settings.
    std::shared_ptr<TestEditor> OpenAs(bool viewer) {
        // Design values are applied container first, then window, before opening.
        auto editor = MakeBareEditor();
        ContainerDefaults::ApplyDesignValues(*editor);
        ContainerDefaults::ApplyWindowDesignValues(*editor);
        // The handler runs inside Event_Open after ContainerDefaults::SetDefaults, so the viewer's
        // read-only flag, font and size override the container defaults. The raw pointer keeps the
        // handler stored in the editor from sharing ownership of it.
        editor->events.Open = [raw = editor.get(), viewer] {
            ContainerDefaults::SetDefaults(*raw);
            if (viewer) {
                raw->SetReadOnly(true);
                raw->SetTextFont("Arial");
                raw->SetTextSize(12);
            }
        };
        editor->Event_Open();
        // The snippet editor's settings come after Event_Open returns, so they override whatever
        // opening set. This is why only its column has AutoCloseBrackets "True" and ReadOnly
        // "False".
        if (!viewer) {
            editor->SetTextFont("Arial");
            editor->SetTextSize(12);
            editor->SetReadOnly(false);
            editor->AutoCloseBrackets = true;
        }
        return editor;
    }
};

TEST_F(PropertiesTest, ClassDefaultsAndValuesAtOpen) {
    auto fresh = MakeBareEditor();
    auto viewer = OpenAs(true);
    auto snippetEditor = OpenAs(false);
    for (const PropertyCase& property : propertyCases) {
        // SCOPED_TRACE names the property in any failure, since one loop covers every row.
        SCOPED_TRACE(property.name);
        EXPECT_EQ(property.read(*fresh), property.classDefault);
        EXPECT_EQ(property.read(*viewer), property.viewerAtOpen);
        EXPECT_EQ(property.read(*snippetEditor), property.snippetEditorAtOpen);
    }
}

TEST_F(PropertiesTest, OpeningFillsAnEmptyFontAndSizeAndKeepsSetOnes) {
    auto plain = MakeBareEditor();
    // A bare editor holds the class defaults, an empty font and size 0, which opening replaces
    // with "System" and 12.
    plain->Event_Open();
    EXPECT_EQ(plain->TextFont(), "System");
    EXPECT_EQ(plain->TextSize(), 12);

    auto styled = MakeBareEditor();
    // A font and size set before opening survive it unchanged.
    styled->SetTextFont("Courier New");
    styled->SetTextSize(15);
    styled->Event_Open();
    EXPECT_EQ(styled->TextFont(), "Courier New");
    EXPECT_EQ(styled->TextSize(), 15);
}

TEST_F(PropertiesTest, TabWidthBelowOneIsStoredAsOne) {
    auto editor = MakeOpenEditor();
    // Both 0 and a negative width are stored as 1, in the control and in the line manager alike.
    // The later 8 shows the manager follows every change, not just clamped ones.
    for (std::int64_t width : {0, -3}) {
        editor->SetTabWidth(width);
        EXPECT_EQ(editor->TabWidth(), 1);
        EXPECT_EQ(editor->lines()->TabWidth(), 1);
    }
    editor->SetTabWidth(8);
    EXPECT_EQ(editor->lines()->TabWidth(), 8);
}

TEST_F(PropertiesTest, ReadingTheLineListTwiceGivesOneManagerRegisteredOnce) {
    auto editor = MakeBareEditor();
    // lines() hands back the same manager on each read, and its message type is registered with
    // MessageCenter.
    const auto first = editor->lines();
    EXPECT_EQ(editor->lines(), first);
    EXPECT_TRUE(MessageCenter::isTypeRegistered(first->MessageType()));
    int counted = 0;
    editor->events.LineCountChanged = [&](std::int64_t) { ++counted; };
    // Setting two lines raises LineCountChanged once, not once per read of lines().
    editor->SetText("a\nb");
    EXPECT_EQ(counted, 1);
}

TEST_F(PropertiesTest, RepaintSuspensionCountsLevels) {
    auto editor = MakeOpenEditor();
    const int before = host.invalidations;
    // Suspension is a counter: true, true, false leaves one level, so repaints are still ignored.
    editor->SetIgnoreRepaint(true);
    editor->SetIgnoreRepaint(true);
    editor->SetIgnoreRepaint(false);
    EXPECT_TRUE(editor->IgnoreRepaint());
    // Redraw(false) while suspended requests nothing; Redraw(true) drops the last level to 0 and
    // requests one repaint.
    editor->Redraw(false);
    EXPECT_EQ(host.invalidations, before);
    editor->Redraw(true);  // releases one level and repaints
    EXPECT_EQ(host.invalidations, before + 1);
    EXPECT_FALSE(editor->IgnoreRepaint());
    // A release at level 0 stays at 0, so a single true suspends again.
    editor->SetIgnoreRepaint(false);
    editor->SetIgnoreRepaint(true);
    EXPECT_TRUE(editor->IgnoreRepaint());  // surplus releases never go below 0

    // This brings the level to three. ForceHonorRepaint clears all of them at once without
    // requesting a repaint itself.
    editor->SetIgnoreRepaint(true);
    editor->SetIgnoreRepaint(true);
    editor->ForceHonorRepaint();
    EXPECT_FALSE(editor->IgnoreRepaint());
    EXPECT_EQ(host.invalidations, before + 1);
}

TEST_F(PropertiesTest, InvalidatedLinesAreAKeyedSet) {
    auto editor = MakeOpenEditor();
    // Starts from an empty set, so only the marks below are counted.
    editor->SetInvalidLines(nullptr);
    editor->InvalidateLine(5);
    editor->InvalidateLine(5);
    EXPECT_EQ(editor->invalidLines().size(), 1u);
    // Marking every line sets FullRefresh and stores the key -1 instead of listing lines.
    editor->InvalidateAllLines();
    EXPECT_TRUE(editor->FullRefresh());
    EXPECT_TRUE(editor->invalidLines().count(-1));
}

TEST_F(PropertiesTest, RedrawRequestsFromAWorkerMergeIntoOneTimerFiring) {
    auto editor = MakeOpenEditor();
    // The load's own highlighter run asks for a redraw too: let it end before counting.
    PumpUntil([] { return false; }, 1000);
    loop.RunUntilIdle();
    const int before = host.invalidations;
    int seenByWorker = -1;
    platform::Thread worker([&] {
        // Three requests from the worker thread. The count the worker sees afterwards shows none
        // of them reached the host directly.
        for (int i = 0; i < 3; ++i) editor->Redraw(false);
        seenByWorker = host.invalidations;
    });
    worker.Run();
    ASSERT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(seenByWorker, before) << "a worker never touches the control itself";
    // Once the main loop runs its queued work, the three requests amount to a single invalidation.
    loop.RunUntilIdle();
    EXPECT_EQ(host.invalidations, before + 1);
    editor->Redraw(false);  // on the main thread: at once, through the host
    EXPECT_EQ(host.invalidations, before + 2);
}

TEST_F(PropertiesTest, ScrollingClampsAndMovesTheBars) {
    auto editor = MakeOpenEditor();
    auto horizontal = std::make_shared<testing_support::FakeScrollBar>();
    auto vertical = std::make_shared<testing_support::FakeScrollBar>();
    editor->SetScrollbars(horizontal, vertical);
    // 100 lines in 30 rows, so the highest top row is 100 - 30 = 70.
    editor->Resize(500, 30 * 16);  // 30 rows of 16 pixels
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
    editor->SetText(text.substr(0, text.size() - 1));
    ASSERT_EQ(editor->MaxVisibleLines(), 30);

    editor->SetScrollPosition(10);
    editor->SetCaretPos(editor->LineOffset(50));
    EXPECT_EQ(editor->ScrollPosition(), 21) << "line 50 becomes the last row";
    editor->SetCaretPos(editor->LineOffset(5));
    EXPECT_EQ(editor->ScrollPosition(), 5);
    EXPECT_EQ(vertical->value, 5);
    // 1000 is clamped to the highest top row, 70.
    editor->SetScrollPosition(1000);
    EXPECT_EQ(editor->ScrollPosition(), 70);
}

}  // namespace
