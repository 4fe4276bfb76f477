#pragma once

#include <string>

namespace mainwindow {

// The syntax definition name that an online snippet's language stands for ("C++" is
// highlighted by "C"); a language outside the service's table is returned as it is.
std::string SyntaxNameOfOnlineLanguage(const std::string& language);

}  // namespace mainwindow
