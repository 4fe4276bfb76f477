/*
 * Keeps one process-wide LogToAnalytics client in a function-local static, which Create makes and
 * Destroy frees. Each event sender returns quietly when there is no client. Exception labels come
 * from RTTI type names, made readable with the C++ ABI demangler.
 */
#include "net/app_analytics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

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
    // The wait happens only when the client has a Socket.
    if (instance()->Socket) instance()->Socket->Wait(waitMs);
}

void UnhandledException(const std::string& className) {
    if (!instance()) return;
    instance()->AddEvent("App.UnhandledException", category(), className, "");
}

std::string ExceptionClassName(std::exception_ptr error) {
    if (!error) return "unknown";
    const std::type_info* type = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        type = &typeid(e);
    } catch (...) {
        // For a thrown value that isn't a std::exception, such as an int, the ABI call reports the
        // type of the exception being handled.
        type = abi::__cxa_current_exception_type();
    }
    if (!type) return "unknown";
    int status = 0;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // If demangling fails, the raw mangled name is used. std::free of a null pointer does nothing.
    std::string name = status == 0 && readable ? readable : type->name();
    std::free(readable);
    return name;
}

void UnhandledException(std::exception_ptr error) {
    UnhandledException(ExceptionClassName(error));
}

void Destroy() {
    instance().reset();
}

}  // namespace AppAnalytics
