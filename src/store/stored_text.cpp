#include "store/stored_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/special_folders.h"
#include "store/search_pattern.h"
#include "store/text_case.h"

namespace modBazaDeDate {

namespace fs = std::filesystem;

namespace {

// Copies only when there is something to replace: most stored text holds no apostrophe.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    auto find = [&](std::size_t start) { return text.find(from, start); };
    std::size_t found = find(0);
    if (found == std::string_view::npos) return std::string(text);
    // Sized once: growing a long text's copy step by step would copy it again each time.
    std::size_t count = 0;
    for (std::size_t at = found; at != std::string_view::npos; at = find(at + from.size())) ++count;
    std::string result;
    result.reserve(text.size() - count * from.size() + count * to.size());
    std::size_t start = 0;
    while (found != std::string_view::npos) {
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
        found = find(start);
    }
    result.append(text.substr(start));
    return result;
}

// Every occurrence that find gives, of a word of the given size, left to right, becomes the one
// character to. The text only shortens, so what stays moves down in place; the search always
// reads untouched text.
template <typename Find>
void replaceInPlace(std::string& text, Find find, std::size_t size, char to) {
    std::size_t found = find(std::string_view(text), 0);
    if (found == std::string::npos) return;
    std::size_t write = found;
    std::size_t read = found;
    while (found != std::string::npos) {
        std::memmove(text.data() + write, text.data() + read, found - read);
        write += found - read;
        text[write++] = to;
        read = found + size;
        found = find(std::string_view(text), read);
    }
    std::memmove(text.data() + write, text.data() + read, text.size() - read);
    text.resize(write + (text.size() - read));
}

// One lower-case ASCII word found with letter case ignored. Each try compares the text under
// the word's last letter and then skips as far as that character allows: a long stored text is
// mostly stepped over rather than read letter by letter.
class WordFinder {
public:
    explicit WordFinder(std::string_view word) : word_(word) {
        skip_.fill(word.size());
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            const auto c = static_cast<unsigned char>(word[i]);
            skip_[c] = word.size() - 1 - i;
            if (c >= 'a' && c <= 'z') skip_[c - 32] = skip_[c];
        }
    }

    std::size_t operator()(std::string_view text, std::size_t from) const {
        const std::size_t size = word_.size();
        if (from > text.size() || text.size() - from < size) return std::string_view::npos;
        const char last = word_.back();
        for (std::size_t at = from; at <= text.size() - size;) {
            const char under = text[at + size - 1];
            if (textCase::LowerAscii(under) == last &&
                textCase::EqualsAscii(text.substr(at, size - 1), word_.substr(0, size - 1)))
                return at;
            at += skip_[static_cast<unsigned char>(under)];
        }
        return std::string_view::npos;
    }

private:
    std::string_view word_;
    std::array<std::size_t, 256> skip_{};
};

constexpr std::string_view kToken = "safe-single_quotes";
constexpr std::string_view kOldToken = "apostrofulaches";

const WordFinder& findToken() {
    static const WordFinder finder(kToken);
    return finder;
}

const WordFinder& findOldToken() {
    static const WordFinder finder(kOldToken);
    return finder;
}

// Where each token word (either kind, letter case ignored) starts, in order.
std::vector<std::size_t> tokenWords(std::string_view text) {
    std::vector<std::size_t> words;
    for (const WordFinder* find : {&findToken(), &findOldToken()}) {
        const auto middle = static_cast<std::ptrdiff_t>(words.size());
        for (std::size_t at = (*find)(text, 0); at != std::string_view::npos;
             at = (*find)(text, at + 1))
            words.push_back(at);
        std::inplace_merge(words.begin(), words.begin() + middle, words.end());
    }
    return words;
}

// Length of the token or old token (either case) that starts at the position, or 0.
std::size_t tokenAt(std::string_view text, std::size_t at) {
    const char first = textCase::LowerAscii(text[at]);
    for (std::string_view token : {kToken, kOldToken})
        if (first == token.front() && textCase::EqualsAscii(text.substr(at, token.size()), token))
            return token.size();
    return 0;
}

// Each apostrophe written as the given form. Where a token word would then stand in the text
// without having been written for an apostrophe (typed by the user, or run together from a
// token and the letters before it), a lone apostrophe goes after its first letter: no encoder
// ever wrote one, so it marks the new form, and the word no longer reads as a token.
std::string encode(std::string_view text, std::string_view apostrophe) {
    std::string plain = replaceAll(text, "'", apostrophe);
    const std::vector<std::size_t> words = tokenWords(plain);
    if (words.empty()) return plain;

    std::string marked;
    marked.reserve(plain.size() + words.size());
    std::size_t from = 0;  // in plain
    std::size_t next = 0;  // in words
    // Each written form covers [start, start + its size) of plain; a word found inside one is
    // not the user's.
    auto breakBefore = [&](std::size_t writtenStart) {
        for (; next < words.size() && words[next] < writtenStart; ++next) {
            if (words[next] < from) continue;
            marked.append(plain, from, words[next] + 1 - from);
            marked += '\'';
            from = words[next] + 1;
        }
    };
    std::size_t shift = 0;
    for (std::size_t at = text.find('\''); at != std::string_view::npos;
         at = text.find('\'', at + 1)) {
        const std::size_t writtenStart = at + shift;
        breakBefore(writtenStart);
        marked.append(plain, from, writtenStart + apostrophe.size() - from);
        from = writtenStart + apostrophe.size();
        shift += apostrophe.size() - 1;
    }
    breakBefore(plain.size());
    marked.append(plain, from);
    return marked;
}

