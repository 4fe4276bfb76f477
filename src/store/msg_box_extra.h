#pragma once

#include <cstdint>
#include <string>

namespace modExtra {

// Title of every database error box.
inline constexpr const char* kProblemTitle = "Houston we have a problem...";

// The standard message box: one "OK" button; icon codes -1 none, 0 note, 1 caution, 2 stop,
// 3 question. Caution and stop boxes ask the user to report the error.
void MsgBoxExtra(const std::string& message, const std::string& explanation, std::int64_t icon,
                 const std::string& title);

// Asks before deleting a "category" or a "Snippet"; true only when "Delete" was chosen.
bool ConfirmaStergere(const std::string& kind);

}  // namespace modExtra
