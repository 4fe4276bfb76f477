#pragma once

#include <QApplication>
#include <exception>

namespace platform_qt {

// The Qt application with the cooperative-thread promise: the main thread holds the run baton
// whenever it runs program code (from construction on, through every delivery, after a loop
// returns and at teardown) and gives it up only while its event loop waits, or for one turn
// of the waiting workers after each outermost delivery. It also catches what escapes an event
// handler: a quit request ends the handler quietly, anything else goes to UnhandledException
// and the loop goes on.
class ZorvikApplication : public QApplication {
public:
    ZorvikApplication(int& argc, char** argv);
    ~ZorvikApplication() override;

    // The application's loop; the main thread holds the baton again when it returns.
    static int exec();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // Returns true when the exception counts as handled; false lets it end the program.
    virtual bool UnhandledException(std::exception_ptr error);

private:
    int deliveryDepth_ = 0;
};

}  // namespace platform_qt
