/*
 * Maps a language name from an online snippet service to the syntax definition that highlights it.
 * Entries are tried in table order and the first match wins: "MySQL" gives "SQL", while "Python",
 * absent from the table, comes back unchanged.
 */
#include "ui/mainwindow/online_language.h"

#include <utility>

#include "store/text_case.h"

namespace mainwindow {

std::string SyntaxNameOfOnlineLanguage(const std::string& language) {
    static const std::pair<const char*, const char*> table[] = {
        {"ActionScript 3", "ActionScript"},
        {"C++", "C"},
        {"DOS Batch", "Bash"},
        {"iPhone", "Objective-C"},
        {"JQuery", "JavaScript"},
        {"MySQL", "SQL"},
        {"Objective C", "Objective-C"},
        {"VB.NET", "Visual Basic"},
        {"Visual Basic", "Visual Basic"},
        {"Windows PowerShell", "Bash"},
        {"XHTML", "HTML"},
    };
    for (const auto& [online, definition] : table)
        if (textCase::Equals(language, online)) return definition;
    return language;
}

}  // namespace mainwindow
