#pragma once

#include <string>

namespace modExtra {

// A "mailto:" link with a subject and a body, each percent-encoded as UTF-8 so that no
// character of theirs ("&", "#", "%", line ends) can cut them or add a header; every line
// end (CR LF, CR or LF) becomes "%0D%0A".
std::string MailtoLink(const std::string& subject, const std::string& body);

}  // namespace modExtra
