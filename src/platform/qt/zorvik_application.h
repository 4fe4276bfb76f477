#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

class QSocketNotifier;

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

// While it lives, SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) run the given
// quit on the main thread from the event loop instead of ending the process at once, so the
// program quits as it does from its menu. The handler only writes a byte to a pipe that the
// loop watches. One at a time; the former handlers come back when it goes.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> quit);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Once the quit has done its work: from now until the process exits, a signal ends it at
    // once with this status instead of killing it, this object gone or not.
    void EndProcessFromNowOn(int status);

private:
    std::function<void()> quit_;
    bool restore_ = true;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform_qt
