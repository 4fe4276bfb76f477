/*
 * Runs the Qt platform tests inside a TestApplication, whose exception hook lets an error out,
 * throws while reporting, or defers to the normal handler, as the test selects.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_application.h"

namespace testing_support {

bool TestApplication::UnhandledException(std::exception_ptr error) {
    switch (unhandled) {
        case Unhandled::Handle:
            break;
        case Unhandled::LetThrough:
            return false;
        case Unhandled::FailWhileReporting:
            // Throws from inside the report itself, so a test can watch that failure escape.
            throw std::logic_error("the report failed");
    }
    return ZorvikApplication::UnhandledException(error);
}

}  // namespace testing_support

int main(int argc, char** argv) {
    // Test listing at build time runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Created after gtest has taken its own flags out of argc and argv.
    testing_support::TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
