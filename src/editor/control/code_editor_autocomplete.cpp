// Autocomplete: the word at the caret, the owner's options, the inline suggestion, the
// suggestion window and inserting the chosen completion.

#include <algorithm>
#include <cwctype>

#include "editor/control/autocomplete_options.h"
#include "editor/control/code_editor.h"
#include "editor/control/suggestion_window.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "editor/model/text_line.h"
#include "editor/model/text_segment.h"

namespace {

// The characters that end a word: a dotted name is one word.
constexpr const char* WordSet = "[^\\w\\.]";
constexpr const char* Ellipsis = "\xE2\x80\xA6";

// Counts leading characters two texts share, letter case ignored.
std::int64_t longestCommonPrefixIndex(const std::string& a, const std::string& b) {
    const std::u32string x = CodeEditorGlobals::ToUtf32(a);
    const std::u32string y = CodeEditorGlobals::ToUtf32(b);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::towlower(static_cast<wint_t>(x[i])) != std::towlower(static_cast<wint_t>(y[i])))
            return static_cast<std::int64_t>(i);
    }
    // When one text is a case-blind prefix of the other, the result is the shorter length, so an
    // empty text gives 0.
    return static_cast<std::int64_t>(n);
}

// Only space, tab, CR and LF are stripped; an empty or all-whitespace text gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Keeps what follows the last dot: "a.b.cd" gives "cd", "name" stays whole, and "a." gives an
// empty string.
std::string lastPathComponent(const std::string& prefix) {
    const auto dot = prefix.rfind('.');
    return dot == std::string::npos ? prefix : prefix.substr(dot + 1);
}

// The count is in characters and is clamped to the text's size, so a negative count keeps
// everything and a too-large one gives an empty string; "Hello" with 2 gives "llo".
std::string withoutFirstCharacters(const std::string& text, std::int64_t count) {
    const std::u32string characters = CodeEditorGlobals::ToUtf32(text);
    const auto skipped = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(characters.size())));
    return CodeEditorGlobals::FromUtf32(std::u32string_view(characters).substr(skipped));
}

}  // namespace

std::shared_ptr<TextSegment> CodeEditor::CurrentWord() {
    // The word lies between the two positions these searches return, and its length is end minus
    // start, so callers must be ready for a zero or negative length away from any word.
    const Int start = previousCharInSet(mCaretPos + 1, WordSet);
    const Int end = nextCharInSet(mCaretPos - 1, WordSet);
    return std::make_shared<TextSegment>(start, end - start);
}

bool CodeEditor::fetchAutocompleteOptions() {
    // Clearing first means every early return below leaves no options stored, which
    // AutocompleteEOL and AutocompleteManual rely on when they read mCurrentAutocompleteOptions
    // afterwards.
    mCurrentAutocompleteOptions.reset();
    // Without a handler there are never options; the word need not be looked for.
    if (!events.AutocompleteOptionsForPrefix) return false;
    const auto word = CurrentWord();
    // A caret at or before the word's start has typed nothing of it.
    if (word->Length() <= 0 || mCaretPos <= word->Offset()) return false;
    // What has been typed of the word: the characters after the caret are not part of it.
    const Int typed = std::min(mCaretPos, word->EndOffset()) - word->Offset();
    const std::string prefix = trimmed(TextStorage()->getText(word->Offset(), typed));
    if (prefix.empty() || prefix == ".") return false;
    // The handler may answer with null or with an empty list; both mean there is nothing to offer.
    auto options = events.AutocompleteOptionsForPrefix(prefix);
    if (!options || options->Options.empty()) return false;
    // Prefix and CurrentPathComponent are set here, over whatever the handler's object held.
    options->Prefix = prefix;
    options->CurrentPathComponent = lastPathComponent(prefix);
    mCurrentAutocompleteOptions = std::move(options);
    return true;
}

void CodeEditor::AutocompleteEOL() {
    fetchAutocompleteOptions();
    const auto options = mCurrentAutocompleteOptions;
    if (!options) return;
    const std::string& lcp = options->LongestCommonPrefix;
    const std::string& component = options->CurrentPathComponent;
    // With several options only their shared start can be suggested, without the characters
    // already typed of the last component and ending in the Ellipsis marker. For example,
    // component "pr" with shared prefix "print" shows "int" plus the marker, while
    // OptionForTrailingSuggestion keeps all of "print".
    if (options->Options.size() > 1) {
        OptionForTrailingSuggestion = lcp;
        trailingSuggestion =
            withoutFirstCharacters(lcp, CodeEditorGlobals::CharacterCount(component)) + Ellipsis;
    } else {
        // With one option, as many leading characters are dropped as option and component share,
        // case ignored: option "Print" after "pr" shows "int".
        const std::string& option = options->Options.front();
        OptionForTrailingSuggestion = option;
        trailingSuggestion =
            withoutFirstCharacters(option, longestCommonPrefixIndex(option, component));
    }
    double y = 0;
    // Only the caret's x is kept, as the place where the suggestion text starts; y is discarded.
    XYAtCharPos(mCaretPos, mCaretline, AutocompleteSuggestionInsertionX, y);
}

