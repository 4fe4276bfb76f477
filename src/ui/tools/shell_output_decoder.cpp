#include "ui/tools/shell_output_decoder.h"

#include <utf8.h>

#include <iterator>

namespace tools {

namespace {

// Length of the sequence a lead byte starts; 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Where an unfinished character at the end of the bytes starts; the size when none does.
std::size_t unfinishedTail(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = sequenceLength(byte);
        return length > back ? size - back : size;
    }
    return size;
}

void appendText(std::string& out, std::string_view bytes) {
    std::string replaced;
    std::string_view text = bytes;
    if (utf8::find_invalid(bytes.begin(), bytes.end()) != bytes.end()) {
        utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(replaced));
        text = replaced;
    }
    out.reserve(out.size() + text.size());
    std::size_t start = 0;
    for (std::size_t crlf = text.find("\r\n"); crlf != std::string_view::npos;
         crlf = text.find("\r\n", start)) {
        out.append(text, start, crlf - start);
        start = crlf + 1;
    }
    out.append(text, start);
}

}  // namespace

std::string ShellOutputDecoder::Decode(std::string_view piece) {
    std::string bytes;
    bytes.reserve(held_.size() + piece.size());
    bytes += held_;
    bytes += piece;
    held_.clear();
    std::size_t complete = unfinishedTail(bytes);
    // A CR at the end may be the first half of a CR LF.
    if (complete == bytes.size() && complete > 0 && bytes[complete - 1] == '\r') --complete;
    held_.assign(bytes, complete, std::string::npos);
    std::string out;
    appendText(out, std::string_view(bytes).substr(0, complete));
    return out;
}

std::string ShellOutputDecoder::Finish() {
    std::string out;
    appendText(out, held_);
    held_.clear();
    return out;
}

}  // namespace tools
