/*
 * Derives from a regular expression cheap tests that any line it matches must pass, so lines that
 * fail can be skipped without running the engine. A Reader parses the syntax it models into Node
 * trees and throws NotUnderstood on anything else, which leaves the filter with no tests. The
 * trees become choices of strings, at least one of each to occur without regard to letter case,
 * and tails the line's end must meet. LinePrefilterSet folds up to 64 filters over up to 64
 * distinct strings into bit masks and answers for all of them in one scan of a line.
 */
#include "editor/syntax/line_prefilter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "editor/syntax/regular_expression.h"

namespace {

using CharSet = LinePrefilter::CharSet;
using Tail = LinePrefilter::Tail;

// Thrown by the reader for anything it does not model; the pattern then gets no test.
struct NotUnderstood {};

// Anchor covers ^, \b, \B and \A; EndAnchor covers $, \z and \Z.
enum class Kind { Char, Anchor, EndAnchor, Group };
// Negative stands for both negative lookahead and negative lookbehind, whose content need not
// occur.
enum class GroupKind { Plain, Ahead, Behind, Negative };

// One atom of the pattern with its quantifier: a character set for Char, or the alternatives of a
// group.
struct Node {
    Kind kind = Kind::Char;
    // Every character one repetition of a Char may consume, already closed over letter case.
    CharSet set;
    // A plain ASCII character (lower case), or 0.
    char literal = 0;
    // readQuantifier multiplies into these, so an atom that starts unbounded, like \R, stays
    // unbounded.
    int min = 1;
    // -1: no upper bound.
    int max = 1;
    GroupKind group = GroupKind::Plain;
    std::vector<std::vector<Node>> alternatives;

    // Anchors and lookarounds consume nothing; a plain group counts as consuming even when it may
    // match empty.
    bool zeroWidth() const {
        return kind == Kind::Anchor || kind == Kind::EndAnchor ||
               (kind == Kind::Group && group != GroupKind::Plain);
    }
};

// other stands for every character above ASCII at once.
CharSet everything() {
    CharSet set;
    set.ascii.set();
    set.other = true;
    return set;
}

// Caseless matching pairs an ASCII letter with its other case, and s and k with a character
// above ASCII (long s, Kelvin sign): a set is closed over both, so it holds for either case
// setting.
CharSet caseClosed(CharSet set) {
    // Example: a set holding only 'K' gains 'k'; holding k it gains other, and with other it gains
    // s, S, k and K.
    for (int c = 'a'; c <= 'z'; ++c) {
        if (set.ascii[c] || set.ascii[c - 'a' + 'A']) {
            set.ascii.set(c);
            set.ascii.set(c - 'a' + 'A');
        }
    }
    if (set.ascii['s'] || set.ascii['k']) set.other = true;
    // Any character above ASCII may be one of those two.
    if (set.other) {
        for (char c : {'s', 'S', 'k', 'K'}) set.ascii.set(static_cast<unsigned char>(c));
    }
    return set;
}

// Codes above 127 only set the other flag: range(100, 200) holds ASCII 100 to 127 plus other.
CharSet range(int first, int last) {
    CharSet set;
    for (int c = first; c <= last && c < 128; ++c) set.ascii.set(c);
    if (last >= 128) set.other = true;
    return set;
}

// Without Unicode properties \s, \w, \d are ASCII; all others are added anyway, which only
// ever lets more lines through.
CharSet spaces() {
    CharSet set = range(9, 13);
    set.ascii.set(' ');
    set.other = true;
    return set;
}

CharSet wordCharacters() {
    CharSet set = range('a', 'z');
    set.Add(range('A', 'Z'));
    set.Add(range('0', '9'));
    set.ascii.set('_');
    set.other = true;
    return set;
}

// A recursive descent parser over the pattern's bytes with at as its cursor; it keeps a reference
// to the pattern, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& pattern) : text(pattern) {}

