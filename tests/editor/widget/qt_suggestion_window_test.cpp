/*
 * Checks the suggestion pop-up first against a fake editor that receives its messages through the
 * message center, then inside the real editor. The fake notes each message's kind and first
 * argument and, when asked for options, attaches the set the test chose, switching to a second set
 * after a forwarded key. Each fixture test builds a shown window holding an editor widget, creates
 * the pop-up there with a text measurer, and registers the fake for the pop-up's message type.
 * Show, key, click and focus calls are then judged by the messages they send and by the panel's
 * geometry.
 */
#include "editor/widget/qt_suggestion_window.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/autocomplete_options.h"
#include "editor/control/code_editor.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "editor/model/message_receiver.h"
#include "editor/widget/code_editor_view.h"
#include "editor/widget/scrollable_code_editor.h"
#include "support/fake_screen.h"
#include "widget_test_support.h"

namespace {

std::shared_ptr<AutocompleteOptions> Options(std::vector<std::string> options) {
    auto answer = std::make_shared<AutocompleteOptions>();
    answer->Options = std::move(options);
    return answer;
}

// The editor's side of the exchange: it notes every message and answers option requests.
class FakeEditor : public MessageReceiver {
public:
    // One message as the fake saw it: its kind and the value under the first argument key.
    struct Received {
        std::int64_t kind;
        MessageValue argument;
    };

    // Messages arrive during the pop-up's own call, since the tests check them without running the
    // loop; the answer to an options request goes back in the same message under the second
    // argument key.
    void receiveMessage(const std::shared_ptr<Message>& message) override {
        const std::int64_t kind = message->Info(Message::KindKey).ToInteger();
        received.push_back({kind, message->Info(Message::FirstArgumentKey)});
        // The key's message comes before the options request it triggers, so swapping in afterKey
        // here makes that request see the new set; with afterKey null the current set stays.
        if (kind == SuggestionWindowMessage::KeyTyped && afterKey) options = afterKey;
        if (kind == SuggestionWindowMessage::OptionsRequested)
            message->AddInfo(Message::SecondArgumentKey, options);
    }

    // The kinds alone, in the order received, so whole sequences can be compared.
    std::vector<std::int64_t> kinds() const {
        std::vector<std::int64_t> result;
        for (const Received& r : received) result.push_back(r.kind);
        return result;
    }

    std::vector<Received> received;
    // What the next options request gets; the tests below use both a null pointer and an empty
    // list as having no options.
    std::shared_ptr<AutocompleteOptions> options;
    // The options the editor has after a forwarded key.
    std::shared_ptr<AutocompleteOptions> afterKey;
};

class SuggestionWindowTest : public ::testing::Test {
protected:
    // The editor widget fills the window, so the pop-up's panel can be checked as a child of the
    // window rather than of the editor.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 800, 600);
        editorWidget = new QWidget(window.get());
        editorWidget->setGeometry(0, 0, 800, 600);
        window->show();
    }
    // The pop-up goes before the window that parents its panel. The message center then forgets
    // the registration, the loop runs deferred deletions, and the real screen comes back for later
    // tests.
    void TearDown() override {
        popup.reset();
        window.reset();
        MessageCenter::reset();
        widget_test::Pump();
        screen.reset();
        platform::setScreen(&widget_test::RealScreen());
    }

    // A pop-up whose options measure what the table says (10 px otherwise).
    void MakePopup(std::map<std::string, double> widths = {}) {
        // The measurer answers from the table by exact text, else 10. Calling this again in a
        // looped test replaces the shared pointer, dropping this fixture's hold on the earlier
        // pop-up.
        popup = QtSuggestionWindow::Create(editorWidget, [widths](const std::string& text) {
            const auto found = widths.find(text);
            return found == widths.end() ? 10.0 : found->second;
        });
        // Registers the fake for the pop-up's message type so the pop-up's messages reach it.
        MessageCenter::registerForMessage(editor, popup->MessageType());
    }

    // Pop-up positions are given in screen coordinates; this turns window coordinates into them.
    QPoint OnScreen(int x, int y) const { return window->mapToGlobal(QPoint(x, y)); }

