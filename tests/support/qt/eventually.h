#pragma once

#include <gtest/gtest.h>

#include <QTest>

// QTest's QTRY_ macros report to QTest, which GoogleTest never hears of: a wait that ran out
// would end the test early, as passed. This one fails the test, and waits long enough for a
// machine whose every core is busy.
#define ASSERT_EVENTUALLY(condition)                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 30000)) \
        << "never came true: " #condition