    std::vector<std::vector<Node>> readAll() {
        auto alternatives = readAlternatives();
        // readAlternatives stops at ')', so a ')' at top level leaves text unread and is refused
        // here.
        if (at != text.size()) throw NotUnderstood{};
        return alternatives;
    }

private:
    const std::string& text;
    std::size_t at = 0;

    bool more() const { return at < text.size(); }
    // Past the end it gives '\0', which callers take as no character.
    char peek(std::size_t ahead = 0) const {
        return at + ahead < text.size() ? text[at + ahead] : '\0';
    }
    bool startsWith(std::string_view prefix) const {
        return text.compare(at, prefix.size(), prefix) == 0;
    }

    // A '|' starts a new alternative, so "a|" gives "a" and an empty alternative; the ')' that
    // stops the loop is left for readGroup.
    std::vector<std::vector<Node>> readAlternatives() {
        std::vector<std::vector<Node>> alternatives(1);
        while (more() && peek() != ')') {
            if (peek() == '|') {
                ++at;
                alternatives.emplace_back();
                continue;
            }
            Node node = readAtom();
            readQuantifier(node);
            alternatives.back().push_back(std::move(node));
        }
        return alternatives;
    }

    static Node charNode(const CharSet& set, char literal = 0) {
        Node node;
        // Every Char set is closed over case here, so the node holds whether or not the pattern is
        // matched caselessly.
        node.set = caseClosed(set);
        node.literal = literal;
        return node;
    }

    // Example: 'Q' gives the set {Q, q} and the literal 'q'; a code above ASCII gives any
    // character and no literal, so it never joins a literal string.
    static Node literalNode(char32_t c) {
        if (c >= 128) return charNode(everything());
        CharSet set;
        set.ascii.set(c);
        const char lower = static_cast<char>(std::tolower(static_cast<int>(c)));
        return charNode(set, lower);
    }

    Node readAtom() {
        const char c = peek();
        // A UTF-8 lead byte.
        if (static_cast<unsigned char>(c) >= 128) {
            // A character above ASCII: stands for itself, or for an ASCII one regardless of
            // case; skip its continuation bytes.
            ++at;
            while (more() && (static_cast<unsigned char>(peek()) & 0xC0) == 0x80) ++at;
            return charNode(everything());
        }
        switch (c) {
            case '(':
                return readGroup();
            case '[':
                return charNode(readClass());
            case '.':
                ++at;
                return charNode(everything());
            case '^': {
                ++at;
                Node node;
                node.kind = Kind::Anchor;
                return node;
            }
            case '$': {
                ++at;
                Node node;
                node.kind = Kind::EndAnchor;
                return node;
            }
            case '\\':
                return readEscape();
            case '*':
            case '+':
            case '?':
            case ')':
                throw NotUnderstood{};
            case '{':
                // Whether a brace starts a quantifier (spaces allowed or not) differs between
                // engine versions.
                throw NotUnderstood{};
            default:
                ++at;
                return literalNode(static_cast<unsigned char>(c));
        }
    }

    // A character class escape or a single character; nullopt for anything else.
    std::optional<CharSet> classEscape(char c) {
        switch (c) {
            case 'd':
                return range('0', '9');
            case 's':
                return spaces();
            case 'w':
                return wordCharacters();
            case 'h': {
                CharSet set = range(9, 9);
                set.ascii.set(' ');
                set.other = true;
                return set;
            }
            case 'v': {
                CharSet set = range(10, 13);
                set.other = true;
                return set;
            }
            // The negated escapes may match almost anything, so they become every character.
            case 'D':
            case 'S':
            case 'W':
            case 'H':
            case 'V':
            case 'N':
                return everything();
            default:
                return std::nullopt;
        }
    }

