#include "editor/syntax/regular_expression.h"

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>
#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// A user's expression may backtrack catastrophically; the limits bound one search to a few
// milliseconds on a short line. A sensible pattern needs work and stack in proportion to the
// line (a string literal repeats its group once per character), so the limits grow with the
// subject: a long line is coloured to its end and a runaway search still ends in time linear
// in the line.
constexpr std::uint32_t MatchLimit = 1'000'000;
constexpr std::uint32_t DepthLimit = 10'000;
constexpr std::uint64_t MatchLimitPerUnit = 32;
constexpr std::uint64_t DepthLimitPerUnit = 2;
constexpr std::size_t JitStackStart = 32 * 1024;
constexpr std::size_t JitStackMax = 1024 * 1024;
constexpr std::size_t JitStackPerUnit = 64;
// The stack is address space taken as it is touched; this caps it for absurd lines.
constexpr std::size_t JitStackCeiling = std::size_t{512} * 1024 * 1024;
// Up to this length every limit is at its floor.
constexpr std::size_t ShortLine =
    std::min({MatchLimit / MatchLimitPerUnit, DepthLimit / DepthLimitPerUnit,
              JitStackMax / JitStackPerUnit});

struct Limits {
    std::uint32_t match;
    std::uint32_t depth;
    std::size_t jitStack;
};

Limits limitsFor(std::size_t units) {
    const auto scaled = [units](std::uint64_t perUnit, std::uint32_t floor) {
        const std::uint64_t wanted = static_cast<std::uint64_t>(units) * perUnit;
        return static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(wanted, floor, std::numeric_limits<std::uint32_t>::max()));
    };
    const std::size_t stack =
        units > JitStackCeiling / JitStackPerUnit ? JitStackCeiling : units * JitStackPerUnit;
    return {scaled(MatchLimitPerUnit, MatchLimit), scaled(DepthLimitPerUnit, DepthLimit),
            std::max(stack, JitStackMax)};
}

std::string errorText(int code) {
    PCRE2_UCHAR8 buffer[256];
    if (pcre2_get_error_message_8(code, buffer, sizeof buffer) < 0) return "unknown error";
    return reinterpret_cast<const char*>(buffer);
}

bool isLimitError(int code) {
    return code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT ||
           code == PCRE2_ERROR_HEAPLIMIT || code == PCRE2_ERROR_JIT_STACKLIMIT ||
           code == PCRE2_ERROR_NOMEMORY;
}

[[noreturn]] void throwMatchError(int code) {
    if (isLimitError(code)) throw RegexLimitError("Regular expression limit: " + errorText(code));
    throw RegexError("Regular expression search failed: " + errorText(code));
}

std::uint32_t compileOptions(bool caseSensitive, bool dotMatchesAll) {
    std::uint32_t options = 0;
    if (!caseSensitive) options |= PCRE2_CASELESS;
    if (dotMatchesAll) options |= PCRE2_DOTALL;
    return options;
}

// What a thread's search context was last given, for either code-unit width: the limits are
// set and the JIT stack grown only where a subject's length asks for a change.
struct LimitState {
    std::uint32_t match = 0;
    std::uint32_t depth = 0;
    std::size_t jitStack = 0;
    bool atFloor = false;

    // setLimits(match, depth) sets the context's limits; growStack(size) gives it a larger
    // stack and answers whether it could. The stack only ever grows.
    template <class SetLimits, class GrowStack>
    void fitTo(std::size_t units, SetLimits setLimits, GrowStack growStack) {
        // Most lines are short; the floor limits serve them all.
        if (units <= ShortLine && atFloor) return;
        const Limits limits = limitsFor(units);
        if (limits.match != match || limits.depth != depth) {
            match = limits.match;
            depth = limits.depth;
            setLimits(limits.match, limits.depth);
        }
        atFloor = units <= ShortLine;
        // A stack that cannot grow keeps the old one; the search may meet its limit.
        if (limits.jitStack > jitStack && growStack(limits.jitStack)) jitStack = limits.jitStack;
    }
};

