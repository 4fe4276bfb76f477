/*
 * Implements the doubles shared by the model tests. A syntax definition colours text by simple
 * character rules and reports block starts and ends by line prefixes. A receiver condenses each
 * message to three integers. LineManagerFixture connects a GapBuffer, a LineManager and that
 * receiver to a reset MessageCenter and a manual event loop. Its load, replace and remove always
 * change the buffer before telling the LineManager, so the manager reads text that already holds
 * the change.
 */
#include "model_test_doubles.h"

#include "editor/model/message_kinds.h"

namespace model_test {

std::u32string utf32(const std::string& text) {
    return CodeEditorGlobals::ToUtf32(text);
}

FakeSyntaxDefinition::FakeSyntaxDefinition() {
    comment->name = "comment";
}

// Spaces, tabs and line ends get their own segments, with CR LF as one segment of length 2. A
// bracketed span becomes a placeholder, and a # runs to the line end. Example: "a [bc]" gives text
// 0..1, space 1, and a placeholder at 2 of length 4 whose inner range is 3 with length 2. The
// comment context is returned while a comment is still open, so the next line can start inside it.
std::shared_ptr<HighlightContext> FakeSyntaxDefinition::Highlight(
    std::u32string_view text, SegmentStore& segments,
    std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
    const std::shared_ptr<HighlightContext>& open) {
    lastHighlighted = CodeEditorGlobals::FromUtf32(text);
    lastOpen = open;
    // Only this definition's own comment object opens the line in comment state.
    bool inComment = open == comment;
    const auto size = static_cast<std::int64_t>(text.size());
    std::int64_t runStart = 0;
    auto flush = [&](std::int64_t end) {
        const platform::Color color = inComment ? 0x808080 : 0x0000FF;
        if (end > runStart)
            segments.push_back(std::make_shared<TextSegment>(
                runStart, end - runStart, TextSegment::TypeText, color, 0, false, false, false));
    };
    for (std::int64_t i = 0; i < size; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
            flush(i);
            std::int64_t length = 1;
            if (c == U'\r' && i + 1 < size && text[static_cast<std::size_t>(i + 1)] == U'\n')
                length = 2;
            const std::int64_t type = c == U' '    ? TextSegment::TypeSpace
                                      : c == U'\t' ? TextSegment::TypeTab
                                                   : TextSegment::TypeLineEnd;
            segments.push_back(
                std::make_shared<TextSegment>(i, length, type, 0x000000, 0, false, false, false));
            // Skips the second character of CR LF; the next plain run starts after the line end.
            i += length - 1;
            runStart = i + 1;
        } else if (c == U'[') {
            const auto close = text.find(U']', static_cast<std::size_t>(i));
            // A [ without a closing ] stays part of the plain run.
            if (close == std::u32string_view::npos) continue;
            flush(i);
            const auto end = static_cast<std::int64_t>(close) + 1;
            // For "[ab]" at 0, the placeholder covers 0 to 3 with length 4, and its inner range
            // starts at 1 with length 2, leaving out both brackets.
            auto placeholder = std::make_shared<TextPlaceholder>(i, end - i, i + 1, end - i - 2,
                                                                 0x0000AA, 0, false, false, false);
            segments.push_back(placeholder);
            placeholders.push_back(placeholder);
            i = end - 1;
            runStart = end;
        } else if (c == U'#') {
            flush(i);
            std::int64_t end = i;
            // The # segment stops before CR or LF, so the line end still gets its own segment.
            while (end < size && text[static_cast<std::size_t>(end)] != U'\r' &&
                   text[static_cast<std::size_t>(end)] != U'\n')
                ++end;
            segments.push_back(std::make_shared<TextSegment>(
                i, end - i, TextSegment::TypeText, 0x00AA00, 0xFFFF00, true, false, false));
            i = end - 1;
            runStart = end;
        } else if (c == U'/' && i + 1 < size && text[static_cast<std::size_t>(i + 1)] == U'*') {
            inComment = true;
        } else if (c == U'*' && i + 1 < size && text[static_cast<std::size_t>(i + 1)] == U'/') {
            inComment = false;
        }
    }
    flush(size);
    return inComment ? comment : nullptr;
}