// The new form in one pass: a run of apostrophes gives half as many (the lone break
// apostrophe none), a token gives an apostrophe, everything else stands for itself.
std::string decodeWithBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\'') {
            const std::size_t end = std::min(text.find_first_not_of('\'', at), text.size());
            result.append((end - at) / 2, '\'');
            at = end;
        } else if (const std::size_t token = tokenAt(text, at); token != 0) {
            result += '\'';
            at += token;
        } else {
            result += text[at++];
        }
    }
    return result;
}

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Creates the file anew, never through a link, readable by the user alone.
void writeNewPrivateFile(const fs::path& path, std::string_view data) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwErrno("Cannot replace " + path.string());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throwErrno("Cannot create " + path.string());
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            ::unlink(path.c_str());
            errno = saved;
            throwErrno("Cannot write " + path.string());
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) throwErrno("Cannot write " + path.string());
}

}  // namespace

std::string mSanitizeSql(std::string_view text) {
    return encode(text, "''");
}

std::string metSaveSAFESQL(std::string_view text) {
    return encode(text, kToken);
}

std::string mDeSanitizeSql(std::string_view text) {
    if (HoldsTypedTokens(text)) return decodeWithBreaks(text);
    // One copy, shortened in place by each replacement in turn.
    std::string result(text);
    const auto doubled = [](std::string_view text, std::size_t from) {
        return text.find("''", from);
    };
    replaceInPlace(result, doubled, 2, '\'');
    replaceInPlace(result, findToken(), kToken.size(), '\'');
    replaceInPlace(result, findOldToken(), kOldToken.size(), '\'');
    return result;
}

std::string metLoadSAFESQL(std::string_view text) {
    return mDeSanitizeSql(text);
}

bool HoldsApostropheForms(std::string_view text) {
    return text.find('\'') != std::string_view::npos ||
           findToken()(text, 0) != std::string_view::npos ||
           findOldToken()(text, 0) != std::string_view::npos;
}

bool HoldsTypedTokens(std::string_view text) {
    for (std::size_t at = text.find('\'', 1); at != std::string_view::npos;
         at = text.find('\'', at + 1)) {
        if (text[at - 1] == '\'' || (at + 1 < text.size() && text[at + 1] == '\'')) continue;
        for (std::string_view token : {kToken, kOldToken}) {
            if (textCase::LowerAscii(text[at - 1]) == token.front() &&
                textCase::EqualsAscii(text.substr(at + 1, token.size() - 1), token.substr(1)))
                return true;
        }
    }
    return false;
}

bool DecodedMatches(const SearchPattern& like, std::string_view value) {
    // A kept token word joins its letters when decoded, so it may match only then.
    if (like.DecodingOnlyRemovesMatches() && !like.Matches(value) && !HoldsTypedTokens(value))
        return false;
    return HoldsApostropheForms(value) ? like.Matches(mDeSanitizeSql(value)) : like.Matches(value);
}

std::string EncodeHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex(bytes.size() * 2, '\0');
    char* out = hex.data();
    for (unsigned char byte : bytes) {
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0F];
    }
    return hex;
}

std::optional<std::string> DecodeHex(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

std::optional<std::string> DataToString(const std::optional<fs::path>& file) {
    if (!file) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*file, error)) return std::nullopt;
    return platform::ReadWholeFile(*file);
}

void StringToData(const std::string& fileName, std::string_view data,
                  const std::optional<fs::path>& target, std::int64_t writeOnly) {
    fs::path file;
    if (target) {
        file = *target;
        // A file the user saves is theirs to share: the usual mode, not the private one.
        using fs::perms;
        platform::WriteFileAtomically(
            file, data,
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    } else {
        // The name comes from the database: it must not lead out of the temporary folder.
        if (!isPlainFileName(fileName))
            throw std::invalid_argument("The attachment's name is not a plain file name: " +
                                        fileName);
        file = platform::SpecialFolders::Temporary() / fileName;
        writeNewPrivateFile(file, data);
    }
    if (writeOnly != 0) return;
    std::error_code error;
    if (fs::exists(file, error)) {
        platform::launcher().OpenFile(file);
    } else {
        platform::MessageBoxRequest box;
        box.message = "There was a problem saving the file to disk!";
        platform::dialogs().ShowMessage(box);
    }
}

}  // namespace modBazaDeDate
