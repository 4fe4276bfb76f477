#pragma once

#include <exception>

#include "platform/qt/zorvik_application.h"

namespace testing_support {

// The application of the Qt platform tests; a test can make it let exceptions out of an
// event delivery, or fail while it reports one.
class TestApplication : public platform_qt::ZorvikApplication {
public:
    enum class Unhandled { Handle, LetThrough, FailWhileReporting };

    TestApplication(int& argc, char** argv) : ZorvikApplication(argc, argv) {}
    static TestApplication& Instance() { return *static_cast<TestApplication*>(instance()); }

    Unhandled unhandled = Unhandled::Handle;

protected:
    bool UnhandledException(std::exception_ptr error) override;
};

}  // namespace testing_support
