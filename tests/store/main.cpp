/*
 * Runs all tests and returns what EndTestProgram makes of their result.
 */
#include <gtest/gtest.h>

#include "support/stamp_workers.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return testing_support::EndTestProgram(RUN_ALL_TESTS());
}
