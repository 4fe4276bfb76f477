#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/i_syntax_definition.h"
#include "editor/model/line_manager.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_receiver.h"
#include "platform/event_loop.h"
#include "support/manual_event_loop.h"

// The syntax engine's types, as far as these tests need them: the model only stores them and
// compares them by identity.
class HighlightContext {
public:
    std::string name;
};
class RegularExpression {
public:
    std::string pattern;
};
class SymbolDictionary {
public:
    std::vector<std::string> names;
};

namespace model_test {

// A syntax definition with fixed, easily read rules:
//  - "[label]" is a placeholder whose label is the text between the brackets;
//  - "#" starts a run to the end of the text coloured 0x00AA00 with background 0xFFFF00;
//  - an unclosed "/*" leaves `comment` open at the end, "*/" closes it;
//  - "def name" declares a symbol;
//  - a line starting "{" (or "begin") starts a block of the brace (or begin) rule with indent
//    step 1; "}" (or "end") ends one; "} else {" ends and starts a brace block;
//  - "zero{" starts a brace block with indent step 0; "state" moves to the state "inner".
class FakeSyntaxDefinition : public ISyntaxDefinition {
public:
    FakeSyntaxDefinition();

    std::shared_ptr<HighlightContext> Highlight(
        std::u32string_view text, SegmentStore& segments,
        std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
        const std::shared_ptr<HighlightContext>& open) override;
    std::shared_ptr<SymbolDictionary> ScanSymbols(std::u32string_view text) override;
    std::int64_t IsBlockStart(std::string_view text, const std::string& state,
                              std::string& newState, BlockRule& rule) const override;
    bool IsBlockEnd(std::string_view text, const std::string& state, std::string& newState,
                    BlockRule& rule) const override;

    std::shared_ptr<HighlightContext> comment = std::make_shared<HighlightContext>();
    BlockRule brace = std::make_shared<RegularExpression>();
    BlockRule begin = std::make_shared<RegularExpression>();
    // What the last Highlight and ScanSymbols calls were given.
    std::string lastHighlighted;
    std::string lastScanned;
    std::shared_ptr<HighlightContext> lastOpen;
};

// Records the kind and arguments of every message it receives: (kind, key 2, key 3), with
// absent keys as -999 and a non-number key 2 as its element count when it is a line list.
class RecordingReceiver : public MessageReceiver {
public:
    using Entry = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    void receiveMessage(const std::shared_ptr<Message>& message) override;
    std::vector<Entry> received;
    std::vector<std::shared_ptr<Message>> messages;
};

// (Offset, Length, delimiterLength) of a line.
using LineShape = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// A gap buffer, a line manager over it and a receiver of its messages, with an event loop for
// queued messages.
class LineManagerFixture {
public:
    explicit LineManagerFixture(std::int64_t tabWidth = 4);
    ~LineManagerFixture();

    // Stores the text and rebuilds the lines, forgetting the messages so far unless asked.
    void load(const std::string& text, bool keepMessages = false);
    // Changes the buffer first and then reports the change, as the editor does.
    void replace(std::int64_t offset, std::int64_t length, const std::string& text,
                 bool userEdit = true);
    void remove(std::int64_t offset, std::int64_t length);
    std::vector<LineShape> shapes() const;
    std::vector<RecordingReceiver::Entry> takeMessages();

    testing_support::ManualEventLoop loop;
    std::shared_ptr<GapBuffer> buffer = std::make_shared<GapBuffer>();
    std::shared_ptr<LineManager> lines;
    RecordingReceiver receiver;
};

std::u32string utf32(const std::string& text);

}  // namespace model_test
