#pragma once

// A digest of highlighting results: every segment of every line (range, kind, colours,
// styles, placeholder label) and the context open at each line's end, named by its path in
// the definition. Two ways of storing or computing segments agree when their digests do.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "editor/model/text_placeholder.h"
#include "editor/model/text_segment.h"
#include "editor/syntax/highlight_definition.h"

namespace syntax_testing {

class SegmentDigest {
public:
    explicit SegmentDigest(const HighlightDefinition& definition) {
        for (std::size_t i = 0; i < definition.SubContexts().size(); ++i)
            name(*definition.SubContexts()[i], std::to_string(i));
    }

    void AddSegment(const TextSegment& segment) {
        add(static_cast<std::uint64_t>(segment.Offset()));
        add(static_cast<std::uint64_t>(segment.Length()));
        add(static_cast<std::uint64_t>(segment.Type));
        add(segment.TextColor);
        add(segment.BackgroundColor);
        add((segment.HasBackgroundColor ? 1u : 0u) | (segment.Bold ? 2u : 0u) |
            (segment.Italic ? 4u : 0u) | (segment.Underline ? 8u : 0u));
        if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&segment)) {
            add(static_cast<std::uint64_t>(placeholder->textRange.Offset()));
            add(static_cast<std::uint64_t>(placeholder->textRange.Length()));
            add(placeholder->placeholderBackgroundColor);
        }
    }

    // Closes a line with the context open at its end (nullptr for none).
    void EndLine(const HighlightContext* open) {
        const std::string path = !open ? "-" : pathOf(*open);
        for (const char c : path) add(static_cast<unsigned char>(c));
        add(0xFFFFFFFFu);
        ++lines;
    }

    std::uint64_t Value() const { return hash; }
    std::size_t Lines() const { return lines; }
    std::string Hex() const {
        char text[24];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }

private:
    // A context open inside another's occurrence reads as the two paths joined.
    std::string pathOf(const HighlightContext& context) const {
        if (context.CarriedOuter())
            return pathOf(*context.CarriedOuter()) + '>' + pathOf(*context.CarriedInner());
        const auto found = paths.find(&context);
        return found != paths.end() ? found->second : "?";
    }
    void name(const HighlightContext& context, const std::string& path) {
        paths.emplace(&context, path);
        for (std::size_t i = 0; i < context.SubContexts().size(); ++i)
            name(*context.SubContexts()[i], path + '.' + std::to_string(i));
    }
    // FNV-1a over 64-bit words.
    void add(std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }

    std::map<const HighlightContext*, std::string> paths;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    std::size_t lines = 0;
};

// The unpacked text of a corpus file ("c100k.c"), or empty when the corpus is not beside the
// source tree. The corpus lives in the shared folder next to the checkout.
inline std::string ReadCorpusText(const std::filesystem::path& source, const std::string& name) {
    const std::filesystem::path candidates[] = {
        source.parent_path() / "shared" / "bench-corpus",
        source.parent_path().parent_path() / "shared" / "bench-corpus"};
    for (const auto& folder : candidates) {
        const auto packed = folder / (name + ".xz");
        if (!std::filesystem::exists(packed)) continue;
        const std::string command = "xz -dc '" + packed.string() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return {};
        std::string text;
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        if (pclose(pipe) != 0) return {};
        return text;
    }
    return {};
}

}  // namespace syntax_testing
