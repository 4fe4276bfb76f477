#include "store/vell_easy_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/special_folders.h"
#include "platform/thread.h"
#include "store/msg_box_extra.h"
#include "store/text_case.h"

namespace VellEasyPrefs {

namespace fs = std::filesystem;

namespace {

// The file of this run could not be read: writing the entries of memory would replace what it
// holds with defaults.
bool fileUnread = false;

// The file holds the user's API key: no access for group or others.
constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kGroupAndOthers = fs::perms::group_all | fs::perms::others_all;

// Keys are the program's own ASCII names.
bool sameKey(std::string_view a, std::string_view b) {
    return textCase::EqualsAscii(a, b);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits one line of the file: the key before the first "=", the value all after it (a folder
// or an API key may hold "=" of its own).
void appendEntry(std::string_view line) {
    std::size_t firstEqual = line.find('=');
    if (firstEqual == std::string_view::npos) {
        prefNames.emplace_back(line);
        prefItems.emplace_back();
        return;
    }
    prefNames.emplace_back(line.substr(0, firstEqual));
    prefItems.emplace_back(line.substr(firstEqual + 1));
}

// Lines end with CR LF, LF or a lone CR, whichever wrote the file; byte-order marks at its
// start (editors that add one each time they save leave several) are no part of the first key.
void readEntries(std::string_view text) {
    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    while (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::size_t next = end;
        if (end == std::string_view::npos) {
            end = next = text.size();
        } else {
            next = end + 1;
            if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        }
        appendEntry(text.substr(pos, end - pos));
        pos = next;
        platform::Thread::Yield();
    }
}

// A file an older version left readable by others may hold the key: it is for the owner only
// from the moment it is opened or written. Only group and other bits go, so a file the user
// made read-only stays so. A file that cannot be changed is left as it is.
void narrowToOwner(const fs::path& file) {
    std::error_code error;
    if (fs::is_regular_file(file, error))
        fs::permissions(file, kGroupAndOthers, fs::perm_options::remove, error);
}

// A line end inside a key or value would start an entry of its own at the next start.
void appendWithoutLineEnds(std::string& text, std::string_view part) {
    for (char c : part)
        if (c != '\r' && c != '\n') text += c;
}

// What keeps the file from being read, in the system's words.
std::string unreadableReason(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) return error.message();
    if (fs::is_directory(status)) return std::make_error_code(std::errc::is_a_directory).message();
    if (!fs::is_regular_file(status)) return "It is not a regular file.";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::error_code(errno, std::generic_category()).message();
    ::close(fd);
    return std::make_error_code(std::errc::io_error).message();
}

// The program goes on with the entries in memory; the user learns which file and why.
void reportFileError(const char* doing, const std::string& reason) {
    modExtra::MsgBoxExtra(
        std::string("The preferences file could not be ") + doing + ": " + prefFile.string(),
        reason, 0, modExtra::kProblemTitle);
}

void reportUnreadFile() {
    fileUnread = true;
    reportFileError("read", unreadableReason(prefFile) + std::string(platform::EndOfLine) +
                                "The settings of this session are kept in memory only: the "
                                "file is left as it is.");
}

void writeFile(const std::string& text) {
    try {
        // Written beside the old file and renamed over it, so a failure never loses it.
        platform::WriteFileAtomically(prefFile, text, kOwnerOnly);
    } catch (const std::system_error& error) {
        reportFileError("written", error.code().message());
    }
}

std::string boundsText(const WindowBounds& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.width) +
           "," + std::to_string(b.height);
}

}  // namespace

std::int64_t ParseNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Mantissa digits without the point; intDigits of them stand before it.
    std::string digits;
    while (i < text.size() && isDigit(text[i])) digits += text[i++];
    std::int64_t intDigits = static_cast<std::int64_t>(digits.size());
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) digits += text[i++];
    }
    if (digits.empty()) return 0;

    // An exponent moves the point; its size is capped since any shift past the digits
    // either saturates or gives zero.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            std::int64_t exponent = 0;
            const std::int64_t cap = 1'000'000'000;
            for (; j < text.size() && isDigit(text[j]); ++j)
                if (exponent < cap) exponent = exponent * 10 + (text[j] - '0');
            intDigits += expNegative ? -exponent : exponent;
        }
    }

    // Leading zeros carry no value; drop them so the digit count tells the magnitude.
    std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    intDigits -= static_cast<std::int64_t>(firstNonZero);
    if (intDigits <= 0) return 0;

    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    if (intDigits > 19) return negative ? std::numeric_limits<std::int64_t>::min() : max;
    // Accumulate as a negative number so that the minimum value fits exactly.
    std::int64_t value = 0;
    for (std::int64_t k = 0; k < intDigits; ++k) {
        std::size_t index = firstNonZero + static_cast<std::size_t>(k);
        int digit = index < digits.size() ? digits[index] - '0' : 0;
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == std::numeric_limits<std::int64_t>::min() ? max : -value;
}

