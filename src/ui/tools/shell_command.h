#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The shell command of the snippet: its whole ShellAppContent read by SnipID and decoded from
// hexadecimal. The recorded copy stands in when the row cannot be read or holds no valid
// hexadecimal text.
std::string ShellCommandOf(std::int64_t snipID, const std::string& recorded);

// The program and arguments that run the command: the system shell with the whole command as
// one argument, its CR LF and CR line ends made LF, as the shell reads lines.
struct ShellInvocation {
    std::string program;
    std::vector<std::string> arguments;
};
ShellInvocation ShellInvocationOf(std::string_view command);

}  // namespace tools
