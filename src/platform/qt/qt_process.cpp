#include "platform/qt/qt_process.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform_qt {

bool ProcessGroupLives(pid_t group) {
    if (::kill(-group, 0) != 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ")".
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        char state = 0;
        long parent = 0, processGroup = 0;
        if (!(fields >> state >> parent >> processGroup)) continue;
        if (processGroup == group && state != 'Z' && state != 'X') return true;
    }
    // Without /proc only the system's answer is left.
    return static_cast<bool>(error);
}

QtProcess::QtProcess() : process_(std::make_unique<QProcess>()) {
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Its own group: a stop reaches the shell's children too, and a terminal's signals meant
    // for this program do not reach the child.
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] {
        if (events.DataAvailable) events.DataAvailable();
    });
    QObject::connect(
        process_.get(), &QProcess::finished,
        [this](int exitCode, QProcess::ExitStatus status) { finished(exitCode, status); });
    QObject::connect(process_.get(), &QProcess::errorOccurred,
                     [this](QProcess::ProcessError error) { errorOccurred(error); });
}

QtProcess::~QtProcess() {
    Stop(kDefaultStopGraceMs);
}

void QtProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    ended_ = false;
    process_->start(QString::fromStdString(program), list, QIODevice::ReadOnly);
}

std::string QtProcess::ReadAll() {
    return process_->readAllStandardOutput().toStdString();
}

bool QtProcess::IsRunning() const {
    return process_->state() != QProcess::NotRunning;
}

void QtProcess::finished(int exitCode, QProcess::ExitStatus status) {
    if (ended_) return;
    ended_ = true;
    // Output the last read did not take comes before the end.
    if (process_->bytesAvailable() > 0 && events.DataAvailable) events.DataAvailable();
    platform::ProcessEnd end;
    // On a crash the toolkit gives the number of the signal as the code.
    end.kind = status == QProcess::NormalExit ? platform::ProcessEnd::Kind::Exited
                                              : platform::ProcessEnd::Kind::Signaled;
    end.code = exitCode;
    if (events.Completed) events.Completed(end);
}

void QtProcess::errorOccurred(QProcess::ProcessError error) {
    // The other errors end in finished, or are read or write failures of a running process.
    if (error != QProcess::FailedToStart || ended_) return;
    ended_ = true;
    platform::ProcessEnd end;
    end.kind = platform::ProcessEnd::Kind::NotStarted;
    end.code = -1;
    end.reason = process_->errorString().toStdString();
    if (events.Completed) events.Completed(end);
}

void QtProcess::Stop(int graceMs) {
    if (process_->state() == QProcess::NotRunning) return;
    ended_ = true;
    const pid_t group = static_cast<pid_t>(process_->processId());
    if (group <= 0) {
        process_->kill();
        process_->waitForFinished(graceMs);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    ::kill(-group, SIGTERM);
    while (Clock::now() < deadline) {
        if (process_->state() != QProcess::NotRunning) {
            // Reaps the group's leader, which would count as a member until then.
            process_->waitForFinished(20);
        } else if (!ProcessGroupLives(group)) {
            return;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ::kill(-group, SIGKILL);
    process_->waitForFinished(1000);
    // A killed member is gone only once the system has delivered the signal; on a busy
    // machine that can lag behind the leader's end.
    const Clock::time_point killDeadline = Clock::now() + std::chrono::milliseconds(1000);
    while (ProcessGroupLives(group) && Clock::now() < killDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::unique_ptr<platform::Process> QtProcesses::Create() {
    return std::make_unique<QtProcess>();
}

}  // namespace platform_qt
