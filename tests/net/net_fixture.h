#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

#include "local_server.h"
#include "platform/qt/qt_http.h"
#include "support/fake_dialogs.h"

// The proxy variables, and the desktop's proxy of the system library's stand-in.
inline constexpr const char* kProxyVariables[] = {
    "https_proxy", "HTTPS_PROXY", "http_proxy",
    "HTTP_PROXY",  "all_proxy",   "ALL_PROXY",
    "no_proxy",    "NO_PROXY",    "ZORVIK_TEST_DESKTOP_PROXY"};

// Real HTTP through Qt to servers on 127.0.0.1, and message boxes recorded.
class NetFixture : public ::testing::Test {
protected:
    void SetUp() override { platform::setHttp(&http); }
    void TearDown() override {
        platform::setHttp(nullptr);
        for (const char* variable :
             {"ZORVIK_SITE_URL", "ZORVIK_ANALYTICS_URL", "ZORVIK_SNIPPET_SERVICE_URL"})
            unsetenv(variable);
    }

    // Runs the event loop until the condition holds or the time has passed.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    platform_qt::QtHttp http;
    testing_support::FakeDialogs dialogs;
};
