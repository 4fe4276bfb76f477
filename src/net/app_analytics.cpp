#include "net/app_analytics.h"

#include <memory>

#include "store/debug_tools.h"

namespace AppAnalytics {

namespace {

std::unique_ptr<LogToAnalytics>& instance() {
    static std::unique_ptr<LogToAnalytics> analytics;
    return analytics;
}

std::string category() {
    return "ZorvikApp " + DebugTools::GetAppVersion();
}

}  // namespace

void Create() {
    if (!instance()) instance() = std::make_unique<LogToAnalytics>();
}

LogToAnalytics* Get() {
    return instance().get();
}

void AppClose(int waitMs) {
    if (!instance()) return;
    instance()->AddEvent("App.Close", category(), "Application closed.", "");
    if (instance()->Socket) instance()->Socket->Wait(waitMs);
}

void UnhandledException(const std::string& className) {
    if (!instance()) return;
    instance()->AddEvent("App.UnhandledException", category(), className, "");
}

void Destroy() {
    instance().reset();
}

}  // namespace AppAnalytics
