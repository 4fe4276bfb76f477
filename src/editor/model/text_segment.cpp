#include "editor/model/text_segment.h"

#include <map>
#include <mutex>
#include <utility>

std::uint32_t FontKeys::Key(const std::string& name, double size) {
    static std::mutex lock;
    static std::map<std::pair<std::string, double>, std::uint32_t> keys;
    std::lock_guard guard(lock);
    const auto found = keys.try_emplace({name, size}, static_cast<std::uint32_t>(keys.size() + 1));
    return found.first->second;
}

TextSegment::TextSegment(std::int64_t offset, std::int64_t length, std::int64_t type,
                         std::uint32_t textColor, std::uint32_t backgroundColor, bool bold,
                         bool italic, bool underline)
    : DataRange(offset, length),
      Type(type),
      Width(-1.0),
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
    rest->Width = -1.0;
    SetLength(n);
    Width = -1.0;
    return rest;
}
