#include "platform/system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/special_folders.h"
#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// A second process must not take what the first holds, also without a runtime folder. The
// death test starts this test anew in a process of its own and runs the statement there.
TEST(NamedMutex, AnotherProcessCannotTakeItWithoutARuntimeFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    platform::SpecialFolders::ClearOverrides();
    // The child inherits the name this process chose.
    const char* const variable = "ZORVIK_NAMED_MUTEX_TEST";
    if (!::getenv(variable))
        ::setenv(variable, ("zorvik-mutex-test-" + std::to_string(::getpid())).c_str(), 1);
    const std::string name = ::getenv(variable);

    platform::LinuxSystem system;
    auto mutex = system.CreateNamedMutex(name);
    const bool taken = mutex->TryLock();
    EXPECT_EXIT(::_exit(taken ? 1 : 0), ::testing::ExitedWithCode(0), "")
        << "the other process took the mutex too";
    EXPECT_TRUE(taken);
    EXPECT_TRUE(mutex->TryLock()) << "a holder keeps it";
    ::unsetenv(variable);
}

}  // namespace
