/*
 * Turns segment names, and font name and size pairs, into small process-wide integer keys, each
 * table behind its own mutex, and implements copying and splitting of a styled run. SegmentId key
 * k stands for names[k - 1], which leaves 0 for the empty name. Clone and SplitAtLength both start
 * from copyStyleTo and then set the range.
 */
#include "editor/model/text_segment.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct IdTable {
    std::mutex lock;
    std::map<std::string, std::uint32_t> keys;
    // Key k names entry k - 1; entries never move once made.
    std::vector<std::unique_ptr<std::string>> names;
};

IdTable& idTable() {
    static IdTable table;
    return table;
}

}  // namespace

SegmentId& SegmentId::operator=(const std::string& name) {
    if (name.empty()) {
        mKey = 0;
        return *this;
    }
    IdTable& table = idTable();
    std::lock_guard guard(table.lock);
    // Inserts only when the name is new; a name seen before keeps its key, so equal names share
    // one key and compare equal.
    const auto found = table.keys.try_emplace(name, 0);
    if (found.second) {
        table.names.push_back(std::make_unique<std::string>(name));
        // The key is the table size after the push: the first name gets 1 and is stored at
        // names[0].
        found.first->second = static_cast<std::uint32_t>(table.names.size());
    }
    mKey = found.first->second;
    return *this;
}

const std::string& SegmentId::str() const {
    static const std::string none;
    if (mKey == 0) return none;
    IdTable& table = idTable();
    std::lock_guard guard(table.lock);
    return *table.names[mKey - 1];
}

std::uint32_t FontKeys::Key(const std::string& name, double size) {
    static std::mutex lock;
    static std::map<std::pair<std::string, double>, std::uint32_t> keys;
    std::lock_guard guard(lock);
    // keys.size() + 1 is evaluated before the insertion, so the first pair gets 1 and the next new
    // pair 2, while a known pair keeps its key; 12.0 and 12.5 of one font are different pairs.
    const auto found = keys.try_emplace({name, size}, static_cast<std::uint32_t>(keys.size() + 1));
    return found.first->second;
}

TextSegment::TextSegment(std::int64_t offset, std::int64_t length, std::int64_t type,
                         std::uint32_t textColor, std::uint32_t backgroundColor, bool bold,
                         bool italic, bool underline)
    : DataRange(offset, length),
      Width(-1.0),
      Type(static_cast<std::int32_t>(type)),
      BackgroundColor(backgroundColor),
      TextColor(textColor),
      Bold(bold),
      HasBackgroundColor(backgroundColor != 0),
      Italic(italic),
      Underline(underline) {}

void TextSegment::copyStyleTo(TextSegment& target) const {
    target.BackgroundColor = BackgroundColor;
    target.Bold = Bold;
    target.HasBackgroundColor = HasBackgroundColor;
    target.Italic = Italic;
    target.lastFontKey = lastFontKey;
    target.TextColor = TextColor;
    target.Type = Type;
    target.Underline = Underline;
    target.Width = Width;
}

std::shared_ptr<TextSegment> TextSegment::Clone() const {
    auto clone = std::make_shared<TextSegment>();
    copyStyleTo(*clone);
    clone->SetOffset(Offset());
    clone->SetLength(Length());
    return clone;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(std::int64_t n) {
    std::shared_ptr<TextSegment> rest = Clone();
    rest->SetOffset(rest->Offset() + n);
    rest->SetLength(Length() - n);
    // Both halves lose their measurement because each now covers different characters.
    rest->Width = -1.0;
    SetLength(n);
    Width = -1.0;
    return rest;
}