// Per-thread search state: match data (grown to the largest pattern seen) and a match
// context carrying the limits and a JIT stack.
struct Scratch32 {
    pcre2_match_data_32* data = nullptr;
    std::uint32_t pairs = 0;
    pcre2_match_context_32* context = nullptr;
    pcre2_jit_stack_32* jitStack = nullptr;
    LimitState limits;

    Scratch32() {
        context = pcre2_match_context_create_32(nullptr);
        fitTo(0);
    }
    void fitTo(std::size_t units) {
        limits.fitTo(
            units,
            [this](std::uint32_t match, std::uint32_t depth) {
                pcre2_set_match_limit_32(context, match);
                pcre2_set_depth_limit_32(context, depth);
            },
            [this](std::size_t size) {
                pcre2_jit_stack_32* grown = pcre2_jit_stack_create_32(JitStackStart, size, nullptr);
                if (!grown) return false;
                pcre2_jit_stack_assign_32(context, nullptr, grown);
                pcre2_jit_stack_free_32(jitStack);
                jitStack = grown;
                return true;
            });
    }
    ~Scratch32() {
        pcre2_match_data_free_32(data);
        pcre2_match_context_free_32(context);
        pcre2_jit_stack_free_32(jitStack);
    }
    pcre2_match_data_32* dataFor(std::uint32_t needed) {
        if (needed > pairs) {
            pcre2_match_data_free_32(data);
            pairs = needed < 16 ? 16 : needed;
            data = pcre2_match_data_create_32(pairs, nullptr);
            if (!data) {
                pairs = 0;
                throw RegexLimitError("Regular expression limit: out of memory");
            }
        }
        return data;
    }
};

struct Scratch8 {
    pcre2_match_data_8* data = nullptr;
    pcre2_match_context_8* context = nullptr;
    pcre2_jit_stack_8* jitStack = nullptr;
    LimitState limits;

    Scratch8() {
        context = pcre2_match_context_create_8(nullptr);
        // The JIT's own default stack is too small for a repeated group on a long line.
        fitTo(0);
        data = pcre2_match_data_create_8(1, nullptr);
    }
    void fitTo(std::size_t units) {
        limits.fitTo(
            units,
            [this](std::uint32_t match, std::uint32_t depth) {
                pcre2_set_match_limit_8(context, match);
                pcre2_set_depth_limit_8(context, depth);
            },
            [this](std::size_t size) {
                pcre2_jit_stack_8* grown = pcre2_jit_stack_create_8(JitStackStart, size, nullptr);
                if (!grown) return false;
                pcre2_jit_stack_assign_8(context, nullptr, grown);
                pcre2_jit_stack_free_8(jitStack);
                jitStack = grown;
                return true;
            });
    }
    ~Scratch8() {
        pcre2_match_data_free_8(data);
        pcre2_match_context_free_8(context);
        pcre2_jit_stack_free_8(jitStack);
    }
};

Scratch32& scratch32() {
    thread_local Scratch32 scratch;
    return scratch;
}

Scratch8& scratch8() {
    thread_local Scratch8 scratch;
    return scratch;
}

}  // namespace

struct RegularExpression::Code32 {
    pcre2_code_32* code = nullptr;
    std::uint32_t captures = 0;
    bool jitTried = false;
    bool jitted = false;
    ~Code32() { pcre2_code_free_32(code); }
};

struct RegularExpression::Code8 {
    pcre2_code_8* code = nullptr;
    ~Code8() { pcre2_code_free_8(code); }
};

bool SearchesAlike(const std::string& pattern) {
    // Verbs such as (*COMMIT) or (*SKIP) act on failed attempts too, \G and \K tie a match to
    // where the search began, and references by number or calls mean other groups once the
    // pattern stands in another expression.
    for (const char* unsafe :
         {"(*", "(?R", "(?&", "(?P>", "(?C", "(?(", "\\g", "\\G", "\\K", "\\k"})
        if (pattern.find(unsafe) != std::string::npos) return false;
    for (std::size_t at = pattern.find('\\'); at != std::string::npos;
         at = pattern.find('\\', at + 2)) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        if (next >= '1' && next <= '9') return false;
    }
    for (std::size_t at = pattern.find("(?"); at != std::string::npos;
         at = pattern.find("(?", at + 2)) {
        const char next = at + 2 < pattern.size() ? pattern[at + 2] : '\0';
        const char after = at + 3 < pattern.size() ? pattern[at + 3] : '\0';
        if ((next >= '0' && next <= '9') || next == '+' ||
            (next == '-' && after >= '0' && after <= '9'))
            return false;
    }
    return true;
}