    // The code of a single-character escape (the backslash already read), or -1.
    long simpleEscape(char c) {
        switch (c) {
            case 't':
                return 9;
            case 'n':
                return 10;
            case 'r':
                return 13;
            case 'f':
                return 12;
            case 'e':
                return 27;
            case 'a':
                return 7;
            // Two forms: \x{...} up to U+10FFFF, and \x with at most two hex digits, where no
            // digit at all gives 0. Example: "\x41" gives 65, and "\x{2028}" gives 0x2028, which
            // literalNode turns into any character.
            case 'x': {
                std::size_t end = at;
                long code = 0;
                if (peek() == '{') {
                    end = text.find('}', at);
                    if (end == std::string::npos || end == at + 1) throw NotUnderstood{};
                    for (std::size_t i = at + 1; i < end; ++i) {
                        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                            throw NotUnderstood{};
                        // stol on a single digit in base 16 gives that digit's value.
                        code = code * 16 + std::stol(std::string(1, text[i]), nullptr, 16);
                        if (code > 0x10FFFF) throw NotUnderstood{};
                    }
                    at = end + 1;
                    return code;
                }
                int digits = 0;
                while (digits < 2 && std::isxdigit(static_cast<unsigned char>(peek()))) {
                    code = code * 16 + std::stol(std::string(1, peek()), nullptr, 16);
                    ++at;
                    ++digits;
                }
                return code;
            }
            default:
                // Escaped punctuation stands for itself; letters and digits mean more.
                if (std::isalnum(static_cast<unsigned char>(c)) ||
                    static_cast<unsigned char>(c) >= 128)
                    throw NotUnderstood{};
                return static_cast<unsigned char>(c);
        }
    }

    Node readEscape() {
        ++at;
        if (!more()) throw NotUnderstood{};
        const char c = peek();
        ++at;
        // \N{U+...} names one character by its code.
        if (c == 'N' && peek() == '{') throw NotUnderstood{};
        if (const auto set = classEscape(c)) return charNode(*set);
        // \b, \B and \A are zero-width, so they are read as anchors that sequenceNeeds passes
        // over.
        if (c == 'b' || c == 'B' || c == 'A') {
            Node node;
            node.kind = Kind::Anchor;
            return node;
        }
        // \z and \Z end the text like $, so a sequence ending in them gets a tail too.
        if (c == 'z' || c == 'Z') {
            Node node;
            node.kind = Kind::EndAnchor;
            return node;
        }
        if (c == 'R' || c == 'X') {
            // One or more characters.
            Node node = charNode(everything());
            // With min 1 and no upper bound: these may span several characters.
            node.max = -1;
            return node;
        }
        // Anything not handled above names one character.
        return literalNode(static_cast<char32_t>(simpleEscape(c)));
    }

    // A ']' right after "[" or "[^" is a member, a '-' before ']' is a literal member, and a class
    // escape cannot end a range. Example: "[a-c_]" holds a, b, c and '_', and after charNode also
    // A, B and C.
    CharSet readClass() {
        ++at;
        bool negated = false;
        if (peek() == '^') {
            negated = true;
            ++at;
        }
        CharSet members;
        bool first = true;
        while (true) {
            if (!more()) throw NotUnderstood{};
            char c = peek();
            if (c == ']' && !first) {
                ++at;
                break;
            }
            first = false;
            if (c == '[' && (peek(1) == ':' || peek(1) == '.' || peek(1) == '='))
                throw NotUnderstood{};
            long low = -1;
            if (static_cast<unsigned char>(c) >= 128) {
                ++at;
                while (more() && (static_cast<unsigned char>(peek()) & 0xC0) == 0x80) ++at;
                members.Add(everything());
                continue;
            }
            if (c == '\\') {
                ++at;
                if (!more()) throw NotUnderstood{};
                const char e = peek();
                ++at;
                if (const auto set = classEscape(e)) {
                    members.Add(*set);
                    continue;
                }
                // Inside a class \b is backspace, code 8.
                low = e == 'b' ? 8 : simpleEscape(e);
            } else {
                low = static_cast<unsigned char>(c);
                ++at;
            }
            long high = low;
            if (peek() == '-' && peek(1) != ']' && peek(1) != '\0') {
                ++at;
                const char h = peek();
                if (h == '[' || static_cast<unsigned char>(h) >= 128) throw NotUnderstood{};
                ++at;
                if (h == '\\') {
                    if (!more()) throw NotUnderstood{};
                    const char e = peek();
                    ++at;
                    if (classEscape(e)) throw NotUnderstood{};
                    high = e == 'b' ? 8 : simpleEscape(e);
                } else {
                    high = static_cast<unsigned char>(h);
                }
                // A reversed range such as z-a is refused.
                if (high < low) throw NotUnderstood{};
            }
            members.Add(range(static_cast<int>(low), static_cast<int>(high)));
        }
        if (!negated) return members;
        // Everything outside the members, left open regardless of case: a superset.
        CharSet outside;
        // Example: for [^a] outside holds every ASCII character but 'a'; charNode then closes it
        // over case, and since 'A' is in it, 'a' comes back, giving every ASCII character.
        outside.ascii = ~members.ascii;
        outside.other = true;
        return outside;
    }

