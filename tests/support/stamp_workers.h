#pragma once

#include <cstdio>
#include <cstdlib>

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

}  // namespace testing_support