std::string StartCharacterClass(const std::string& pattern, int mostAscii) {
    if (!SearchesAlike(pattern)) return {};
    std::u32string wide;
    try {
        utf8::utf8to32(pattern.begin(), pattern.end(), std::back_inserter(wide));
    } catch (const utf8::exception&) {
        return {};
    }
    pcre2_compile_context_32* context = pcre2_compile_context_create_32(nullptr);
    pcre2_set_newline_32(context, PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_32* code =
        pcre2_compile_32(reinterpret_cast<PCRE2_SPTR32>(wide.data()), wide.size(),
                         PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
                         &error, &errorOffset, context);
    pcre2_compile_context_free_32(context);
    if (!code) return {};
    bool starts[256] = {};
    bool known = false;
    std::uint32_t type = 0;
    pcre2_pattern_info_32(code, PCRE2_INFO_FIRSTCODETYPE, &type);
    if (type == 1) {
        std::uint32_t unit = 0;
        pcre2_pattern_info_32(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
        known = true;
        if (unit < 128) {
            starts[unit] = true;
            // The unit may stand for either case.
            if (unit >= 'a' && unit <= 'z') starts[unit - 'a' + 'A'] = true;
            if (unit >= 'A' && unit <= 'Z') starts[unit - 'A' + 'a'] = true;
        } else {
            for (int c = 128; c < 256; ++c) starts[c] = true;
        }
    } else if (type == 0) {
        const std::uint8_t* bitmap = nullptr;
        if (pcre2_pattern_info_32(code, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
            known = true;
            for (int c = 0; c < 256; ++c) starts[c] = (bitmap[c / 8] >> (c % 8)) & 1;
        }
    }
    pcre2_code_free_32(code);
    if (!known) return {};
    // A class of many characters lets most positions through and only costs its own test.
    int ascii = 0;
    for (int c = 0; c < 128; ++c) ascii += starts[c] ? 1 : 0;
    if (ascii > mostAscii) return {};
    // The bitmap's last bit stands for every character from there up.
    std::string result = "[";
    char buffer[32];
    for (int c = 0; c < 256;) {
        if (!starts[c]) {
            ++c;
            continue;
        }
        int last = c;
        while (last + 1 < 256 && starts[last + 1]) ++last;
        if (last == 255)
            std::snprintf(buffer, sizeof buffer, "\\x{%x}-\\x{10ffff}", c);
        else if (last > c)
            std::snprintf(buffer, sizeof buffer, "\\x{%x}-\\x{%x}", c, last);
        else
            std::snprintf(buffer, sizeof buffer, "\\x{%x}", c);
        result += buffer;
        c = last + 1;
    }
    if (result.size() == 1) return {};
    return result + "]";
}

static_assert(PCRE2_UNSET == ~std::size_t{0}, "the engine marks an unset group as assumed");

int RegexMatch::FirstGroupEqualToMatch() const {
    for (int group = 1; group < count_; ++group) {
        if (TookPart(group) && ovector_[2 * group] == ovector_[0] &&
            ovector_[2 * group + 1] == ovector_[1])
            return group;
    }
    return -1;
}

RegularExpression::RegularExpression() = default;

RegularExpression::RegularExpression(std::string pattern, bool caseSensitive, bool dotMatchesAll)
    : pattern_(std::move(pattern)), caseSensitive_(caseSensitive), dotMatchesAll_(dotMatchesAll) {}

RegularExpression::~RegularExpression() = default;

void RegularExpression::reset() {
    code32_.reset();
    code8_.reset();
}

void RegularExpression::SetPattern(std::string pattern) {
    if (pattern == pattern_) return;
    pattern_ = std::move(pattern);
    reset();
}

void RegularExpression::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    reset();
}

void RegularExpression::Validate32() const {
    if (code32_) return;
    std::u32string pattern;
    try {
        utf8::utf8to32(pattern_.begin(), pattern_.end(), std::back_inserter(pattern));
    } catch (const utf8::exception&) {
        throw RegexError("Regular expression is not valid UTF-8");
    }
    pcre2_compile_context_32* context = pcre2_compile_context_create_32(nullptr);
    pcre2_set_newline_32(context, PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // Invalid code points in the text simply never match instead of failing the search.
    pcre2_code_32* code = pcre2_compile_32(
        reinterpret_cast<PCRE2_SPTR32>(pattern.data()), pattern.size(),
        compileOptions(caseSensitive_, dotMatchesAll_) | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
        &error, &errorOffset, context);
    pcre2_compile_context_free_32(context);
    if (!code) {
        throw RegexError("Regular expression \"" + pattern_ + "\" is invalid at character " +
                         std::to_string(errorOffset) + ": " + errorText(error));
    }
    auto compiled = std::make_unique<Code32>();
    compiled->code = code;
    pcre2_pattern_info_32(code, PCRE2_INFO_CAPTURECOUNT, &compiled->captures);
    code32_ = std::move(compiled);
}

void RegularExpression::Validate8() const {
    if (code8_) return;
    pcre2_compile_context_8* context = pcre2_compile_context_create_8(nullptr);
    pcre2_set_newline_8(context, PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_8* code = pcre2_compile_8(
        reinterpret_cast<PCRE2_SPTR8>(pattern_.data()), pattern_.size(),
        compileOptions(caseSensitive_, dotMatchesAll_) | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
        &error, &errorOffset, context);
    pcre2_compile_context_free_8(context);
    if (!code) {
        throw RegexError("Regular expression \"" + pattern_ + "\" is invalid at byte " +
                         std::to_string(errorOffset) + ": " + errorText(error));
    }
    // Block rules are searched once per line; the JIT pays off at once.
    pcre2_jit_compile_8(code, PCRE2_JIT_COMPLETE);
    auto compiled = std::make_unique<Code8>();
    compiled->code = code;
    code8_ = std::move(compiled);
}

bool RegularExpression::Search(std::u32string_view text, std::size_t from, RegexMatch& match,
                               bool notEmptyAtStart) const {
    Validate32();
    if (!code32_->jitTried) {
        // Compiled lazily: a definition read only to list its name never pays for it.
        code32_->jitTried = true;
        code32_->jitted = pcre2_jit_compile_32(code32_->code, PCRE2_JIT_COMPLETE) == 0;
    }
    match.count_ = 0;
    if (from > text.size()) return false;
    Scratch32& scratch = scratch32();
    scratch.fitTo(text.size());
    pcre2_match_data_32* data = scratch.dataFor(code32_->captures + 1);
    static const char32_t empty[1] = {0};
    const char32_t* subject = text.empty() ? empty : text.data();
    const auto options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    const auto pattern = reinterpret_cast<PCRE2_SPTR32>(subject);
    // The JIT's own entry skips the general entry's checks, a good share of a short search.
    int rc = code32_->jitted ? pcre2_jit_match_32(code32_->code, pattern, text.size(), from,
                                                  options, data, scratch.context)
                             : pcre2_match_32(code32_->code, pattern, text.size(), from, options,
                                              data, scratch.context);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throwMatchError(rc);
    match.ovector_ = pcre2_get_ovector_pointer_32(data);
    match.count_ = rc;
    return true;
}

bool RegularExpression::Matches(std::string_view text) const {
    Validate8();
    Scratch8& scratch = scratch8();
    scratch.fitTo(text.size());
    static const char empty[1] = {0};
    const char* subject = text.empty() ? empty : text.data();
    int rc = pcre2_match_8(code8_->code, reinterpret_cast<PCRE2_SPTR8>(subject), text.size(), 0, 0,
                           scratch.data, scratch.context);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throwMatchError(rc);
    return true;
}