    // Non-capturing, atomic and branch-reset groups read as plain groups; lookarounds keep their
    // kind; named groups pass only with names of letters, digits and '_'; verbs starting "(*" are
    // refused.
    Node readGroup() {
        ++at;
        Node node;
        node.kind = Kind::Group;
        if (peek() == '*') throw NotUnderstood{};
        if (peek() == '?') {
            if (startsWith("?:") || startsWith("?>") || startsWith("?|")) {
                at += 2;
            } else if (startsWith("?=")) {
                node.group = GroupKind::Ahead;
                at += 2;
            } else if (startsWith("?!")) {
                node.group = GroupKind::Negative;
                at += 2;
            } else if (startsWith("?<=")) {
                node.group = GroupKind::Behind;
                at += 3;
            } else if (startsWith("?<!")) {
                node.group = GroupKind::Negative;
                at += 3;
            } else if (startsWith("?<") || startsWith("?P<") || startsWith("?'")) {
                // A named group.
                const char close = peek(1) == '\'' ? '\'' : '>';
                // "(?<name>" and "(?P<name>" end at '>', "(?'name'" at the next quote.
                const std::size_t end = text.find(close, at + 2);
                if (end == std::string::npos) throw NotUnderstood{};
                // The name starts after "?<" or "?'", or after "?P<".
                for (std::size_t i = at + (peek(1) == 'P' ? 3 : 2); i < end; ++i) {
                    const char n = text[i];
                    if (!std::isalnum(static_cast<unsigned char>(n)) && n != '_')
                        throw NotUnderstood{};
                }
                at = end + 1;
            } else {
                // Option settings, comments, conditions, calls.
                throw NotUnderstood{};
            }
        }
        node.alternatives = readAlternatives();
        if (peek() != ')') throw NotUnderstood{};
        ++at;
        return node;
    }

