#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Storing what the snippet editor and the dropped-files window hold, without any widget.
namespace snippetStoring {

// The snippet editor's form as it stands when the user saves it.
struct SnippetForm {
    std::int64_t catID = 0;
    std::string title;
    std::string content;
    std::string notes;
    std::string syntax;
    std::string tags;
    std::string url;
    bool shellApp = false;
    std::string attachedFileName;
    // No value: nothing was ever attached; an empty string: an attachment removed or empty.
    std::optional<std::string> attachedFileContents;
};

// One stored snippet read whole and decoded as the lists decode it.
struct StoredSnippet {
    std::int64_t snipID = 0;
    std::int64_t catID = 0;
    std::string name;
    std::string content;
    std::string notes;
    std::string syntax;
    std::string tags;
    std::string url;
    std::string shellCommand;
    std::string attachedFileName;
    std::optional<std::string> attachedFileContent;
};

inline constexpr const char* kAddFailed = "We got an error while trying to add the snippet.";
inline constexpr const char* kModifyFailed = "We got an error while trying to modify the snippet.";
inline constexpr const char* kSnippetGone = "The snippet no longer exists.";

// Leading and trailing blanks, tabs and line ends removed.
std::string Trimmed(const std::string& text);

// A new row: the texts apostrophe-encoded as given, both dates the same moment, the attachment
// columns only when a file is attached. One transaction; true once committed, otherwise the
// standard box has told why and nothing was added.
bool metAdaugaSnippet(const SnippetForm& form, const std::string& now);

// Writes the form into the row of the id, the title, notes, tags and link trimmed, both dates
// kept. One transaction, rolled back on any failure; a missing row is reported. True once
// committed.
bool metModificaSnippet(std::int64_t snipID, const SnippetForm& form);

// The row of the id; nullopt when the row is gone or cannot be read.
std::optional<StoredSnippet> ReadSnippet(std::int64_t snipID);

// The default syntax of the category with that id; empty when it has none or is not found. A
// failing query is reported in the standard box.
std::string DefaultSyntaxOf(std::int64_t catID);

// The local date and time as the database stores it: "YYYY-MM-DD HH:MM:SS".
std::string CurrentDateTime();

// A file's bytes, or the system's reason it could not be read.
struct FileRead {
    std::optional<std::string> bytes;
    std::string reason;
};
FileRead ReadFileBytes(const std::filesystem::path& file);

// Stores each dropped file not marked done as a new snippet of the category and syntax,
// committing each by itself and marking it done. A file that is not readable UTF-8 text is
// named in the standard box and marked done without a row. A database error is reported, that
// insert rolled back, and the rest left for a retry: false then.
bool StoreDroppedFiles(const std::vector<std::string>& paths, std::vector<bool>& done,
                       std::int64_t catID, const std::string& syntax);

}  // namespace snippetStoring
