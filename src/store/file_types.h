#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A file type as the dialogs and the drop handling need it.
struct FileType {
    std::string name;
    // Each with its leading dot.
    std::vector<std::string> extensions;
    std::string mimeType;
    std::string macType;
    std::string macCreator;
    std::string uniformTypeIdentifier;
    std::vector<std::string> conformsTo;
    // True: a type the program uses, not a document type of its own.
    bool imported = false;

    // The extensions as one text, joined by ";".
    std::string ExtensionsText() const;
    // True when the file's name ends in one of the extensions, ignoring letter case.
    bool Matches(const std::filesystem::path& file) const;
};

// The text file type: what the main window accepts as dropped files.
namespace FileTypes1 {
const FileType& Text();
// The names of the set's types joined by ";": "text/plain".
std::string All();
// True when a dropped file is of the text type.
bool IsTextFile(const std::filesystem::path& file);
}  // namespace FileTypes1

// The any-file type: the filter of the attachment's save dialog.
namespace FileTypes2 {
const FileType& Any();
// "special/any".
std::string All();
}  // namespace FileTypes2
