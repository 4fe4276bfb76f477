// A preferences file: its entries read as the file holds them (key before the first "=",
// value everything after it, byte-order marks at the start belong to no key), the file the
// program writes back reads as the same entries, and a value set, written and read again is
// the value set.

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_entries.h"
#include "store/vell_easy_prefs.h"
#include "support/temp_folders.h"

namespace fuzzing {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries expectedEntries(std::string_view text) {
    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    while (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    Entries entries;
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
        const std::string_view line = text.substr(pos, end - pos);
        const std::size_t equal = line.find('=');
        if (equal == std::string_view::npos)
            entries.emplace_back(line, "");
        else
            entries.emplace_back(line.substr(0, equal), line.substr(equal + 1));
        pos = next;
    }
    return entries;
}

Entries readEntries() {
    VellEasyPrefs::InitPrefFile();
    Entries entries;
    for (std::size_t i = 0; i < VellEasyPrefs::prefNames.size(); ++i)
        entries.emplace_back(VellEasyPrefs::prefNames[i], VellEasyPrefs::prefItems.at(i));
    return entries;
}

std::string describe(const Entries& entries) {
    std::string text;
    for (const auto& [key, value] : entries)
        text += "[" + Escaped(key) + "]=[" + Escaped(value) + "] ";
    return text;
}

}  // namespace

void Preferences(const std::uint8_t* data, std::size_t size) {
    // One folder for the whole run: the program's preferences folder points into it.
    static const testing_support::TempFolders folders;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto file = folders.preferences() / "Zorvik" / "Zorvik.ini";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    const Entries read = readEntries();
    const Entries expected = expectedEntries(text);
    if (read != expected)
        Fail("the file '" + Escaped(text) + "' reads as " + describe(read) + "\ninstead of " +
             describe(expected));

    VellEasyPrefs::WritePrefFile();
    const Entries reread = readEntries();
    if (reread != read)
        Fail("the file '" + Escaped(text) + "' reads as " + describe(read) +
             "\nbut once written back as " + describe(reread));

    // Any value without a line end survives being set, written and read: the file's last
    // line stands for one.
    const std::size_t lastEnd = text.find_last_of("\r\n");
    const std::string value = lastEnd == std::string::npos ? text : text.substr(lastEnd + 1);
    VellEasyPrefs::SetPrefString("fuzzValue", value);
    VellEasyPrefs::WritePrefFile();
    VellEasyPrefs::InitPrefFile();
    const std::string back = VellEasyPrefs::GetPrefString("fuzzValue", "<none>");
    if (back != value)
        Fail("the value '" + Escaped(value) + "' set, written and read again is '" + Escaped(back) +
             "'");
}

}  // namespace fuzzing
