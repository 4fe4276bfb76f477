/*
 * Checks ScrollableCodeEditor without real user input: how it lays out its view and two scroll
 * bars, the defaults it applies when it opens, the properties and methods it forwards to its
 * CodeEditor with their conversions, and how each editor event and question reaches the host's
 * handlers. Further tests cover SelChanged being deferred to the next pass of the event loop,
 * focus bookkeeping, and delivery to the main thread of an event raised on another thread. Each
 * test builds a 700 by 700 window with one container and first gives it the values a window's
 * design would set, so later checks see what a designed window sees. Many tests then open the
 * container at 535 by 543; others show the window, whose first show opens it.
 */
#include "editor/widget/scrollable_code_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/widget/code_editor_view.h"
#include "platform/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "widget_test_support.h"

namespace {

using Int = std::int64_t;

// The 38 values with which a window creates the container, through its forwarded properties.
void ApplyWindowDesignValues(ScrollableCodeEditor& c) {
    // Zero and the empty string stand for "no value" here; the tests below show what opening turns
    // them into, such as a text size of 12, a tab width of 1 and the system highlight colour.
    c.SetThickInsertionPoint(false);
    c.SetTextSize(0);
    c.SetTextSelectionColor(0);
    c.SetTextHeight(0);
    c.SetTextFont("System");
    c.SetTextColor(0);
    c.SetText("");
    c.SetTabWidth(0);
    c.SetSelText("");
    c.SetSelStart(0);
    c.SetSelLength(0);
    c.SetScrollPositionX(0);
    c.SetScrollPosition(0);
    c.SetRightMarginAtPixel(0);
    c.SetRighScrollMargin(0);
    c.SetLineNumbersTextSize(0);
    c.SetLineNumbersTextFont("");
    c.SetLineNumbersColor(0);
    c.SetLeftMarginOffset(0);
    c.SetHighlightMatchingBracketsMode(0);
    c.SetHighlightMatchingBrackets(false);
    c.SetGutterSeparationLineColor(0);
    c.SetGutterBackgroundColor(0);
    c.SetEnableLineFoldings(false);
    c.SetEnableAutocomplete(false);
    c.SetDisplayRightMarginMarker(false);
    c.SetDisplayLineNumbers(false);
    c.SetDisplayInvisibleCharacters(false);
    c.SetDisplayDirtyLines(false);
    c.SetDirtyLinesColor(0);
    c.SetClearHighlightedRangesOnTextChange(false);
    c.SetCaretPos(0);
    c.SetCaretColor(0);
    c.SetBorderColor(0);
    c.SetBorder(false);
    c.SetAutoIndentNewLines(false);
    c.SetAutocompleteAppliesStandardCase(false);
    c.SetAutoCloseBrackets(false);
}

class ScrollableCodeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(700, 700);
        container = new ScrollableCodeEditor(window.get());
        // The design values come before any opening, as they would when a window creates the
        // container.
        ApplyWindowDesignValues(*container);
    }
    void TearDown() override {
        // Destroying the window deletes the container as its child; the pump then runs queued
        // events and deferred deletions before the next test.
        window.reset();
        widget_test::Pump();
    }

    // Places the container at 535 x 543 and opens it.
    void OpenAt535x543() {
        // The size is set before Open so the editor opens with its final geometry.
        container->setGeometry(10, 20, 535, 543);
        container->Open();
    }

    std::unique_ptr<QWidget> window;
    ScrollableCodeEditor* container = nullptr;
};

