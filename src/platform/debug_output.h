#pragma once

#include <functional>
#include <string>

namespace platform {

// The platform's debug output (standard error), one message per call.
void DebugOutput(const std::string& message);
// The system log (syslog); level follows the program's own numbering.
void SystemLog(int level, const std::string& message);

// Tests capture what would be written; an empty sink restores the default.
using DebugSink = std::function<void(const std::string&)>;
void setDebugSink(DebugSink sink);

}  // namespace platform
