#pragma once

#include <string>
#include <vector>

// The completions offered for the word at the caret. The editor's host makes one in its
// AutocompleteOptionsForPrefix handler and fills Options and LongestCommonPrefix; the editor
// fills Prefix and CurrentPathComponent.
class AutocompleteOptions {
public:
    std::string Prefix;
    std::vector<std::string> Options;
    std::string LongestCommonPrefix;
    std::string CurrentPathComponent;
};
