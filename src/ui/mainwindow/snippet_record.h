#pragma once

#include <cstdint>
#include <string>

// Reading the selected snippet's row into mSnippet::Snippet, without a window.
namespace mainwindow {

enum class SnippetLoad { Loaded, Missing, NoConnection, QueryFailed };

// The snippet id a list cell holds: its leading number cut toward zero; 0 when it has none.
std::int64_t SnippetIdOfCell(const std::string& cell);
// "2021-05-13" of a stored date and time; a text that starts with no such date stays whole.
std::string SqlDateOf(const std::string& stored);
// Reads the snippet's row into mSnippet::Snippet and mSnippet::AttachedFileContent (texts
// decoded, whole). Any other outcome leaves both as they were; the database's error is then
// in ZorvikDB's error fields.
SnippetLoad LoadSnippetRecord(std::int64_t id);
// Sets the row's DateLastAccess to the current local date and time and commits, on the
// access stamps' own connection: the caller does not wait for a long row to be rewritten.
void StampLastAccess(std::int64_t id);
// LoadSnippetRecord, then StampLastAccess once loaded.
SnippetLoad LoadAndStampSnippetRecord(std::int64_t id);

}  // namespace mainwindow
