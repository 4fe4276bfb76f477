#include <gtest/gtest.h>

#include "platform/qt/zorvik_application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform_qt::ZorvikApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