    // Counts above 65535 are refused, which also keeps value from overflowing.
    static bool readNumber(const std::string& text, std::size_t& at, int& value) {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at] - '0');
            if (value > 65535) throw NotUnderstood{};
            ++at;
        }
        return true;
    }

    void readQuantifier(Node& node) {
        int min = 1;
        int max = 1;
        const char c = peek();
        if (c == '*') {
            min = 0;
            max = -1;
            ++at;
        } else if (c == '+') {
            max = -1;
            ++at;
        } else if (c == '?') {
            min = 0;
            ++at;
        } else if (c == '{') {
            std::size_t i = at + 1;
            int low = 0;
            if (!readNumber(text, i, low)) throw NotUnderstood{};
            int high = low;
            if (i < text.size() && text[i] == ',') {
                ++i;
                if (!readNumber(text, i, high)) high = -1;
            }
            if (i >= text.size() || text[i] != '}') throw NotUnderstood{};
            at = i + 1;
            min = low;
            max = high;
        } else {
            return;
        }
        // Lazy or possessive: the same matches for this purpose.
        if (peek() == '?' || peek() == '+') ++at;
        // A quantifier right after another is refused.
        if (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{') throw NotUnderstood{};
        // Example: \R{2} gives min 1 × 2 = 2, and its unbounded max stays -1.
        node.min = node.min * min;
        node.max = max < 0 || node.max < 0 ? -1 : node.max * max;
    }
};

// Every character a match of the nodes can consume.
CharSet consumed(const std::vector<Node>& nodes) {
    // Optional nodes count too and lookarounds do not, since these are the characters that may sit
    // inside the match.
    CharSet set;
    for (const Node& node : nodes) {
        if (node.kind == Kind::Char) set.Add(node.set);
        if (node.kind == Kind::Group && node.group == GroupKind::Plain)
            for (const auto& alternative : node.alternatives) set.Add(consumed(alternative));
    }
    return set;
}

// Each inner list of literals is a choice, one string of which must occur in the line; every tail
// must hold at the line's end.
struct Needs {
    std::vector<std::vector<std::string>> literals;
    std::vector<Tail> tails;
};

// Declared ahead because sequences and groups call each other.
Needs alternativesNeeds(const std::vector<std::vector<Node>>& alternatives);

// What a sequence ending at "$" needs of the text's end: the last character that must be
// consumed before it, and what may follow that one.
std::optional<Tail> tailOf(const std::vector<Node>& sequence) {
    // Walks back from the node before the end anchor: a node that may consume nothing widens
    // after, a group only widens after even when required, and the first Char that must consume
    // becomes last. Example: "ab*$" gives last {a, A} and after {b, B}; "ab+$" gives last {b, B}
    // with after {b, B}, as more b may follow the one required.
    if (sequence.empty() || sequence.back().kind != Kind::EndAnchor) return std::nullopt;
    CharSet after;
    for (std::size_t i = sequence.size() - 1; i-- > 0;) {
        const Node& node = sequence[i];
        if (node.zeroWidth()) continue;
        if (node.kind == Kind::Char && node.min >= 1) {
            Tail tail{node.set, after};
            if (node.max != 1) tail.after.Add(node.set);
            return tail;
        }
        after.Add(node.kind == Kind::Char ? node.set : consumed({node}));
    }
    // Nothing must be consumed before "$": no tail.
    return std::nullopt;
}

// Example: "foo\d+bar" gives the choices ["foo"] and ["bar"]; "fo+" gives ["f"] and ["o"], since a
// repeated literal ends the run and is required only once.
Needs sequenceNeeds(const std::vector<Node>& sequence) {
    Needs needs;
    std::string run;
    const auto flush = [&] {
        if (!run.empty()) needs.literals.push_back({run});
        run.clear();
    };
    for (const Node& node : sequence) {
        if (node.kind == Kind::Char && node.literal && node.min == 1 && node.max == 1) {
            run += node.literal;
            continue;
        }
        // Zero-width anchors keep the characters on both sides next to each other.
        if (node.kind == Kind::Anchor || node.kind == Kind::EndAnchor) continue;
        flush();
        // An optional node ends the run and requires nothing.
        if (node.min < 1) continue;
        if (node.kind == Kind::Char && node.literal) needs.literals.push_back({{node.literal}});
        // What a group or lookaround requires must occur too; a negative lookaround only forbids,
        // so it adds nothing.
        if (node.kind == Kind::Group && node.group != GroupKind::Negative) {
            Needs inner = alternativesNeeds(node.alternatives);
            for (auto& literal : inner.literals) needs.literals.push_back(std::move(literal));
            for (const Tail& tail : inner.tails) needs.tails.push_back(tail);
        }
    }
    flush();
    if (const auto tail = tailOf(sequence)) needs.tails.push_back(*tail);
    return needs;
}

// With several alternatives only one has to match, so tails are dropped and each alternative
// contributes the choice whose shortest string is longest. Example: "foo|ab" gives the single
// choice ["foo", "ab"].
Needs alternativesNeeds(const std::vector<std::vector<Node>>& alternatives) {
    if (alternatives.size() == 1) return sequenceNeeds(alternatives.front());
    // One of the alternatives matches: each one's best string goes into a single choice.
    Needs needs;
    std::vector<std::string> anyOf;
    for (const auto& alternative : alternatives) {
        const Needs inner = sequenceNeeds(alternative);
        const std::vector<std::string>* best = nullptr;
        std::size_t bestLength = 0;
        for (const auto& choice : inner.literals) {
            std::size_t shortest = std::string::npos;
            for (const auto& literal : choice) shortest = std::min(shortest, literal.size());
            if (shortest > bestLength || !best) {
                best = &choice;
                bestLength = shortest;
            }
        }
        // An alternative with no literal requirement, such as \d or an empty one, may match any
        // line, so the whole set of alternatives requires nothing.
        if (!best) return needs;
        anyOf.insert(anyOf.end(), best->begin(), best->end());
    }
    needs.literals.push_back(std::move(anyOf));
    return needs;
}

// Folds a text character the way caseless matching pairs it with an ASCII one.
char32_t folded(char32_t c) {
    // Literals are lower case, so the text is folded to meet them: ASCII capitals go to lower
    // case, U+017F to 's', U+212A to 'k'; any other character stays and never equals an ASCII
    // literal.
    if (c < 128) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    if (c == 0x17F) return 's';
    if (c == 0x212A) return 'k';
    return c;
}

// Whether the string occurs in the text at start, its first `known` characters already
// compared.
bool occursAt(std::u32string_view text, const std::string& literal, std::size_t start,
              std::size_t known) {
    // start must be at most the text's size, as the length check subtracts it.
    if (literal.size() > text.size() - start) return false;
    std::size_t k = known;
    while (k < literal.size() && folded(text[start + k]) == static_cast<unsigned char>(literal[k]))
        ++k;
    return k == literal.size();
}

// The literal must be non-empty; runs and single characters always are.
bool contains(std::u32string_view text, const std::string& literal) {
    if (literal.size() > text.size()) return false;
    const char32_t first = static_cast<unsigned char>(literal[0]);
    const std::size_t last = text.size() - literal.size();
    for (std::size_t i = 0; i <= last; ++i)
        if (folded(text[i]) == first && occursAt(text, literal, i, 1)) return true;
    return false;
}

// Scans back from end: a character in last succeeds, one in after is stepped over, any other
// fails, and so does reaching the start. Example with last {a, A} and after {b, B}: "xabb"
// succeeds at the a, "xbb" fails at the x.
bool tailBefore(std::u32string_view text, std::size_t end, const Tail& tail) {
    for (std::size_t i = end; i-- > 0;) {
        if (tail.last.Has(text[i])) return true;
        if (!tail.after.Has(text[i])) return false;
    }
    return false;
}

bool isLineEnd(char32_t c) {
    return c == U'\r' || c == U'\n';
}

}  // namespace

