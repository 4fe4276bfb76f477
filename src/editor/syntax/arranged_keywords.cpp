/*
 * Collects the words into groups keyed by their lower-cased first character, then writes each
 * group as one alternative: a lone word as it stands, words with exactly the same first character
 * as that character followed by a non-capturing group of their tails, and a group mixing cases as
 * a non-capturing group of whole words.
 */
#include "editor/syntax/arranged_keywords.h"

#include <utility>

namespace {

bool isPlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // ASCII only: any other byte, UTF-8 bytes included, rejects the word.
        if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ArrangeKeywords(const std::vector<std::string>& keywords) {
    // Words of different first letters never match at the same position, so only the order
    // within a group decides which word wins, as it does in the plain list.
    std::vector<std::pair<char, std::vector<const std::string*>>> groups;
    for (const std::string& word : keywords) {
        if (!isPlainWord(word)) return {};
        const char key = folded(word.front());
        auto group = groups.begin();
        while (group != groups.end() && group->first != key) ++group;
        if (group == groups.end()) {
            groups.emplace_back(key, std::vector<const std::string*>{});
            group = groups.end() - 1;
        }
        group->second.push_back(&word);
    }
    // Example: if, else, in gives \b(i(?:f|n)|else)\b.
    std::string pattern = "\\b(";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<const std::string*>& words = groups[g].second;
        if (g > 0) pattern += '|';
        bool sameFirst = true;
        for (const std::string* word : words)
            sameFirst = sameFirst && word->front() == words[0]->front();
        if (words.size() == 1) {
            pattern += *words[0];
        } else if (sameFirst) {
            pattern += words[0]->front();
            pattern += "(?:";
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (i > 0) pattern += '|';
                // Drops the first character: "for" and "foreach" give f(?:or|oreach).
                pattern.append(*words[i], 1);
            }
            pattern += ')';
        } else {
            pattern += "(?:";
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (i > 0) pattern += '|';
                pattern += *words[i];
            }
            pattern += ')';
        }
    }
    pattern += ")\\b";
    return pattern;
}
