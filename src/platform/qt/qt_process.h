#pragma once

#include <sys/types.h>

#include <QProcess>
#include <memory>

#include "platform/process.h"

namespace platform_qt {

// A child process through QProcess, leading a process group of its own so that stopping it
// also ends what it started.
class QtProcess : public platform::Process {
public:
    QtProcess();
    ~QtProcess() override;

    void Start(const std::string& program, const std::vector<std::string>& arguments) override;
    std::string ReadAll() override;
    bool IsRunning() const override;
    void Stop(int graceMs) override;

private:
    void finished(int exitCode, QProcess::ExitStatus status);
    void errorOccurred(QProcess::ProcessError error);

    std::unique_ptr<QProcess> process_;
    bool ended_ = false;
};

// True while a process of the group lives. Members that have ended but wait for a parent to
// reap them (an orphan's parent may never do so) count as gone.
bool ProcessGroupLives(pid_t group);

class QtProcesses : public platform::Processes {
public:
    std::unique_ptr<platform::Process> Create() override;
};

}  // namespace platform_qt