std::shared_ptr<SymbolDictionary> FakeSyntaxDefinition::ScanSymbols(std::u32string_view text) {
    lastScanned = CodeEditorGlobals::FromUtf32(text);
    const auto found = lastScanned.find("def ");
    if (found == std::string::npos) return nullptr;
    auto symbols = std::make_shared<SymbolDictionary>();
    // Takes the three characters after the first "def " as the only name: "def foo(x)" gives
    // "foo"; substr keeps fewer when the text ends sooner.
    symbols->names.push_back(lastScanned.substr(found + 4, 3));
    return symbols;
}

std::int64_t FakeSyntaxDefinition::IsBlockStart(std::string_view text, const std::string& state,
                                                std::string& newState, BlockRule& rule) const {
    // The state passes through unchanged unless the line starts with "state".
    newState = state;
    if (text.starts_with("state")) newState = "inner";
    // "zero{" sets the brace rule but returns 0, so a rule can come back with a count of zero.
    if (text.starts_with("zero{")) {
        rule = brace;
        return 0;
    }
    if (text.starts_with("{") || text.ends_with("{")) {
        rule = brace;
        return 1;
    }
    if (text.starts_with("begin")) {
        rule = begin;
        return 1;
    }
    return 0;
}

bool FakeSyntaxDefinition::IsBlockEnd(std::string_view text, const std::string& state,
                                      std::string& newState, BlockRule& rule) const {
    newState = state;
    if (text.starts_with("}")) {
        rule = brace;
        return true;
    }
    if (text.starts_with("end")) {
        rule = begin;
        return true;
    }
    return false;
}

void RecordingReceiver::receiveMessage(const std::shared_ptr<Message>& message) {
    messages.push_back(message);
    // Each entry is (kind, first argument, second argument). A removed-symbol list counts as its
    // size, and a missing argument becomes -999, the None value the line manager tests expect.
    const MessageValue second = message->Info(Message::FirstArgumentKey);
    std::int64_t key2 = -999;
    if (auto removed = second.ToObject<RemovedSymbolLines>())
        key2 = static_cast<std::int64_t>(removed->size());
    else if (!second.IsNil())
        key2 = second.ToInteger();
    const MessageValue third = message->Info(Message::SecondArgumentKey);
    received.emplace_back(message->Info(Message::KindKey).ToInteger(), key2,
                          third.IsNil() ? -999 : third.ToInteger());
}

LineManagerFixture::LineManagerFixture(std::int64_t tabWidth) {
    // Starts from a reset center and this fixture's loop, then registers the receiver for the
    // manager's message type so every message it sends is recorded.
    MessageCenter::reset();
    platform::setEventLoop(&loop);
    lines = std::make_shared<LineManager>(buffer, tabWidth);
    MessageCenter::registerForMessage(receiver, lines->MessageType());
}

LineManagerFixture::~LineManagerFixture() {
    MessageCenter::reset();
    platform::setEventLoop(nullptr);
}

void LineManagerFixture::load(const std::string& text, bool keepMessages) {
    buffer->setText(text);
    lines->setText(buffer->Length());
    // Clearing here lets a test see only the messages caused by later edits, unless it asks to
    // keep the load's messages.
    if (!keepMessages) receiver.received.clear();
}

void LineManagerFixture::replace(std::int64_t offset, std::int64_t length, const std::string& text,
                                 bool userEdit) {
    // The buffer changes first, because LineManager::replace reads the new text from it.
    buffer->replace(offset, length, text);
    lines->replace(offset, length, text, userEdit);
}

void LineManagerFixture::remove(std::int64_t offset, std::int64_t length) {
    buffer->remove(offset, length);
    lines->remove(offset, length);
}

std::vector<LineShape> LineManagerFixture::shapes() const {
    std::vector<LineShape> result;
    for (std::int64_t i = 0; i < lines->Count(); ++i) {
        const auto line = lines->getLine(i);
        // Each shape is (offset, length, delimiter length), the form the expected tables use.
        result.emplace_back(line->Offset(), line->Length(), std::int64_t{line->delimiterLength});
    }
    return result;
}

std::vector<RecordingReceiver::Entry> LineManagerFixture::takeMessages() {
    auto taken = std::move(receiver.received);
    // Clearing the moved-from vector leaves it in a known empty state for the next messages.
    receiver.received.clear();
    return taken;
}

}  // namespace model_test
