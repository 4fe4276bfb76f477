/*
 * Tests code-editor autocompletion against a fake host and a fake pop-up. The word before the
 * caret is passed to events.AutocompleteOptionsForPrefix, and a single option or a common prefix
 * appears as an inline trailing suggestion. AutocompleteManual either accepts that suggestion or
 * asks the host for a suggestion window. The window and the editor then talk through MessageCenter
 * messages, whose kind key carries the request, selection or cancellation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/autocomplete_options.h"
#include "editor/control/control_test_support.h"
#include "editor/control/suggestion_window.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"

namespace {

using control_test::ControlTest;
using control_test::TestEditor;

// A pop-up that records where it was shown and sends what the test tells it to.
class FakeSuggestionWindow : public SuggestionWindow {
public:
    // The editor calls show with the final screen position; the fake records it and requests the
    // options right away. The editor has already answered under SecondArgumentKey by the time
    // sendMessage returns.
    void show(std::int64_t x, std::int64_t y) override {
        shownAt = {x, y};
        options = Send(SuggestionWindowMessage::OptionsRequested)
                      ->Info(Message::SecondArgumentKey)
                      .ToObject<AutocompleteOptions>();
    }

    // The message is returned so the caller can read the info the receiver added to it. A nil
    // argument leaves FirstArgumentKey out.
    std::shared_ptr<Message> Send(std::int64_t kind, MessageValue argument = {}) {
        const MessageValue self = MessageType();
        auto message = std::make_shared<Message>(self, self);
        message->AddInfo(Message::KindKey, kind);
        if (!argument.IsNil()) message->AddInfo(Message::FirstArgumentKey, argument);
        MessageCenter::sendMessage(message);
        return message;
    }

    std::vector<std::int64_t> shownAt;
    std::shared_ptr<AutocompleteOptions> options;
};

class PopupHost : public control_test::RecordingHost {
public:
    // Each request makes a new fake and keeps it, so tests can still send messages from windows
    // that were replaced.
    std::shared_ptr<SuggestionWindow> NewSuggestionWindow() override {
        windows.push_back(std::make_shared<FakeSuggestionWindow>());
        return windows.back();
    }
    // A fixed screen offset of 100 and 200, added to the caret's coordinates when the pop-up is
    // placed.
    void ScreenPosition(double& x, double& y) const override {
        x = 100;
        y = 200;
    }
    // Counts how often the editor hands the focus back to the host.
    void SetFocus() override { ++focused; }

    std::vector<std::shared_ptr<FakeSuggestionWindow>> windows;
    int focused = 0;
};

class AutocompleteTest : public ControlTest {
protected:
    // An editor holding the text, the caret at the given offset, answering with options.
    std::shared_ptr<TestEditor> MakeEditor(const std::string& text, std::int64_t caret,
                                           std::vector<std::string> options,
                                           const std::string& longestCommonPrefix = "") {
        // The options lambda copies its lists and logs every prefix in `asked`. The caret is set
        // last because setting it already triggers a lookup.
        auto editor = MakeOpenEditor();
        editor->SetHost(&popupHost);
        editor->SetText(text);
        editor->events.AutocompleteOptionsForPrefix =
            [this, options, longestCommonPrefix](const std::string& prefix) {
                asked.push_back(prefix);
                auto answer = std::make_shared<AutocompleteOptions>();
                answer->Options = options;
                answer->LongestCommonPrefix = longestCommonPrefix;
                return answer;
            };
        editor->SetCaretPos(caret);
        return editor;
    }

    PopupHost popupHost;
    std::vector<std::string> asked;
};

TEST_F(AutocompleteTest, InlineSuggestionAtTheLineEnd) {
    auto editor = MakeEditor("x pri\ny", 5, {"print"});
    EXPECT_EQ(asked, (std::vector<std::string>{"pri"}));
    EXPECT_EQ(editor->trailingSuggestion, "nt");
    EXPECT_EQ(editor->OptionForTrailingSuggestion, "print");
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), "x print\ny");
    EXPECT_EQ(editor->CaretPos(), 7);
    EXPECT_TRUE(popupHost.windows.empty());
}

TEST_F(AutocompleteTest, StandardCaseDecidesWhatReplacesTheTypedPart) {
    struct Case {
        bool standardCase;
        const char* result;
    };
    // With standard case, the typed "Pri" takes the option's spelling; without it, the typed part
    // stays as it is and only "nt" is appended.
    for (const Case& c : {Case{true, "x print"}, Case{false, "x Print"}}) {
        SCOPED_TRACE(c.result);
        auto editor = MakeEditor("x Pri", 5, {"print"});
        EXPECT_EQ(editor->trailingSuggestion, "nt");
        editor->AutocompleteAppliesStandardCase = c.standardCase;
        editor->AutocompleteManual();
        EXPECT_EQ(editor->Text(), c.result);
    }
}

TEST_F(AutocompleteTest, SeveralOptionsSuggestTheirCommonPrefixWithAnEllipsis) {
    // Typed "pr" with common prefix "print": the suggestion is "int" plus the ellipsis, and
    // accepting it inserts only up to the common prefix.
    auto editor = MakeEditor("pr", 2, {"print", "printf"}, "print");
    EXPECT_EQ(editor->trailingSuggestion, "int\xE2\x80\xA6");
    editor->AutocompleteAppliesStandardCase = false;
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), "print");

    // Without a common prefix: the ellipsis alone, and the pop-up opens instead.
    auto bare = MakeEditor("p", 1, {"abs", "max"}, "");
    EXPECT_EQ(bare->trailingSuggestion, "\xE2\x80\xA6");
    bare->AutocompleteManual();
    EXPECT_EQ(bare->Text(), "p");
    ASSERT_EQ(popupHost.windows.size(), 1u);
}

TEST_F(AutocompleteTest, InTheMiddleOfAWordOnlyThePartBeforeTheCaretCounts) {
    // Offset 5 lies between "pri" and "nt", which is not a word end, so there is no inline
    // suggestion and setting the caret asks nothing. AutocompleteManual asks once with "pri".
    auto editor = MakeEditor("x print", 5, {"println"});
    EXPECT_EQ(editor->trailingSuggestion, "");
    editor->AutocompleteManual();
    EXPECT_EQ(asked, (std::vector<std::string>{"pri"}));
    ASSERT_EQ(popupHost.windows.size(), 1u);
    EXPECT_EQ(editor->CurrentAutocompleteOptions()->CurrentPathComponent, "pri");
    // Only "pri" is replaced and "nt" after the caret stays, giving "x printlnnt"; the caret lands
    // at 2 + 7 = 9.
    popupHost.windows[0]->Send(SuggestionWindowMessage::OptionSelected, "println");
    EXPECT_EQ(editor->Text(), "x printlnnt");
    EXPECT_EQ(editor->CaretPos(), 9);

    // A dotted name: only the component after the dot is replaced.
    asked.clear();
    // The whole dotted text is asked for, but only "pr" after the dot is replaced.
    auto member = MakeEditor("obj.pr", 6, {"print"});
    EXPECT_EQ(asked, (std::vector<std::string>{"obj.pr"}));
    member->AutocompleteManual();
    EXPECT_EQ(member->Text(), "obj.print");
}

TEST_F(AutocompleteTest, NothingIsAskedWithoutAWordBeforeTheCaret) {
    // The caret at a word's start, after a blank, and after a lone dot.
    auto editor = MakeEditor("ab \n.", 0, {"x"});
    for (const std::int64_t caret : {0, 3, 5}) {
        editor->SetCaretPos(caret);
        editor->AutocompleteManual();
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(popupHost.windows.empty());
}

TEST_F(AutocompleteTest, SuggestionWindowExchange) {
    auto editor = MakeEditor("go\nwo", 2, {"goto", "go_on"});
    // The callback may move the pop-up position; returning true lets it be shown.
    editor->events.ShouldDisplaySuggestionWindowAtPos = [](std::int64_t& x, std::int64_t& y) {
        x += 1;
        y += 2;
        return true;
    };
    editor->AutocompleteManual();
    ASSERT_EQ(popupHost.windows.size(), 1u);
    const auto first = popupHost.windows[0];
    ASSERT_TRUE(first->options);
    EXPECT_EQ(first->options->Options.size(), 2u);
    double x = 0;
    double y = 0;
    // Offset 2 is the caret; the expected position adds the host's 100 and 200 and the callback's
    // 1 and 2.
    editor->XYAtCharPos(2, x, y);
    EXPECT_EQ(first->shownAt,
              (std::vector<std::int64_t>{std::int64_t(x) + 101, std::int64_t(y) + 202}));

    // A second window takes over; the first one is no longer heard.
    editor->AutocompleteManual();
    ASSERT_EQ(popupHost.windows.size(), 2u);
    first->Send(SuggestionWindowMessage::OptionSelected, "goto");
    EXPECT_EQ(editor->Text(), "go\nwo");
    // A cancellation with false clears the current window without giving the focus back, so the
    // focus count stays 0.
    popupHost.windows[1]->Send(SuggestionWindowMessage::Cancelled, false);
    EXPECT_FALSE(editor->currentSuggestionWindow);
    EXPECT_EQ(popupHost.focused, 0);
    popupHost.windows[1]->Send(SuggestionWindowMessage::OptionSelected, "goto");
    EXPECT_EQ(editor->Text(), "go\nwo");

    // An empty choice inserts nothing but still ends the exchange.
    editor->AutocompleteManual();
    // An empty selection inserts nothing, yet it clears the window and gives the focus back once.
    popupHost.windows[2]->Send(SuggestionWindowMessage::OptionSelected, "");
    EXPECT_EQ(editor->Text(), "go\nwo");
    EXPECT_FALSE(editor->currentSuggestionWindow);
    EXPECT_EQ(popupHost.focused, 1);
}

TEST_F(AutocompleteTest, ASelectionIsReplacedByTheWholeCompletion) {
    auto editor = MakeEditor("ab cd", 2, {"abc"});
    // The selection covering "cd" is replaced by the whole "xyz", not just by a completion of a
    // typed part.
    editor->changeSelection(3, 2, false);
    editor->AutocompleteOptionSelected("xyz");
    EXPECT_EQ(editor->Text(), "ab xyz");
}

}  // namespace
