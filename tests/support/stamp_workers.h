#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/access_stamps.h"

namespace testing_support {

// The end of a test program, as the program's own main ends it: a stamp that outlasted its
// quit's wait leaves a worker inside the encryption library, which the exit handlers would
// tear down under it.
inline int EndTestProgram(int status) {
    if (AccessStamps::WorkersLeftRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

// Stamps' workers of this process still running, found by the name the system shows for their
// thread: a worker its quit left running ends on its own, and holds the library until then.
// Only a worker past its start bears the name.
inline int StampWorkersRunning() {
    int running = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == AccessStamps::kThreadName) ++running;
    }
    return running;
}

}  // namespace testing_support
