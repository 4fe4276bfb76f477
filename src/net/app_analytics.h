#pragma once

#include <exception>
#include <string>

#include "net/log_to_analytics.h"

// The application's analytics client and the hits of its close and unhandled-exception events.
namespace AppAnalytics {

// Made once at start-up; later calls keep the one there is.
void Create();
// Null before Create.
LogToAnalytics* Get();
// The close event's hit; waits at most waitMs for it to go out, short enough that the rest of
// the teardown still ends a quit within two seconds when the hit cannot go.
void AppClose(int waitMs = 1500);
// The unhandled-exception event's hit, labelled with the exception's class name.
void UnhandledException(const std::string& className);
// The same, labelled with the full class name of the exception held.
void UnhandledException(std::exception_ptr error);
// The full class name of the exception held ("std::runtime_error"); "unknown" for none.
std::string ExceptionClassName(std::exception_ptr error);
// Drops the client (end of the run, or between tests).
void Destroy();

}  // namespace AppAnalytics
