#include "app/app.h"

#include <gtest/gtest.h>

namespace {

// The application reports the version data it was made with (a beta build in this test).
TEST(App, ShowsTheVersionItWasMadeWith) {
    EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), "2021.5.433 (Beta Build)");
    EXPECT_EQ(DebugTools::GetAppVersion(), "2021.5.433 (Beta Build)");
    EXPECT_EQ(DebugTools::CurrentAppVersion().fixLevel, 135);
}

}  // namespace