// Example: for "abc\r\n" the tail is tried at the very end, before the final "\n" and before the
// final "\r\n".
bool LinePrefilter::EndsWith(std::u32string_view text, const Tail& tail) {
    const std::size_t size = text.size();
    if (tailBefore(text, size, tail)) return true;
    // "$" also matches before a line end that closes the text.
    if (size >= 1 && isLineEnd(text[size - 1]) && tailBefore(text, size - 1, tail)) return true;
    return size >= 2 && text[size - 2] == U'\r' && text[size - 1] == U'\n' &&
           tailBefore(text, size - 2, tail);
}

// When SearchesAlike returns false or the reader gives up, the filter keeps no literals and no
// tails and MayMatch lets every line through; the needs are moved in only after the whole pattern
// was read.
LinePrefilter::LinePrefilter(const std::string& pattern) {
    if (!SearchesAlike(pattern)) return;
    try {
        Needs needs = alternativesNeeds(Reader(pattern).readAll());
        literals_ = std::move(needs.literals);
        tails_ = std::move(needs.tails);
    } catch (const NotUnderstood&) {
        literals_.clear();
        tails_.clear();
    }
}

// Each choice needs one of its strings in the line; with nothing to test, every line passes.
bool LinePrefilter::MayMatch(std::u32string_view text) const {
    // The tails first: they look at a few characters from the end.
    for (const Tail& tail : tails_)
        if (!EndsWith(text, tail)) return false;
    for (const auto& anyOf : literals_) {
        bool found = false;
        for (const std::string& literal : anyOf) {
            if (contains(text, literal)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// A filter with no tests, a 65th member or a 65th distinct string cannot be recorded in the masks,
// so the set gives up and passes every line. Bit id in a mask stands for strings_[id], shared by
// every member that needs that string.
void LinePrefilterSet::Add(const LinePrefilter& filter) {
    if (!filter.Filters() || members_.size() == 64) {
        passesAll_ = true;
        return;
    }
    Member member;
    member.tails = filter.Tails();
    for (const auto& anyOf : filter.Literals()) {
        std::uint64_t choice = 0;
        for (const std::string& literal : anyOf) {
            // A string already known keeps its id.
            std::size_t id = 0;
            while (id < strings_.size() && strings_[id] != literal) ++id;
            if (id == strings_.size()) {
                if (id == 64) {
                    passesAll_ = true;
                    return;
                }
                strings_.push_back(literal);
                // byFirst_ is looked up with text characters that are not folded when ASCII, so a
                // string starting with 'f' is listed under 'F' too; literals hold no capitals.
                const unsigned char first = static_cast<unsigned char>(literal[0]);
                byFirst_[first] |= std::uint64_t{1} << id;
                if (first >= 'a' && first <= 'z')
                    byFirst_[first - 'a' + 'A'] |= std::uint64_t{1} << id;
            }
            // A choice's mask has one bit for each string that satisfies it.
            choice |= std::uint64_t{1} << id;
        }
        member.choices.push_back(choice);
        member.strings |= choice;
    }
    // Members with strings but no tails: strings alone decide them, and only their strings go into
    // the skip tables.
    if (member.tails.empty() && !member.choices.empty()) {
        untailed_ |= std::uint64_t{1} << members_.size();
        untailedStrings_ |= member.strings;
    }
    members_.push_back(std::move(member));
    buildSkips();
}

// Each character's shift is the least distance, over all strings, from its place in a string's
// first skipLength_ - 1 characters to the window's end, or skipLength_ where it appears in none;
// skipLast_ marks the characters that end a string's first skipLength_ characters. Example: "foo"
// and "bar" give a window of 3, shifts f 2, o 1, b 2, a 1, others 3, and skipLast_ set for 'o' and
// 'r'.
void LinePrefilterSet::buildSkips() {
    // Horspool's shifts for a set of strings, over the first skipLength_ characters of each.
    skipLength_ = 0;
    if (untailedStrings_ == 0) return;
    std::size_t shortest = std::string::npos;
    for (std::uint64_t rest = untailedStrings_; rest; rest &= rest - 1)
        shortest =
            std::min(shortest, strings_[static_cast<std::size_t>(__builtin_ctzll(rest))].size());
    // A one-character window could shift by at most one, so no skip tables are set up.
    if (shortest < 2) return;
    skipLength_ = shortest;
    // Shifts are kept in a byte, so a window longer than 255 shifts by at most 255, which only
    // checks more windows.
    skipShift_.fill(static_cast<std::uint8_t>(std::min<std::size_t>(shortest, 255)));
    skipLast_.fill(0);
    for (std::uint64_t rest = untailedStrings_; rest; rest &= rest - 1) {
        const std::string& literal = strings_[static_cast<std::size_t>(__builtin_ctzll(rest))];
        for (std::size_t j = 0; j + 1 < shortest; ++j) {
            const auto c = static_cast<unsigned char>(literal[j]);
            skipShift_[c] =
                static_cast<std::uint8_t>(std::min<std::size_t>(skipShift_[c], shortest - 1 - j));
        }
        skipLast_[static_cast<unsigned char>(literal[shortest - 1])] = 1;
    }
}

// Members whose tails hold become live, and a live member without strings passes the line at once;
// one scan then gathers found strings until some live member has a found string in every choice.
bool LinePrefilterSet::MayMatchAny(std::u32string_view text) const {
    if (passesAll_) return true;
    // Only the strings of members whose tails hold are looked for.
    std::uint64_t live = 0;
    std::uint64_t wanted = 0;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        const Member& member = members_[m];
        bool tailsHold = true;
        for (const LinePrefilter::Tail& tail : member.tails) {
            if (!LinePrefilter::EndsWith(text, tail)) {
                tailsHold = false;
                break;
            }
        }
        if (!tailsHold) continue;
        if (member.choices.empty()) return true;
        live |= std::uint64_t{1} << m;
        wanted |= member.strings;
    }
    if (live == 0) return false;
    const auto satisfied = [this, live](std::uint64_t found) {
        for (std::uint64_t rest = live; rest; rest &= rest - 1) {
            const Member& member = members_[static_cast<std::size_t>(__builtin_ctzll(rest))];
            bool all = true;
            for (std::uint64_t choice : member.choices) all = all && (choice & found) != 0;
            if (all) return true;
        }
        return false;
    };
    std::uint64_t found = 0;
    const std::size_t size = text.size();
    // Untailed members have no tails and so are always live; live equals untailed_ exactly when no
    // member with tails survived, and only then may the skip tables, built from untailed strings
    // alone, stand in for the full scan.
    if (live == untailed_ && skipLength_ >= 2) {
        // Only members without tails are left: a window of skipLength_ characters moves
        // along the line and is checked only where its last character ends a string's start.
        for (std::size_t end = skipLength_ - 1; end < size;) {
            // Folded so capitals share the shifts; a character still above ASCII uses entry 128,
            // which keeps the full shift and never marks a window's end.
            const char32_t c = folded(text[end]);
            const std::size_t index = c < 128 ? c : 128;
            if (skipLast_[index]) {
                // Each wanted string not yet found is tried from the window's start over its whole
                // length.
                const std::size_t start = end + 1 - skipLength_;
                for (std::uint64_t candidates = wanted & ~found; candidates;
                     candidates &= candidates - 1) {
                    const int id = __builtin_ctzll(candidates);
                    if (!occursAt(text, strings_[static_cast<std::size_t>(id)], start, 0)) continue;
                    found |= std::uint64_t{1} << id;
                    if (satisfied(found)) return true;
                }
            }
            end += skipShift_[index];
        }
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        char32_t c = text[i];
        if (c >= 128) {
            // A character above ASCII can start a literal only if it folds to s or k.
            c = folded(c);
            if (c >= 128) continue;
        }
        // Strings already found drop out of the candidates, so each is confirmed once per line.
        std::uint64_t candidates = byFirst_[c] & wanted & ~found;
        while (candidates) {
            const int id = __builtin_ctzll(candidates);
            candidates &= candidates - 1;
            if (!occursAt(text, strings_[static_cast<std::size_t>(id)], i, 1)) continue;
            found |= std::uint64_t{1} << id;
            if (satisfied(found)) return true;
        }
    }
    return false;
}