void CodeEditor::AutocompleteManual() {
    if (CurrentWord()->Length() == 0) return;
    // Only a suggestion that is exactly the marker is not accepted, which happens when the shared
    // prefix adds nothing to what was typed (shared "pr" after "pr"). Any other non-empty
    // suggestion inserts its full option at once, without a window.
    if (!trailingSuggestion.empty() && trailingSuggestion != Ellipsis) {
        AutocompleteOptionSelected(OptionForTrailingSuggestion);
        return;
    }
    fetchAutocompleteOptions();
    if (!mCurrentAutocompleteOptions || mCurrentAutocompleteOptions->Options.empty()) return;
    double caretX = 0;
    double lineBottom = 0;
    XYAtCharPos(mCaretPos, mCaretline, caretX, lineBottom);
    double fieldX = 0;
    double fieldY = 0;
    getFieldXY(fieldX, fieldY);
    // Field-relative caret coordinates plus the field's own position; the y used is the line's
    // bottom, so the window opens below the caret line.
    Int x = static_cast<Int>(caretX + fieldX);
    Int y = static_cast<Int>(lineBottom + fieldY);
    if (events.ShouldDisplaySuggestionWindowAtPos) {
        Int chosenX = x;
        Int chosenY = y;
        // The owner changes copies of the coordinates, and they are used only when it returns
        // true.
        if (events.ShouldDisplaySuggestionWindowAtPos(chosenX, chosenY)) {
            x = chosenX;
            y = chosenY;
        }
    }
    const auto window = mHost ? mHost->NewSuggestionWindow() : nullptr;
    if (!window) return;
    currentSuggestionWindow = window;
    // Registering for the window's message type routes its messages to
    // receiveSuggestionWindowMessage; both AutocompleteOptionSelected and AutocompleteCancelled
    // unregister the same type.
    MessageCenter::registerForMessage(*this, window->MessageType());
    window->show(x, y);
}

void CodeEditor::AutocompleteOptionSelected(const std::string& completion) {
    // An empty completion inserts nothing and only closes the window.
    if (!completion.empty()) {
        if (mSelLength > 0) {
            // A selection is replaced as a whole, whatever the word around it.
            SetSelText(completion);
        } else {
            // The completion takes the place of what has been typed of the word before the
            // caret, and of nothing else: not the text before the word, not the characters
            // after the caret.
            const auto word = CurrentWord();
            // Word at offset 10 with length 6 and caret at 13 gives 3; a caret before the word
            // gives 0, one past it gives 6.
            const Int typed = std::clamp<Int>(mCaretPos - word->Offset(), 0, word->Length());
            // The component stored by the last fetch is used when present; otherwise it is found
            // again from the typed text.
            const std::string component =
                mCurrentAutocompleteOptions
                    ? mCurrentAutocompleteOptions->CurrentPathComponent
                    : lastPathComponent(TextStorage()->getText(word->Offset(), typed));
            // Typed "pri" with completion "Print": replaced is 3 and from is caret minus 3, so
            // "pri" becomes "Print" with the completion's case. Bounding replaced by typed keeps
            // the replacement inside the word.
            if (AutocompleteAppliesStandardCase) {
                const Int componentLength = CodeEditorGlobals::CharacterCount(component);
                const Int replaced = std::min(componentLength, typed);
                const Int from = mCaretPos - replaced;
                private_replace(from, replaced, completion, true, -1, false, false);
            } else {
                // The typed letters stay as they were and only the rest is inserted: "pri" with
                // "Print" inserts "nt".
                const Int shared = longestCommonPrefixIndex(completion, component);
                SetSelText(withoutFirstCharacters(completion, shared));
            }
        }
    }
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(*this, currentSuggestionWindow->MessageType());
    currentSuggestionWindow.reset();
    // A line that ends a block is indented again after the insertion, and it is repainted only
    // when private_indentline reports a change.
    if (AutoIndentNewLines && !IndentVisually()) {
        const auto line = lines()->getLine(mCaretline);
        if (line && line->isBlockEnd()) {
            std::optional<std::string> carried;
            if (private_indentline(mCaretline, false, carried)) InvalidateLine(mCaretline);
        }
    }
    // The window held the focus, so it goes back to the host.
    if (mHost) mHost->SetFocus();
    Redraw(false);
}

void CodeEditor::AutocompleteCancelled(bool focusBack) {
    if (focusBack && mHost) mHost->SetFocus();
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(*this, currentSuggestionWindow->MessageType());
    currentSuggestionWindow.reset();
}

void CodeEditor::receiveSuggestionWindowMessage(const std::shared_ptr<Message>& message) {
    // For OptionsRequested the answer travels in the same message object, as its second argument.
    switch (message->Info(Message::KindKey).ToInteger()) {
        case SuggestionWindowMessage::Cancelled:
            AutocompleteCancelled(message->Info(Message::FirstArgumentKey).ToBoolean());
            break;
        case SuggestionWindowMessage::OptionsRequested:
            message->AddInfo(Message::SecondArgumentKey, mCurrentAutocompleteOptions);
            break;
        case SuggestionWindowMessage::OptionSelected:
            AutocompleteOptionSelected(message->Info(Message::FirstArgumentKey).ToText());
            break;
        case SuggestionWindowMessage::KeyTyped:
            // A key the pop-up does not use goes to the key table, without the owner's KeyDown
            // event and without restarting the caret's blink.
            HandleKeyDown(message->Info(Message::FirstArgumentKey).ToText());
            break;
        default:
            break;
    }
}
