#pragma once

#include <string>
#include <string_view>

namespace tools {

// Turns a command's output, which arrives in pieces of bytes, into UTF-8 text: a character
// or a CR LF split across two pieces reads whole, bytes that are not UTF-8 become U+FFFD, and
// CR LF becomes LF. Each piece costs time in its own length only.
class ShellOutputDecoder {
public:
    // The text of the piece that is complete; an unfinished end is held for the next piece.
    std::string Decode(std::string_view piece);
    // What is still held, once no piece follows.
    std::string Finish();

private:
    std::string held_;
};

}  // namespace tools
