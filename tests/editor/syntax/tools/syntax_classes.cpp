// Prints, for each line of a text, the kind of each character as one of our definitions
// colours it: 'c' comment, 's' string, 'x' code, ' ' blank. Each line is prefixed with the kind
// of the context carried into it ('-' for none) and a tab. Used by scripts/syntax_compare.

#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "editor/syntax/highlight_definition.h"
#include "editor/syntax/line_driver.h"

namespace {

using namespace syntax_testing;

char kindOfName(const std::string& name) {
    static const std::regex comment("omment|Todo|Documentation|POD|Pod");
    static const std::regex string(
        "tring|Char|Regex|Regular|Heredoc|Here-doc|Here document|Escape|ttribute value|Pattern|"
        "Template|Doubled quote",
        std::regex::icase);
    if (std::regex_search(name, comment)) return 'c';
    // Quoted word lists: strings by the language's rules, plain words to some highlighters.
    if (name.rfind("Word list", 0) == 0) return 'w';
    if (std::regex_search(name, string)) return 's';
    return 'x';
}

void collect(const HighlightContext& context, std::map<std::uint32_t, char>& kinds,
             std::map<const HighlightContext*, char>& byContext, char parent) {
    char kind = context.Name() == "fieldwhitespace" ? parent : kindOfName(context.Name());
    // An escape is string text inside a string, code outside one.
    if (parent == 'x' && context.Name().find("scape") != std::string::npos) kind = 'x';
    byContext[&context] = kind;
    if (context.Name() != "fieldwhitespace" && !context.Name().empty()) {
        auto [entry, added] = kinds.emplace(context.HighlightColor(), kind);
        // A colour shared by code and a string or comment reads as the latter.
        if (!added && entry->second == 'x') entry->second = kind;
    }
    for (const auto& sub : context.SubContexts()) collect(*sub, kinds, byContext, kind);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: syntax_classes DEFINITION.lst FILE\n";
        return 2;
    }
    HighlightDefinition definition;
    if (!definition.LoadFromXml(std::filesystem::path(argv[1]))) {
        std::cerr << "cannot load " << argv[1] << '\n';
        return 1;
    }
    std::map<std::uint32_t, char> kinds;
    std::map<const HighlightContext*, char> byContext;
    for (const auto& context : definition.SubContexts()) collect(*context, kinds, byContext, 'x');
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    std::string text = raw.str();
    std::u32string wide;
    try {
        wide = ToUtf32(text);
    } catch (const std::exception&) {
        std::cerr << "not UTF-8: " << argv[2] << '\n';
        return 1;
    }
    const auto lines = HighlightText(definition, wide);
    HighlightContextPtr carried;
    std::string out;
    for (const HighlightedLine& line : lines) {
        // A context made for a start word is not in the tree: its name tells its kind.
        out += !carried                         ? '-'
               : byContext.count(carried.get()) ? byContext[carried.get()]
                                                : kindOfName(carried->Name());
        out += '\t';
        std::string classes(line.text.size(), 'x');
        for (const auto& segment : line.segments) {
            char kind = 'x';
            if (segment->TextColor != definition.DefaultColor()) {
                auto found = kinds.find(segment->TextColor);
                if (found != kinds.end()) kind = found->second;
            }
            for (std::int64_t i = 0; i < segment->Length(); ++i) {
                const auto at = static_cast<std::size_t>(segment->Offset() + i);
                if (at < classes.size()) classes[at] = kind;
            }
        }
        for (std::size_t i = 0; i < classes.size(); ++i) {
            const char32_t ch = line.text[i];
            if (ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\r') classes[i] = ' ';
        }
        while (!classes.empty() && classes.back() == ' ' &&
               (line.text[classes.size() - 1] == U'\n' || line.text[classes.size() - 1] == U'\r'))
            classes.pop_back();
        out += classes;
        out += '\n';
        carried = line.openContext;
    }
    std::cout << out;
    return 0;
}
