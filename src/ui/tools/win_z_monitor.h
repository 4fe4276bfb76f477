#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/event_loop.h"
#include "platform/thread.h"
#include "ui/controls/zlistbox.h"

namespace tools {

// Lists every text that passes over the clipboard while it is open, each once; a double click
// opens a listed text as a new snippet. Texts a password manager marks secret are never read
// into it.
class winZMonitor : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 352;
    static constexpr int kReadingPeriodMs = 1500;

    // The open monitor, or a new one that has opened and shown itself.
    static winZMonitor* Instance();
    static winZMonitor* Existing();

    ~winZMonitor() override;

    controls::ZListbox* lstContinutFolder() const { return lstContinutFolder_; }
    // The texts listed since the window opened, after the seed "zorvik". Touched by the
    // reader while it runs, and otherwise on the main thread.
    const std::vector<std::string>& aArray() const { return aArray_; }
    bool ReaderRunning() const { return threadMonitorClipboard_->IsRunning(); }

    void timerMonitorClipboard_Action();
    void threadMonitorClipboard_Run();
    // One reading of the clipboard, on the reader thread.
    void metMonitorClipboard();
    void lstContinutFolder_DoubleClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    winZMonitor();

    void CreateControls();
    void Event_Open();
    void addListed(const std::string& text);
    // Stops the readings and waits until a reading under way has ended.
    void endReader();

    controls::ZListbox* lstContinutFolder_ = nullptr;
    std::vector<std::string> aArray_;
    std::unordered_set<std::string> listed_;
    std::unique_ptr<platform::Timer> timerMonitorClipboard_;
    std::unique_ptr<platform::Thread> threadMonitorClipboard_;
    // Rows handed to the main thread reach only a window that still lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool closed_ = false;

    static inline QPointer<winZMonitor> instance_;
};

}  // namespace tools
