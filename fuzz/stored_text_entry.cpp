// The stored-text encodings and the snippet search: every text round-trips through each
// encoding byte for byte, the hexadecimal form reads only what it writes, and the search's
// short cuts agree with a plain wildcard walk.

#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "store/search_pattern.h"
#include "store/stored_text.h"

namespace fuzzing {

namespace {

using namespace modBazaDeDate;

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// "%" any run, "_" one character, ASCII letter case ignored: by table, the slow sure way.
bool likeMatches(std::string_view pattern, std::string_view text) {
    std::vector<char> row(text.size() + 1, 0), next(text.size() + 1, 0);
    row[0] = 1;
    for (const char p : pattern) {
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t t = 0; t <= text.size(); ++t) {
            if (p == '%') {
                next[t] = row[t] || (t > 0 && next[t - 1]);
            } else if (t > 0 && row[t - 1] && (p == '_' || lower(p) == lower(text[t - 1]))) {
                next[t] = 1;
            }
        }
        row.swap(next);
    }
    return row[text.size()] != 0;
}

std::string doubledRuns(std::string_view pattern) {
    std::string doubled;
    for (const char c : pattern) {
        doubled += c;
        if (c == '%') doubled += c;
    }
    return doubled;
}

void checkRoundTrip(const char* what, const std::string& text, const std::string& stored,
                    const std::string& back) {
    if (back != text)
        Fail(std::string(what) + " of '" + Escaped(text) + "' is stored as '" + Escaped(stored) +
             "' and reads back as '" + Escaped(back) + "'");
}

void checkSearch(std::string_view pattern, const std::string& text) {
    const SearchPattern search(pattern);
    const bool matches = search.Matches(text);
    if (isAscii(pattern) && isAscii(text) && matches != likeMatches(pattern, text))
        Fail("the search '" + Escaped(pattern) + "' " + (matches ? "matches" : "misses") + " '" +
             Escaped(text) + "'");
    if (SearchPattern(doubledRuns(pattern)).Matches(text) != matches)
        Fail("the search '" + Escaped(pattern) +
             "' and the same with its runs doubled differ on '" + Escaped(text) + "'");
    // The search's short cuts never change what it finds in the decoded text.
    const std::string decoded = mDeSanitizeSql(text);
    if (DecodedMatches(search, text) != search.Matches(decoded))
        Fail("the search '" + Escaped(pattern) + "' on the stored '" + Escaped(text) +
             "' differs from the search on it decoded, '" + Escaped(decoded) + "'");
}

}  // namespace

void StoredText(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string safe = metSaveSAFESQL(text);
    checkRoundTrip("the safe form", text, safe, metLoadSAFESQL(safe));
    const std::string doubled = mSanitizeSql(text);
    checkRoundTrip("the doubled form", text, doubled, mDeSanitizeSql(doubled));
    const std::string hex = EncodeHex(text);
    checkRoundTrip("the hexadecimal form", text, hex, DecodeHex(hex).value_or("<refused>"));

    if (!HoldsApostropheForms(text) && mDeSanitizeSql(text) != text)
        Fail("'" + Escaped(text) + "' holds no apostrophe form but decodes to '" +
             Escaped(mDeSanitizeSql(text)) + "'");

    if (const auto bytes = DecodeHex(text)) {
        std::string upper;
        for (const char c : text) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        if (EncodeHex(*bytes) != upper)
            Fail("the hexadecimal text '" + Escaped(text) + "' reads as bytes that write as '" +
                 Escaped(EncodeHex(*bytes)) + "'");
    }

    // A NUL parts the search pattern from the text it is tried on.
    const std::size_t cut = text.find('\0');
    if (cut != std::string::npos)
        checkSearch(std::string_view(text).substr(0, cut), text.substr(cut + 1));
}

}  // namespace fuzzing
