#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Reads a whole file as bytes; nullopt when it cannot be read or is not a regular file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file with data without ever leaving it half-written: the bytes go to a new
// temporary file in the same folder, are flushed, and the temporary file is renamed over
// the old one. A link is followed: its target is replaced. A new file gets the given mode;
// an existing one keeps its own. Temporary files that a killed write left beside it go.
// Throws std::system_error on failure (also when the target is not a regular file, or is held
// as held_files.h says), leaving the old file untouched.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::filesystem::perms newFileMode = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);

// Creates the folder and every missing folder above it for the user alone (mode 0700).
void CreatePrivateFolders(const std::filesystem::path& folder, std::error_code& error);

// True when the current user may create files in the folder.
bool IsFolderWritable(const std::filesystem::path& folder);

// The platform's line end.
inline constexpr std::string_view EndOfLine = "\n";

}  // namespace platform