    // A fixed 1920 by 1080 screen, so the height cap checked below does not depend on the
    // machine's display.
    std::unique_ptr<testing_support::FakeScreen> screen =
        std::make_unique<testing_support::FakeScreen>(1920, 1080);
    std::unique_ptr<QWidget> window;
    QWidget* editorWidget = nullptr;
    FakeEditor editor;
    std::shared_ptr<QtSuggestionWindow> popup;
};

TEST_F(SuggestionWindowTest, IsCreatedHiddenInTheEditorsWindow) {
    MakePopup();
    EXPECT_EQ(popup->panel()->parentWidget(), window.get());
    EXPECT_FALSE(popup->panel()->isVisible());
    EXPECT_TRUE(editor.received.empty());
}

TEST_F(SuggestionWindowTest, ShowWithoutOptionsCancelsAndCloses) {
    MakePopup();
    QPointer<QWidget> panel = popup->panel();
    popup->show(10, 10);
    // With no options set, showing sends two messages and the last carries true. The panel is
    // hidden at once but deleted only once the loop runs, which the QPointer notices.
    ASSERT_EQ(editor.kinds(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_TRUE(editor.received.back().argument.ToBoolean());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(widget_test::PumpUntil([&] { return panel.isNull(); }));
}

TEST_F(SuggestionWindowTest, ShowsTheOptionsAtTheScreenPositionInsideTheWindow) {
    editor.options = Options({"alpha", "beta", "gamma"});
    MakePopup();
    const QPoint at = OnScreen(50, 100);
    popup->show(at.x(), at.y());
    EXPECT_TRUE(popup->panel()->isVisible());
    // The screen point maps back to window coordinates (50, 100), where the panel is placed, with
    // the first row current.
    EXPECT_EQ(popup->panel()->geometry(), QRect(50, 100, 120, 46));
    EXPECT_EQ(popup->optionList()->count(), 3);
    EXPECT_EQ(popup->optionList()->currentRow(), 0);
}

TEST_F(SuggestionWindowTest, ThePopUpsBottomStaysOnTheWindowsBottomEdge) {
    editor.options = Options(std::vector<std::string>(10, "x"));
    MakePopup();
    const QPoint at = OnScreen(70, 590);
    popup->show(at.x(), at.y());
    // Ten rows take 144 (4 plus 14 per row), too tall to hang below 590 in a 600-high window, so
    // the top moves up to 456 and the bottom lands on the edge.
    EXPECT_EQ(popup->Height(), 144);
    EXPECT_EQ(popup->panel()->geometry(), QRect(70, 600 - 144, 120, 144));
}

TEST_F(SuggestionWindowTest, TheHeightFollowsTheRowsUpToHalfTheScreen) {
    struct Case {
        int rows;
        int height;
    };
    // The heights fit 4 plus 14 per row: 3 rows give 46 and 0 rows give 4, while 40 rows, which
    // would need 564, stop at 540, half of the screen's 1080.
    for (const Case& c : {Case{40, 540}, Case{3, 46}, Case{0, 4}, Case{38, 536}}) {
        SCOPED_TRACE(c.rows);
        MakePopup();
        popup->loadSuggestions(std::vector<std::string>(static_cast<std::size_t>(c.rows), "o"));
        EXPECT_EQ(popup->Height(), c.height);
        EXPECT_EQ(popup->panel()->height(), c.height);
    }
}

TEST_F(SuggestionWindowTest, TheWidthOnlyGrows) {
    // A measured 300.7 comes out as 310 and 115 as 120; a later, narrower list keeps the widest
    // width seen, on the panel too.
    MakePopup({{"wide", 300.7}, {"mid", 115}, {"narrow", 40}});
    popup->loadSuggestions({"mid"});
    EXPECT_EQ(popup->Width(), 120);
    popup->loadSuggestions({"narrow", "wide"});
    EXPECT_EQ(popup->Width(), 310);
    popup->loadSuggestions({"narrow"});
    EXPECT_EQ(popup->Width(), 310);
    EXPECT_EQ(popup->panel()->width(), 310);
}

TEST_F(SuggestionWindowTest, KeysThatCloseSendOneMessageAndAreTaken) {
    struct Case {
        const char* name;
        std::string key;
        std::int64_t kind;
    };
    const std::vector<Case> cases = {
        {"Escape", "\x1B", 1}, {"Backspace", "\x08", 1}, {"Delete", "\x7F", 1}, {"Tab", "\t", 4},
        {"Return", "\r", 4},   {"Enter", "\x03", 4},     {"Space", " ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.received.clear();
        editor.options = Options({"alpha", "beta"});
        MakePopup();
        popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
        popup->optionList()->setCurrentRow(1);
        // Showing itself sends messages, so the record is cleared again after it; with row 1
        // current, a choice must carry "beta".
        editor.received.clear();
        EXPECT_TRUE(popup->optionList_KeyDown(c.key));
        // A later key, click or focus loss sends nothing more.
        popup->optionList_KeyDown("\r");
        popup->optionList_CellClick(0);
        popup->optionList_LostFocus();
        // Exactly one message in each case, whatever follows the first key.
        ASSERT_EQ(editor.kinds(), std::vector<std::int64_t>{c.kind});
        // Closing keys carry true; choosing keys carry the current row's text.
        if (c.kind == 1)
            EXPECT_TRUE(editor.received.front().argument.ToBoolean());
        else
            EXPECT_EQ(editor.received.front().argument.ToText(), "beta");
    }
}

TEST_F(SuggestionWindowTest, ArrowsAreLeftToTheList) {
    editor.options = Options({"alpha", "beta"});
    MakePopup();
    popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
    editor.received.clear();
    // The editor's arrow strings are refused, so the list's own key handling moves the row and the
    // editor hears nothing.
    for (const std::string key : {"\x1C", "\x1D", "\x1E", "\x1F"})
        EXPECT_FALSE(popup->optionList_KeyDown(key));
    EXPECT_TRUE(editor.received.empty());
    QTest::keyClick(popup->optionList(), Qt::Key_Down);
    EXPECT_EQ(popup->optionList()->currentRow(), 1);
    EXPECT_TRUE(editor.received.empty());
}

TEST_F(SuggestionWindowTest, ATypedLetterIsForwardedAndTheListRebuilt) {
    editor.options = Options({"print", "printf", "println"});
    editor.afterKey = Options({"printf", "println"});
    MakePopup();
    popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
    popup->optionList()->setCurrentRow(2);
    editor.received.clear();
    // The letter goes out as text and options are asked for again; the rebuilt list starts at row
    // 0 even though row 2 was current before.
    QTest::keyClick(popup->optionList(), Qt::Key_F);
    ASSERT_EQ(editor.kinds(), (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(editor.received.front().argument.ToText(), "f");
    ASSERT_EQ(popup->optionList()->count(), 2);
    EXPECT_EQ(popup->optionList()->item(0)->text(), "printf");
    EXPECT_EQ(popup->optionList()->currentRow(), 0);
    EXPECT_FALSE(popup->optionSubmitted());
}

TEST_F(SuggestionWindowTest, AKeyThatLeavesNoOptionsCancels) {
    // A null answer and an empty one are both tried; afterKey is cleared so the key cannot bring
    // options back.
    for (const auto& afterKey : {std::shared_ptr<AutocompleteOptions>(), Options({})}) {
        editor.received.clear();
        editor.options = Options({"alpha"});
        MakePopup();
        popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
        editor.options = afterKey;
        editor.afterKey = nullptr;
        editor.received.clear();
        EXPECT_TRUE(popup->optionList_KeyDown("z"));
        ASSERT_EQ(editor.kinds(), (std::vector<std::int64_t>{3, 2, 1}));
        EXPECT_TRUE(editor.received.back().argument.ToBoolean());
    }
}

TEST_F(SuggestionWindowTest, AClickChoosesTheRowAndTheWindowCloses) {
    editor.options = Options({"alpha", "beta", "gamma"});
    MakePopup();
    popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
    QPointer<QWidget> panel = popup->panel();
    editor.received.clear();
    QListWidget* list = popup->optionList();
    // Clicks the centre of the third row inside the list's viewport, the widget in which item
    // rectangles are measured.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    ASSERT_EQ(editor.kinds(), std::vector<std::int64_t>{4});
    EXPECT_EQ(editor.received.front().argument.ToText(), "gamma");
    EXPECT_TRUE(widget_test::PumpUntil([&] { return panel.isNull(); }));
}

TEST_F(SuggestionWindowTest, LosingTheFocusCancelsWithoutTakingTheFocusBack) {
    editor.options = Options({"alpha"});
    MakePopup();
    popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
    editor.received.clear();
    popup->optionList_LostFocus();
    ASSERT_EQ(editor.kinds(), std::vector<std::int64_t>{1});
    // Unlike the closing keys, whose message carries true, a focus loss sends false.
    EXPECT_FALSE(editor.received.front().argument.ToBoolean());
}

TEST_F(SuggestionWindowTest, AnEmptyOptionListShowsAndReturnSendsAnEmptyChoice) {
    editor.options = Options({});
    MakePopup();
    popup->show(OnScreen(0, 0).x(), OnScreen(0, 0).y());
    EXPECT_TRUE(popup->panel()->isVisible());
    // An empty list still shows, at the 4-pixel height of no rows, and Return then submits empty
    // text.
    EXPECT_EQ(popup->Height(), 4);
    editor.received.clear();
    popup->optionList_KeyDown("\r");
    ASSERT_EQ(editor.kinds(), std::vector<std::int64_t>{4});
    EXPECT_EQ(editor.received.front().argument.ToText(), "");
}

// The real editor in its container: the chosen option replaces the typed word, and the key
// that chose it does not reach the text.
TEST(SuggestionWindowInTheEditor, AChoiceCompletesTheWordAndNoKeyReachesTheText) {
    struct Case {
        const char* name;
        Qt::Key key;
    };
    // Each choosing key must complete "pri" to the first option without reaching the text itself,
    // and the pop-up must then delete itself.
    for (const Case& c : {Case{"Return", Qt::Key_Return}, Case{"Space", Qt::Key_Space},
                          Case{"Tab", Qt::Key_Tab}, Case{"Enter", Qt::Key_Enter}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(600, 400);
        auto* container = new ScrollableCodeEditor(&window);
        container->setGeometry(0, 0, 535, 300);
        container->events.AutocompleteOptionsForPrefix = [](const std::string&) {
            return Options({"printf", "println"});
        };
        window.show();
        container->SetText("pri");
        container->SetSelStart(3);
        container->TheEditor().AutocompleteManual();
        // The test holds no handle on the pop-up, so it finds the list by object name among the
        // window's descendants; the list's parent is the panel.
        QListWidget* list = window.findChild<QListWidget*>("optionList");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->parentWidget()->isVisible());
        QTest::keyClick(list, c.key);
        // The typed word is replaced, not extended, and no newline, space or tab follows it.
        EXPECT_EQ(container->Text(), "printf");
        EXPECT_TRUE(widget_test::PumpUntil(
            [&] { return window.findChild<QListWidget*>("optionList") == nullptr; }));
    }
    // These tests have no fixture, so the message center's registrations are cleared here by hand
    // before the next test.
    MessageCenter::reset();
}

TEST(SuggestionWindowInTheEditor, EscapeLeavesTheTextAlone) {
    QWidget window;
    window.resize(600, 400);
    auto* container = new ScrollableCodeEditor(&window);
    container->setGeometry(0, 0, 535, 300);
    container->events.AutocompleteOptionsForPrefix = [](const std::string&) {
        return Options({"printf", "println"});
    };
    window.show();
    container->SetText("pri");
    container->SetSelStart(3);
    container->TheEditor().AutocompleteManual();
    QListWidget* list = window.findChild<QListWidget*>("optionList");
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(container->Text(), "pri");
    widget_test::Pump();
    // Runs the loop so the closing pop-up's deferred work finishes before the registrations are
    // cleared.
    MessageCenter::reset();
}

}  // namespace