TEST_F(ScrollableCodeEditorTest, ANewContainerHasItsDesignPlaces) {
    // A container not yet resized keeps the place it got on creation, 208 by 118 at 32,32.
    EXPECT_EQ(container->geometry(), QRect(32, 32, 208, 118));
    // The view takes the size less the 16 pixel bars: 208 - 16 = 192 wide and 118 - 16 = 102 high.
    EXPECT_EQ(container->view()->geometry(), QRect(0, 0, 192, 102));
    EXPECT_EQ(container->vScrollBar()->geometry(), QRect(192, 0, 16, 102));
    EXPECT_EQ(container->hScrollBar()->geometry(), QRect(0, 102, 192, 16));
    // The container takes no focus itself; the focus goes to its view and bars.
    EXPECT_EQ(container->focusPolicy(), Qt::NoFocus);
    // Tab order inside the container: editor, vertical bar, horizontal bar.
    EXPECT_EQ(container->view()->nextInFocusChain(), container->vScrollBar());
    EXPECT_EQ(container->vScrollBar()->nextInFocusChain(), container->hScrollBar());
    // Both bars take focus by click and by Tab.
    EXPECT_EQ(container->vScrollBar()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(container->hScrollBar()->focusPolicy(), Qt::StrongFocus);
}

TEST_F(ScrollableCodeEditorTest, EditorAndBarsFollowTheContainersSize) {
    container->resize(535, 543);
    window->show();
    // At 535 by 543 the view gets 535 - 16 = 519 by 543 - 16 = 527.
    EXPECT_EQ(container->view()->geometry(), QRect(0, 0, 519, 527));
    EXPECT_EQ(container->vScrollBar()->geometry(), QRect(519, 0, 16, 527));
    EXPECT_EQ(container->hScrollBar()->geometry(), QRect(0, 527, 519, 16));
    // The editor's own size follows its view.
    EXPECT_EQ(container->TheEditor().Width(), 519);
    EXPECT_EQ(container->TheEditor().Height(), 527);
    // The bottom-right square holds no child.
    EXPECT_EQ(container->childAt(527, 535), nullptr);
}

TEST_F(ScrollableCodeEditorTest, OpeningAttachesTheBarsAndAppliesTheDefaultsBeforeTheHostsOpen) {
    container->resize(535, 543);
    bool attached = false;
    platform::Color gutter = 0;
    // Runs inside Open: scrolling to 5 already moves the bar and the gutter colour already has its
    // default, which proves both were done before the host's handler; the scroll goes back to 0
    // afterwards.
    container->events.Open = [&] {
        container->SetText(widget_test::NumberedLines(200));
        container->SetScrollPosition(5);
        attached = container->vScrollBar()->value() == 5;
        gutter = container->GutterBackgroundColor();
        container->SetScrollPosition(0);
    };
    container->Open();
    EXPECT_TRUE(attached);
    // 0xEEEEEE replaces the 0 the design values gave the gutter background.
    EXPECT_EQ(gutter, 0xEEEEEEu);
}

TEST_F(ScrollableCodeEditorTest, AfterOpeningTheDefaultsHold) {
    OpenAt535x543();
    // "System" is kept as given, while the blanks and zeros from the design values are replaced:
    // size 0 becomes 12, tab width 0 becomes 1, the empty line-number font becomes "System".
    EXPECT_EQ(container->TextFont(), "System");
    EXPECT_EQ(container->TextSize(), 12);
    EXPECT_EQ(container->TabWidth(), 1);
    EXPECT_EQ(container->GutterBackgroundColor(), 0xEEEEEEu);
    EXPECT_EQ(container->GutterSeparationLineColor(), 0x888888u);
    EXPECT_EQ(container->LineNumbersTextFont(), "System");
    EXPECT_EQ(container->LineNumbersTextSize(), 9);
    // Dark enough to read on the gutter.
    EXPECT_EQ(container->LineNumbersColor(), 0x5A5A5Au);
    // A selection colour of 0 means the platform's highlight colour.
    EXPECT_EQ(container->TextSelectionColor(), platform::graphicsSystem().HighlightColor());
    EXPECT_EQ(container->LeftMarginOffset(), 4);
    EXPECT_EQ(container->DirtyLinesColor(), 0xFF9999u);
    EXPECT_TRUE(container->Border());
    EXPECT_EQ(container->BorderColor(), 0x888888u);
    EXPECT_TRUE(container->DisplayLineNumbers());
    EXPECT_TRUE(container->DisplayDirtyLines());
    EXPECT_TRUE(container->ThickInsertionPoint());
    EXPECT_FALSE(container->AutoIndentNewLines());
    EXPECT_TRUE(container->EnableAutocomplete());
    EXPECT_TRUE(container->AutocompleteAppliesStandardCase());
    EXPECT_TRUE(container->ClearHighlightedRangesOnTextChange());
    EXPECT_TRUE(container->HighlightMatchingBrackets());
    EXPECT_EQ(container->RighScrollMargin(), 0);
    EXPECT_EQ(container->TheEditor().BackColor(), 0xFFFFFFu);
    // BracketHighlightColor is a plain field of the editor, read without a getter.
    EXPECT_EQ(container->TheEditor().BracketHighlightColor, 0xFFFF00u);
    EXPECT_FALSE(container->TheEditor().ReadOnly());
}

TEST_F(ScrollableCodeEditorTest, AFontSetInTheHostsOpenHandlerSurvives) {
    // The host's Open handler runs after the defaults are applied, so the font and size set here
    // are not overwritten.
    container->events.Open = [&] {
        container->TheEditor().SetTextFont("Liberation Mono");
        container->TheEditor().SetTextSize(15);
    };
    container->Open();
    EXPECT_EQ(container->TextFont(), "Liberation Mono");
    EXPECT_EQ(container->TextSize(), 15);
}

TEST_F(ScrollableCodeEditorTest, ASecondSetDefaultsLeavesNoFontAndSizeZero) {
    container->Open();
    // A second SetDefaults after opening does not put back "System" and 12; it leaves an empty
    // font and size 0.
    container->SetDefaults();
    EXPECT_EQ(container->TextFont(), "");
    EXPECT_EQ(container->TextSize(), 0);
}

TEST_F(ScrollableCodeEditorTest, TheFirstShowOpensTheEditorOnce) {
    int opened = 0;
    container->events.Open = [&] { ++opened; };
    // Only the first show opens the editor; hiding and showing again must not raise Open a second
    // time.
    window->show();
    window->hide();
    window->show();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(container->IsOpen());
}

TEST_F(ScrollableCodeEditorTest, ClosingTheWindowClosesTheEditor) {
    int closed = 0;
    container->events.Close = [&] { ++closed; };
    window->show();
    // Closing the window raises Close exactly once.
    window->close();
    EXPECT_EQ(closed, 1);
}

TEST_F(ScrollableCodeEditorTest, SelectionChangesOfOneHandlerGiveOneSelChangedAfterIt) {
    OpenAt535x543();
    container->SetText("abcdefghij");
    // The pump lets the SelChanged from setting the text pass before counting starts.
    widget_test::Pump();
    int changes = 0;
    container->events.SelChanged = [&] { ++changes; };
    CodeEditor& editor = container->TheEditor();
    // Three selection changes made through the editor itself raise nothing at once.
    editor.SetSelStart(1);
    editor.SetSelStart(2);
    editor.SetSelLength(3);
    EXPECT_EQ(changes, 0);
    // One pass of the loop delivers a single SelChanged for all three; a further pass delivers
    // none, so no change is left queued.
    widget_test::Pump();
    EXPECT_EQ(changes, 1);
    widget_test::Pump();
    EXPECT_EQ(changes, 1);
}

TEST_F(ScrollableCodeEditorTest, TheContainersSelectionSettersRaiseSelChangedAtOnce) {
    OpenAt535x543();
    container->SetText("abcdefghij");
    widget_test::Pump();
    int changes = 0;
    container->events.SelChanged = [&] { ++changes; };

    // The container's own setters raise SelChanged at once, with no pump; setting the start leaves
    // a zero-length selection.
    container->SetSelStart(4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(container->SelStart(), 4);
    EXPECT_EQ(container->SelLength(), 0);
    container->SetSelLength(3);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(container->SelStart(), 4);
    // Offsets 4 to 7 of "abcdefghij" are "efg".
    EXPECT_EQ(container->SelText(), "efg");
    widget_test::Pump();
    EXPECT_EQ(changes, 2);

    // A change the editor made just before still comes on the next pass of the loop.
    container->TheEditor().SetSelStart(1);
    // The editor's change at 1 queues a SelChanged; the container's change at 2 raises one at
    // once, which makes 3, and the queued one still arrives on the pump, which makes 4.
    container->SetSelStart(2);
    EXPECT_EQ(changes, 3);
    widget_test::Pump();
    EXPECT_EQ(changes, 4);

    // CaretPos goes through the editor's setter: deferred.
    container->SetCaretPos(7);
    // Unlike SetSelStart and SetSelLength, SetCaretPos raises nothing until the loop runs.
    EXPECT_EQ(changes, 4);
    widget_test::Pump();
    EXPECT_EQ(changes, 5);
}

TEST_F(ScrollableCodeEditorTest, AHandlerThatThrowsLeavesLaterChangesDeferred) {
    OpenAt535x543();
    container->SetText("abcdefghij");
    widget_test::Pump();
    int changes = 0;
    container->events.SelChanged = [&] {
        ++changes;
        // Only the first call throws; later calls count normally.
        if (changes == 1) throw std::runtime_error("the host failed");
    };
    // The exception passes out of the container's setter to its caller.
    EXPECT_THROW(container->SetSelStart(2), std::runtime_error);
    container->TheEditor().SetSelStart(5);
    // After the throw the editor's next change is still deferred: nothing is counted until the
    // pump, which brings the count to 2.
    EXPECT_EQ(changes, 1);
    widget_test::Pump();
    EXPECT_EQ(changes, 2);
}

TEST_F(ScrollableCodeEditorTest, PropertiesReachTheEditorWithItsConversions) {
    OpenAt535x543();
    CodeEditor& editor = container->TheEditor();

    container->SetTextHeight(14);
    // A text height of 14 reads back as 15.
    EXPECT_EQ(container->TextHeight(), 15);
    // Zero gives back the editor's own text height, which is more than one pixel.
    container->SetTextHeight(0);
    EXPECT_EQ(container->TextHeight(), static_cast<Int>(editor.TextHeight()));
    EXPECT_GT(container->TextHeight(), 1);

    // Zero and negative tab widths both read back as 1.
    for (Int width : {Int{0}, Int{-3}}) {
        container->SetTabWidth(width);
        EXPECT_EQ(container->TabWidth(), 1);
    }

    container->SetTextSelectionColor(0);
    EXPECT_EQ(container->TextSelectionColor(), platform::graphicsSystem().HighlightColor());

    container->SetRightMarginAtPixel(0);
    // A right margin of 0 reads back as the width of widget_test::FixedPrinterSetup.
    EXPECT_EQ(container->RightMarginAtPixel(), widget_test::FixedPrinterSetup::Width);

    // RighScrollMargin reads and writes the editor's RightScrollMargin field directly, so a change
    // on either side shows on the other.
    container->SetRighScrollMargin(77);
    EXPECT_EQ(editor.RightScrollMargin, 77);
    editor.RightScrollMargin = 31;
    EXPECT_EQ(container->RighScrollMargin(), 31);

    container->SetText("one\ntwo\nthree");
    // "one\ntwo\nthree" is 3 + 1 + 3 + 1 + 5 = 13 characters in 3 lines.
    EXPECT_EQ(container->TextLength(), 13);
    EXPECT_EQ(container->LineCount(), 3);
    EXPECT_EQ(container->GetLine(1), editor.GetLine(1));
    EXPECT_EQ(container->CharPosAtLineNum(2), 8);
    EXPECT_EQ(container->CharPosAtLineNum(9), -1);
    EXPECT_EQ(container->LineNumAtCharPos(9), 2);
    EXPECT_EQ(container->MaxVisibleLines(), editor.MaxVisibleLines());
    EXPECT_EQ(container->GutterWidth(), editor.GutterWidth());
}

TEST_F(ScrollableCodeEditorTest, EditingMethodsPassThrough) {
    OpenAt535x543();
    container->SetText("alpha");
    container->AppendText(" beta");
    // ">" at offset 0 in front of "alpha beta" gives ">alpha beta".
    container->Insert(0, ">");
    EXPECT_EQ(container->Text(), ">alpha beta");
    EXPECT_TRUE(container->CanUndo());
    // Both edits came in one undo group.
    container->Undo();
    EXPECT_EQ(container->Text(), "alpha");
    EXPECT_TRUE(container->CanRedo());
    container->Redo();
    EXPECT_EQ(container->Text(), ">alpha beta");
    // ">alpha " is 7 characters, so "beta" starts at 7; Find also selects what it found.
    EXPECT_EQ(container->Find("beta", false, false, false, 0), 7);
    EXPECT_EQ(container->SelText(), "beta");
    container->SelectAll();
    EXPECT_EQ(container->SelLength(), container->TextLength());
    // The bookmark is checked on the editor, proving the container passed it on.
    container->AddBookmark(0);
    EXPECT_TRUE(container->TheEditor().LineHasBookmark(0));
    container->ClearBookmarks();
    EXPECT_FALSE(container->TheEditor().LineHasBookmark(0));
}

TEST_F(ScrollableCodeEditorTest, TheTwoArgumentSaveIsTheThreeArgumentSaveAsText) {
    OpenAt535x543();
    container->SetText("int main() {}\n");
    QTemporaryDir folder;
    const std::string a = (folder.path() + "/a.c").toStdString();
    const std::string b = (folder.path() + "/b.c").toStdString();
    EXPECT_TRUE(container->Save(a, "UTF-8"));
    // The same text is saved once with two arguments and once with "Text" as the middle one; the
    // two files must hold the same bytes.
    EXPECT_TRUE(container->Save(b, "Text", "UTF-8"));
    QFile first(QString::fromStdString(a));
    QFile second(QString::fromStdString(b));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
    // An empty path makes Save return false.
    EXPECT_FALSE(container->Save("", "UTF-8"));
}

TEST_F(ScrollableCodeEditorTest, TheBarsFollowTheEditorAndMoveIt) {
    OpenAt535x543();
    container->SetText(widget_test::NumberedLines(300));
    CodeEditor& editor = container->TheEditor();
    // With 300 lines the bar's end is the first line of the last full screen: 300 less the lines
    // that fit.
    const Int maximum = 300 - editor.MaxVisibleLines();
    EXPECT_EQ(container->vScrollBar()->maximum(), maximum);
    // A page step one line shorter than the screen keeps one line of the previous screen in view
    // after paging.
    EXPECT_EQ(container->vScrollBar()->pageStep(), editor.MaxVisibleLines() - 1);

    // Setting the position through the container moves both the bar and the editor.
    container->SetScrollPosition(40);
    EXPECT_EQ(container->vScrollBar()->value(), 40);
    EXPECT_EQ(editor.ScrollPosition(), 40);

    // A user's move of the bar scrolls the editor, line by line while it goes.
    container->vScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(editor.ScrollPosition(), 41);
    container->vScrollBar()->setValue(100);
    EXPECT_EQ(editor.ScrollPosition(), 100);

    // The editor keeps its range: the bar's end is its last full screen.
    container->SetScrollPosition(100000);
    EXPECT_EQ(editor.ScrollPosition(), maximum);
    EXPECT_EQ(container->vScrollBar()->value(), maximum);
}

TEST_F(ScrollableCodeEditorTest, TheHorizontalBarScrollsByPixels) {
    OpenAt535x543();
    // A 400-character line is wider than the 519 pixel view, which gives the horizontal bar a
    // range.
    container->SetText(std::string(400, 'x') + "\nshort");
    CodeEditor& editor = container->TheEditor();
    ASSERT_GT(container->hScrollBar()->maximum(), 0);
    EXPECT_TRUE(container->hScrollBar()->isEnabled());
    EXPECT_EQ(container->hScrollBar()->singleStep(), 8);
    container->hScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step of the horizontal bar moves 8 pixels, not one character.
    EXPECT_EQ(editor.ScrollPositionX(), 8);
    container->SetScrollPositionX(30);
    EXPECT_EQ(container->hScrollBar()->value(), 30);
}

// One row per event: raises it on the editor and says what the host must have seen.
struct ForwardedEvent {
    // Names the row for SCOPED_TRACE, so a failure says which event broke.
    const char* name;
    // Raises one event on the editor's own event table.
    std::function<void(CodeEditorEvents&)> raise;
    // The single log entry the host's handler must have written.
    std::string seen;
};

TEST_F(ScrollableCodeEditorTest, TheEditorsEventsReachTheHostInOrderAndShape) {
    std::vector<std::string> log;
    // Each handler below copies note, which holds the log by reference, so all of them write to
    // the same vector.
    auto note = [&log](std::string entry) { log.push_back(std::move(entry)); };
    ScrollableCodeEditorEvents& h = container->events;
    h.TextChanged = [=] { note("TextChanged"); };
    h.EnableMenuItems = [=] { note("EnableMenuItems"); };
    h.HighlightingComplete = [=] { note("HighlightingComplete"); };
    h.LineCountChanged = [=](Int n) { note("LineCountChanged " + std::to_string(n)); };
    h.MaxLineLengthChanged = [=](float w) {
        // The float width is cut to an int, so 321.5 logs as "321".
        note("MaxLineLengthChanged " + std::to_string(static_cast<int>(w)));
    };
    h.MouseMove = [=](Int x, Int y) {
        note("MouseMove " + std::to_string(x) + "," + std::to_string(y));
    };
    h.MouseUp = [=](Int x, Int y) {
        note("MouseUp " + std::to_string(x) + "," + std::to_string(y));
    };
    h.ScrollValuesChanged = [=] { note("ScrollValuesChanged"); };
    h.TextInserted = [=](Int at, const std::string& t) {
        note("TextInserted " + std::to_string(at) + " " + t);
    };
    h.TextRemoved = [=](Int at, const std::string& t) {
        note("TextRemoved " + std::to_string(at) + " " + t);
    };
    h.VerticalScrollValueChanged = [=] { note("VerticalScrollValueChanged"); };
    h.HorizontalScrollValueChanged = [=] { note("HorizontalScrollValueChanged"); };
    h.GutterClicked = [=](Int line, Int x, Int y) {
        note("GutterClicked " + std::to_string(line) + " " + std::to_string(x) + "," +
             std::to_string(y));
    };
    h.BlockCharsMatched = [=](const std::string& a, Int at, const std::string& b, Int bt) {
        note("BlockCharsMatched " + a + std::to_string(at) + b + std::to_string(bt));
    };
    h.PlaceholderSelected = [=](Int line, const std::string& label) {
        // The editor passes the label before the line; the host gets the line first and the label
        // after it.
        note("PlaceholderSelected " + std::to_string(line) + " " + label);
    };
    h.MouseExit = [=] { note("MouseExit"); };
    h.Close = [=] { note("Close"); };

    // Every handler set above has one row; Close comes last, after the other events.
    const std::vector<ForwardedEvent> rows = {
        {"TextChanged", [](CodeEditorEvents& e) { e.TextChanged(); }, "TextChanged"},
        {"EnableMenuItems", [](CodeEditorEvents& e) { e.EnableMenuItems(); }, "EnableMenuItems"},
        {"HighlightingComplete", [](CodeEditorEvents& e) { e.HighlightingComplete(); },
         "HighlightingComplete"},
        {"LineCountChanged", [](CodeEditorEvents& e) { e.LineCountChanged(12); },
         "LineCountChanged 12"},
        {"MaxLineLengthChanged", [](CodeEditorEvents& e) { e.MaxLineLengthChanged(321.5f); },
         "MaxLineLengthChanged 321"},
        {"MouseMove", [](CodeEditorEvents& e) { e.MouseMove(3, 4); }, "MouseMove 3,4"},
        {"MouseUp", [](CodeEditorEvents& e) { e.MouseUp(5, 6); }, "MouseUp 5,6"},
        {"ScrollValuesChanged", [](CodeEditorEvents& e) { e.ScrollValuesChanged(); },
         "ScrollValuesChanged"},
        {"TextInserted", [](CodeEditorEvents& e) { e.TextInserted(2, "ab"); }, "TextInserted 2 ab"},
        {"TextRemoved", [](CodeEditorEvents& e) { e.TextRemoved(1, "c"); }, "TextRemoved 1 c"},
        {"VerticalScrollValueChanged", [](CodeEditorEvents& e) { e.VerticalScrollValueChanged(); },
         "VerticalScrollValueChanged"},
        {"HorizontalScrollValueChanged",
         [](CodeEditorEvents& e) { e.HorizontalScrollValueChanged(); },
         "HorizontalScrollValueChanged"},
        {"GutterClicked", [](CodeEditorEvents& e) { e.GutterClicked(7, 8, 9); },
         "GutterClicked 7 8,9"},
        {"BlockCharsMatched", [](CodeEditorEvents& e) { e.BlockCharsMatched("(", 1, ")", 5); },
         "BlockCharsMatched (1)5"},
        {"PlaceholderSelected",
         [](CodeEditorEvents& e) { e.PlaceholderSelected("name", 7, nullptr, nullptr, true); },
         "PlaceholderSelected 7 name"},
        {"MouseExit", [](CodeEditorEvents& e) { e.MouseExit(); }, "MouseExit"},
        {"Close", [](CodeEditorEvents& e) { e.Close(); }, "Close"},
    };
    for (const ForwardedEvent& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the log per row and allowing exactly one entry shows that each event reaches
        // its own handler once, and synchronously, since nothing pumps the loop.
        log.clear();
        row.raise(container->TheEditor().events);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.front(), row.seen);
    }
}

TEST_F(ScrollableCodeEditorTest, UnansweredQuestionsAnswerFalseOrNothing) {
    // With no host handlers set, every question gets false or nullptr and leaves its reference
    // arguments unchanged.
    CodeEditorEvents& e = container->TheEditor().events;
    platform::Color color = 0x123456;
    EXPECT_FALSE(e.UseBackgroundColorForLine(0, color));
    // The colour keeps the 0x123456 it had, and x and y keep 10 and 20 below.
    EXPECT_EQ(color, 0x123456u);
    EXPECT_FALSE(e.KeyDown("a"));
    EXPECT_EQ(e.AutocompleteOptionsForPrefix("pri"), nullptr);
    EXPECT_FALSE(e.MouseDown(1, 2));
    EXPECT_FALSE(e.ShouldTriggerAutocomplete("a", true));
    EXPECT_EQ(e.UseBookmarkIconForLine(0), nullptr);
    Int x = 10;
    Int y = 20;
    EXPECT_FALSE(e.ShouldDisplaySuggestionWindowAtPos(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST_F(ScrollableCodeEditorTest, AnsweredQuestionsReachTheEditor) {
    ScrollableCodeEditorEvents& h = container->events;
    h.UseBackgroundColorForLine = [](Int line, platform::Color& color) {
        color = 0xABCDEF;
        return line == 3;
    };
    h.KeyDown = [](const std::string& key) { return key == "q"; };
    h.MouseDown = [](Int x, Int) { return x > 5; };
    h.ShouldTriggerAutocomplete = [](const std::string&, bool hasOptions) { return hasOptions; };
    // Moves the suggestion window by 100 right and 5 up through the references: 10 + 100 = 110 and
    // 20 - 5 = 15.
    h.ShouldDisplaySuggestionWindowAtPos = [](Int& x, Int& y) {
        x += 100;
        y -= 5;
        return true;
    };
    CodeEditorEvents& e = container->TheEditor().events;
    platform::Color color = 0;
    EXPECT_TRUE(e.UseBackgroundColorForLine(3, color));
    EXPECT_EQ(color, 0xABCDEFu);
    EXPECT_TRUE(e.KeyDown("q"));
    EXPECT_FALSE(e.KeyDown("w"));
    EXPECT_TRUE(e.MouseDown(6, 0));
    EXPECT_TRUE(e.ShouldTriggerAutocomplete("a", true));
    Int x = 10;
    Int y = 20;
    EXPECT_TRUE(e.ShouldDisplaySuggestionWindowAtPos(x, y));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 15);
}

TEST_F(ScrollableCodeEditorTest, TheFocusFlagIsSetBeforeTheHostHearsOfTheChange) {
    window->show();
    std::vector<bool> flags;
    container->events.GotFocus = [&] { flags.push_back(container->FocusFlag()); };
    container->events.LostFocus = [&] { flags.push_back(container->FocusFlag()); };
    // The editor never had the focus, so the container starts without it.
    EXPECT_FALSE(container->HasFocus());
    // The events are raised directly, so each handler reads the flag exactly as it stands when the
    // host is told.
    container->TheEditor().events.GotFocus();
    container->TheEditor().events.LostFocus();
    // true when focus arrives and false when it leaves, so the flag changed before each handler
    // ran.
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(ScrollableCodeEditorTest, AFocusChangeRepaintsTheWholeWindow) {
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    window->show();
    // The window must be exposed and its first paints done, or those paints would count below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    widget_test::Pump();
    // The filter sits on the window, not on the container, so counted paints show the whole window
    // repainting.
    window->installEventFilter(&counter);
    container->TheEditor().events.GotFocus();
    // The repaint is queued, so the loop is pumped until a paint arrives, once after gaining focus
    // and once after losing it.
    EXPECT_TRUE(widget_test::PumpUntil([&] { return paints > 0; }));
    paints = 0;
    container->TheEditor().events.LostFocus();
    EXPECT_TRUE(widget_test::PumpUntil([&] { return paints > 0; }));
    window->removeEventFilter(&counter);
}

TEST_F(ScrollableCodeEditorTest, TheFocusRingIsNeverKept) {
    // The ring is allowed and the editor has the focus, yet drawing keeps no ring.
    container->SetAllowFocusRing(true);
    container->TheEditor().events.GotFocus();
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // UpdateFocusRing draws through QtGraphics on a painter over a 10 by 10 image.
    platform_qt::QtGraphics g(painter, 10, 10);
    container->UpdateFocusRing(g);
    EXPECT_FALSE(container->HadFocusRing());
    container->SetAllowFocusRing(false);
    container->UpdateFocusRing(g);
    EXPECT_FALSE(container->HadFocusRing());
}

TEST_F(ScrollableCodeEditorTest, SetFocusGivesTheFocusToTheEditorsView) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // SetFocus hands the focus to the view; the window is active first because Qt gives keyboard
    // focus only in an active window.
    container->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), container->view());
}

TEST_F(ScrollableCodeEditorTest, ALineCountChangeFromAnotherThreadReachesTheHostOnTheMainThread) {
    OpenAt535x543();
    container->SetText(widget_test::NumberedLines(300));
    const int maximum = container->vScrollBar()->maximum();
    // As if the range were stale when the highlighter's change came.
    container->vScrollBar()->blockSignals(true);
    container->vScrollBar()->setMaximum(3);
    container->vScrollBar()->blockSignals(false);

    std::vector<Int> counts;
    std::thread::id handlerThread;
    container->events.LineCountChanged = [&](Int count) {
        counts.push_back(count);
        handlerThread = std::this_thread::get_id();
    };
    // The editor raises LineCountChanged on another thread; joining before the checks means the
    // raise has finished.
    std::thread worker([this] { container->TheEditor().events.LineCountChanged(300); });
    worker.join();
    // The handler has not run on the worker: the event waits to be delivered by the main thread's
    // loop.
    EXPECT_TRUE(counts.empty());
    ASSERT_TRUE(widget_test::PumpUntil([&] { return !counts.empty(); }));
    EXPECT_EQ(counts, std::vector<Int>{300});
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // Delivering the event also puts back the bar's range for 300 lines, replacing the stale
    // maximum of 3.
    EXPECT_EQ(container->vScrollBar()->maximum(), maximum);
}

TEST_F(ScrollableCodeEditorTest, AnEventPostedForAContainerThatHasGoneIsDropped) {
    OpenAt535x543();
    int seen = 0;
    container->events.LineCountChanged = [&](Int) { ++seen; };
    std::thread worker([this] { container->TheEditor().events.LineCountChanged(1); });
    worker.join();
    // The container is deleted while its event is still queued; Qt removes it from the window's
    // children, so TearDown does not delete it again.
    delete container;
    widget_test::Pump();
    // The queued event is dropped and the handler never runs.
    EXPECT_EQ(seen, 0);
}

TEST_F(ScrollableCodeEditorTest, VerticalOffsetGivesLineEdgesAfterScrolling) {
    OpenAt535x543();
    container->SetText(widget_test::NumberedLines(100));
    const double height = container->TheEditor().TextHeight();
    // Line numbers below 0 give 0 for both the top and the bottom edge.
    EXPECT_EQ(container->VerticalOffset(-1, true), 0);
    EXPECT_EQ(container->VerticalOffset(-1, false), 0);
    EXPECT_EQ(container->VerticalOffset(0, true), 0);
    EXPECT_EQ(container->VerticalOffset(0, false), static_cast<Int>(height - 1));
    const Int lastBottom = container->VerticalOffset(99, true) + static_cast<Int>(height);
    EXPECT_NEAR(static_cast<double>(container->VerticalOffset(500, true)),
                static_cast<double>(lastBottom), 1.0);
    EXPECT_EQ(container->VerticalOffset(500, true), container->VerticalOffset(500, false));
    container->SetScrollPosition(10);
    EXPECT_LT(container->VerticalOffset(5, true), 0);
    EXPECT_EQ(container->VerticalOffset(10, true), 0);
}

TEST_F(ScrollableCodeEditorTest, TopInWindowSumsTheTopsUpToTheWindow) {
    container->move(5, 40);
    // Directly in the window, the container's top is its own y, 40.
    EXPECT_EQ(container->TopInWindow(), 40);
    QWidget holder(window.get());
    holder.move(0, 25);
    container->setParent(&holder);
    container->move(5, 40);
    // Inside a holder at y 25 the tops add up: 25 + 40 = 65.
    EXPECT_EQ(container->TopInWindow(), 65);
    // Moved back to the window before the stack-local holder is destroyed, which would otherwise
    // delete the container as its child.
    container->setParent(window.get());
}

}  // namespace