void InitPrefFile(const std::string&) {
    InitPrefFolderFileWinLinux("Zorvik", "Zorvik");
}

void InitPrefFolderFileWinLinux(std::string fileName, std::string folderName) {
    prefNames.clear();
    prefItems.clear();
    if (folderName.empty()) folderName = "Zorvik";
    if (fileName.empty()) fileName = "Zorvik";

    fs::path folder = platform::SpecialFolders::Preferences() / folderName;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        // It holds the user's key for the online service.
        platform::CreatePrivateFolders(folder, error);
        if (!fs::is_directory(folder, error)) {
            platform::MessageBoxRequest request;
            request.message = "Something big wrong in the Application.";
            request.message += platform::EndOfLine;
            request.message += "Please contact the Developer!";
            platform::dialogs().ShowMessage(request);
            platform::dialogs().Quit();
        }
    }

    prefFile = folder / (fileName + ".ini");
    fileUnread = false;
    // A link that leads nowhere counts as no file: creating it says why it cannot be.
    if (fs::exists(prefFile, error)) {
        narrowToOwner(prefFile);
        std::optional<std::string> text = platform::ReadWholeFile(prefFile);
        if (text)
            readEntries(*text);
        else
            reportUnreadFile();
    } else {
        writeFile("");
    }
}

std::string GetPrefString(const std::string& key, const std::string& defaultValue) {
    for (std::size_t i = 0; i < prefNames.size(); ++i) {
        if (sameKey(prefNames[i], key)) return prefItems[i];
        platform::Thread::Yield();
    }
    return defaultValue;
}

bool GetPrefBoolean(const std::string& key, bool defaultValue) {
    return sameKey(GetPrefString(key, defaultValue ? "true" : "false"), "true");
}

std::int64_t GetPrefNumber(const std::string& key, std::int64_t defaultValue) {
    return ParseNumber(GetPrefString(key, std::to_string(defaultValue)));
}

void SetPrefString(const std::string& key, const std::string& value) {
    for (std::size_t i = 0; i < prefNames.size(); ++i) {
        if (sameKey(prefNames[i], key)) {
            prefItems[i] = value;
            return;
        }
        platform::Thread::Yield();
    }
    prefNames.push_back(key);
    prefItems.push_back(value);
}

void SetPrefBoolean(const std::string& key, bool value) {
    SetPrefString(key, value ? "true" : "false");
}

void SetPrefNumber(const std::string& key, std::int64_t value) {
    SetPrefString(key, std::to_string(value));
}

void DeletePref(const std::string& key) {
    std::size_t i = 0;
    while (i < prefNames.size()) {
        if (sameKey(prefNames[i], key)) {
            // The next entry moves into this place and is examined next.
            prefNames.erase(prefNames.begin() + static_cast<std::ptrdiff_t>(i));
            prefItems.erase(prefItems.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
        platform::Thread::Yield();
    }
}

void GetPrefWindow(const std::string& key, PrefWindow& window) {
    std::string stored = GetPrefString(key, boundsText(window.Bounds()));

    std::int64_t fields[4] = {0, 0, 0, 0};
    std::size_t pos = 0;
    for (int n = 0; n < 4 && pos <= stored.size(); ++n) {
        std::size_t comma = stored.find(',', pos);
        std::size_t end = comma == std::string::npos ? stored.size() : comma;
        fields[n] = ParseNumber(stored.substr(pos, end - pos));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }

    WindowBounds bounds{fields[0], fields[1], fields[2], fields[3]};
    if (bounds.height < window.MinHeight()) bounds.height = window.MinHeight();
    if (bounds.width < window.MinWidth()) bounds.width = window.MinWidth();
    // Bounds far off every screen (a minimised window's) would hide the window.
    if (bounds.top < -3000) bounds.top = window.MainScreenHeight() / 2;
    if (bounds.left < -3000) bounds.left = 300;
    window.SetBounds(bounds);
}

void SetPrefWindow(const std::string& key, const PrefWindow* window) {
    if (!window) {
        DeletePref(key);
        return;
    }
    SetPrefString(key, boundsText(window->Bounds()));
}

void WritePrefFile() {
    // A quit before the file was opened, or after it could not be read: what is in memory was
    // never read from it.
    if (prefFile.empty() || fileUnread) return;
    std::string text;
    for (std::size_t i = 0; i < prefNames.size(); ++i) {
        appendWithoutLineEnds(text, prefNames[i]);
        text += '=';
        appendWithoutLineEnds(text, prefItems[i]);
        text += platform::EndOfLine;
        platform::Thread::Yield();
    }
    narrowToOwner(prefFile);
    writeFile(text);
}

}  // namespace VellEasyPrefs
