/*
 * Builds each of two fixed file-type sets once, as function-local statics, and answers from them:
 * FileTypes1 for text files, FileTypes2 for any file. Each set holds a single FileType, so Text
 * and Any return its front and each All joins a single name.
 */
#include "store/file_types.h"

#include <cstddef>
#include <iterator>

#include "store/text_case.h"

namespace {

std::string joinNames(const std::vector<FileType>& types) {
    std::string names;
    for (const FileType& type : types) {
        if (!names.empty()) names += ';';
        names += type.name;
    }
    return names;
}

// Lowercase and with the leading dot; Matches compares them ignoring case.
constexpr const char* kTextExtensions[] = {
    ".asc", ".ascii", ".asp", ".bas",  ".bat", ".bsh", ".c",    ".class", ".cp",   ".cpp",
    ".cmd", ".cs",    ".css", ".h",    ".hp",  ".htm", ".html", ".hpp",   ".i3",   ".java",
    ".m2",  ".m3",    ".mak", ".text", ".txt", ".sh",  ".nt",   ".shtml", ".shtm", ".xhtml",
    ".ini", ".inf",   ".reg", ".url",  ".js",  ".jsp", ".pas",  ".inc",   ".pl",   ".pm",
    ".plx", ".php",   ".py",  ".pyw",  ".sql", ".vb",  ".vbs",  ".xml"};

const std::vector<FileType>& textTypes() {
    static const std::vector<FileType> types = [] {
        FileType text;
        text.name = "text/plain";
        text.extensions.assign(std::begin(kTextExtensions), std::end(kTextExtensions));
        text.macType = "TEXT";
        text.macCreator = "????";
        text.uniformTypeIdentifier = "public.text";
        text.imported = true;
        return std::vector<FileType>{text};
    }();
    return types;
}

const std::vector<FileType>& anyTypes() {
    static const std::vector<FileType> types = [] {
        FileType any;
        // It has no extensions, so Matches on it is always false.
        any.name = "special/any";
        any.macType = "????";
        any.macCreator = "????";
        any.imported = true;
        return std::vector<FileType>{any};
    }();
    return types;
}

}  // namespace

std::string FileType::ExtensionsText() const {
    std::string text;
    for (const std::string& extension : extensions) {
        if (!text.empty()) text += ';';
        text += extension;
    }
    return text;
}

bool FileType::Matches(const std::filesystem::path& file) const {
    // Only the file name is used, so a dot in a folder name never counts.
    std::string name = file.filename().string();
    // The extension runs from the last dot: "notes.backup.TXT" gives ".TXT", which matches ".txt";
    // a name without a dot never matches.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (const std::string& candidate : extensions)
        if (textCase::EqualsAscii(candidate, extension)) return true;
    return false;
}

namespace FileTypes1 {

const FileType& Text() {
    return textTypes().front();
}
std::string All() {
    return joinNames(textTypes());
}
bool IsTextFile(const std::filesystem::path& file) {
    return Text().Matches(file);
}

}  // namespace FileTypes1

namespace FileTypes2 {

const FileType& Any() {
    return anyTypes().front();
}
std::string All() {
    return joinNames(anyTypes());
}

}  // namespace FileTypes2
