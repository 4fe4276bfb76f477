#pragma once

// Readable dumps of segments and definitions for the syntax tests.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/syntax_xml.h"

namespace syntax_testing {

inline std::string Hex(std::uint32_t color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", color);
    return buffer;
}

// "offset+length:type#colour" per segment, with b/i/u for styles and "bg" for a background.
inline std::string Describe(const SegmentList& segments) {
    std::string text;
    for (const auto& segment : segments) {
        if (!text.empty()) text += ' ';
        text += std::to_string(segment->Offset()) + '+' + std::to_string(segment->Length()) + ':' +
                std::to_string(segment->Type) + '#' + Hex(segment->TextColor);
        if (segment->HasBackgroundColor) text += "/bg" + Hex(segment->BackgroundColor);
        if (segment->Bold) text += 'b';
        if (segment->Italic) text += 'i';
        if (segment->Underline) text += 'u';
    }
    return text;
}

inline void DescribeContext(const HighlightContext& context, int depth, std::string& out) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "context '" + context.Name() +
           "' fg=" + Hex(context.HighlightColor()) +
           (context.HasBackgroundColor() ? " bg=" + Hex(context.BackgroundColor()) : "") +
           (context.Bold() ? " bold" : "") + (context.Italic() ? " italic" : "") +
           (context.Underline() ? " underline" : "") + (context.Enabled() ? "" : " disabled") +
           (context.isPlaceholder ? " placeholder" : "") +
           (context.ScannerCaseSensitive() ? " case" : "") + " start=[" + context.StartRegEx() +
           "] end=[" + context.EndRegEx() + "] entry=[" + context.EntryRegEx() + "]\n";
    for (const std::string& keyword : context.Keywords()) out += "    keyword [" + keyword + "]\n";
    for (const std::string& regex : context.RegExes()) out += "    regex [" + regex + "]\n";
    for (const HighlightContextPtr& sub : context.SubContexts())
        DescribeContext(*sub, depth + 1, out);
}

// Everything a definition file can carry, in a form two definitions can be compared by.
// Indents are shown as the whole numbers every use of them rounds to.
inline std::string DescribeDefinition(const HighlightDefinition& definition) {
    std::string out = "name [" + definition.Name() + "] default=" + Hex(definition.DefaultColor()) +
                      (definition.CaseSensitive() ? " case" : "") + '\n';
    for (const auto& [state, rules] : definition.BlockStartDef()) {
        for (const BlockStartRule& rule : rules) {
            out += "start [" + state + "] [" + rule.expression->Pattern() +
                   "] indent=" + std::to_string(syntax_xml::IndentToInteger(rule.indent)) +
                   (rule.hasNewState ? " new=[" + rule.newState + "]" : "") + '\n';
            for (const auto& [endState, ends] : definition.BlockEndDef())
                for (const BlockEndRule& end : ends)
                    if (end.startExpression == rule.expression)
                        out += "  end [" + endState + "] [" + end.expression->Pattern() + "]" +
                               (end.hasNewState ? " new=[" + end.newState + "]" : "") + '\n';
        }
    }
    // The first end rule of a state that matches wins, so their order counts: each end is
    // shown by the place of the start it closes.
    std::vector<RuleExpression> starts;
    for (const auto& [state, rules] : definition.BlockStartDef())
        for (const BlockStartRule& rule : rules) starts.push_back(rule.expression);
    for (const auto& [state, ends] : definition.BlockEndDef()) {
        out += "ends [" + state + "]";
        for (const BlockEndRule& end : ends)
            out +=
                ' ' + std::to_string(std::find(starts.begin(), starts.end(), end.startExpression) -
                                     starts.begin());
        out += '\n';
    }
    for (const LineContinuationRule& rule : definition.LineContinuationDef())
        out += "continuation [" + rule.expression->Pattern() +
               "] indent=" + std::to_string(syntax_xml::IndentToInteger(rule.indent)) + '\n';
    for (const auto& symbol : definition.Symbols())
        out += "symbol [" + symbol->Type() + "] [" + symbol->EntryRegex() + "]\n";
    out += "combined [" + definition.CombinedPattern() + "]\n";
    for (const HighlightContextPtr& context : definition.SubContexts())
        DescribeContext(*context, 0, out);
    return out;
}

// The source tree, for the shipped syntax files and the golden files.
inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("ZORVIK_SOURCE_DIR");
    if (dir && *dir) return dir;
    // Run by hand: this header sits three folders below the tree's root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

}  // namespace syntax_testing
