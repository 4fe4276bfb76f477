/*
 * Fetches a snippet's shell command from the database, falling back to the recorded copy, and
 * turns any command into a call of /bin/sh with -c.
 */
#include "ui/tools/shell_command.h"

#include "store/mod_baza_de_date.h"

namespace tools {

std::string ShellCommandOf(std::int64_t snipID, const std::string& recorded) {
    if (!modBazaDeDate::ConnectDatabase()) return recorded;
    std::unique_ptr<RecordSet> row = modBazaDeDate::ZorvikDB->SQLSelect(
        "SELECT ShellAppContent FROM tblSnippets WHERE SnipID = ?", {snipID});
    if (!row || row->AtEnd()) return recorded;
    std::optional<std::string> command = modBazaDeDate::DecodeHex(row->IdxField(1).StringValue());
    return command ? *command : recorded;
}

ShellInvocation ShellInvocationOf(std::string_view command) {
    std::string script;
    script.reserve(command.size());
    // Example: "a\r\nb\rc" becomes "a\nb\nc". A CR followed by LF skips that LF so the pair yields
    // one newline, and a lone CR also becomes LF.
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '\r') {
            if (i + 1 < command.size() && command[i + 1] == '\n') ++i;
            script += '\n';
        } else {
            script += command[i];
        }
    }
    return {"/bin/sh", {"-c", std::move(script)}};
}

}  // namespace tools
