#pragma once

// The fuzz entry functions: each reads one input of its reader and throws Finding when a
// result is wrong. libFuzzer turns a Finding into a crash; the replay test into a failure.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

// Not a std::exception, so that no handler of the program's own can take it for an error
// of the input and swallow it.
struct Finding {
    std::string what;
};

[[noreturn]] inline void Fail(std::string what) {
    throw Finding{std::move(what)};
}

inline void Check(bool ok, std::string_view what) {
    if (!ok) Fail(std::string(what));
}

// A text shown in a finding: printable ASCII as it is, everything else escaped.
std::string Escaped(std::string_view text);
std::string Escaped(std::u32string_view text);

// Takes an input apart: bytes for choices and numbers from the front, the rest as text.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    // The next byte, 0 once the input is used up.
    std::uint8_t Byte() { return at_ < size_ ? static_cast<std::uint8_t>(data_[at_++]) : 0; }
    // A number below `below` (which is at least 1).
    std::size_t Below(std::size_t below) { return Byte() % below; }
    // The text up to the next `separator` (which is skipped), or the rest.
    std::string_view Until(char separator);
    std::string_view Rest();

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void SyntaxDefinition(const std::uint8_t* data, std::size_t size);
void Highlight(const std::uint8_t* data, std::size_t size);
void XmlRpcAnswer(const std::uint8_t* data, std::size_t size);
void Preferences(const std::uint8_t* data, std::size_t size);
void StoredText(const std::uint8_t* data, std::size_t size);
void TextModel(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    void (*entry)(const std::uint8_t*, std::size_t);
};

// The name is the target's folder under fuzz/seeds and fuzz/reproducers.
inline constexpr Target Targets[] = {
    {"syntax_definition", SyntaxDefinition},
    {"highlight", Highlight},
    {"xmlrpc_answer", XmlRpcAnswer},
    {"preferences", Preferences},
    {"stored_text", StoredText},
    {"text_model", TextModel},
};

// The source tree: $ZORVIK_SOURCE_DIR, else the one this was built from.
std::filesystem::path SourceTree();

}  // namespace fuzzing
