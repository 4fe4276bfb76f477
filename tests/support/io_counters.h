#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// A byte count the system keeps of this process's reads and writes ("rchar:", "wchar:"): of the
// thread of that name, or of the whole process (its ended threads included) when none is
// given; -1 when there is none.
inline std::int64_t IoBytes(const std::string& field, const std::string& thread = {}) {
    std::filesystem::path io = "/proc/self/io";
    if (!thread.empty()) {
        io.clear();
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name == thread) io = task.path() / "io";
        }
        if (io.empty()) return -1;
    }
    std::ifstream in(io);
    std::string name;
    std::int64_t value = 0;
    while (in >> name >> value)
        if (name == field) return value;
    return -1;
}

}  // namespace testing_support
