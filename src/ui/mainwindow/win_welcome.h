#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "ui/controls/elided_label.h"
#include "ui/controls/locked_layout.h"

namespace mainwindow {

// What the folder chooser is asked.
struct FolderRequest {
    std::string actionCaption;
    std::string title;
    std::string prompt;
    std::filesystem::path initialFolder;
};

// The first-run window "Database Location Setup": chooses the folder of the snippet database,
// stores it and quits; the new place is used from the next start.
class winWelcome : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 452;
    static constexpr int kDesignHeight = 281;
    static constexpr const char* kNoFolderText = "Please select a folder as the database location.";

    // The open first-run window, or a new one that has built, opened and shown itself.
    static winWelcome* Instance();
    static winWelcome* Existing();

    // Shows the toolkit's folder chooser; nullopt when cancelled. Tests replace it.
    static inline std::function<std::optional<std::filesystem::path>(const FolderRequest&)>
        chooseFolder;

    QGroupBox* GroupBox1() const { return groupBox1_; }
    controls::ElidedLabel* lblDBLocation() const { return lblDBLocation_; }
    QPushButton* btnSelectFolder() const { return btnSelectFolder_; }
    QPushButton* btnOK() const { return btnOK_; }
    QWidget* ZorvikLogoCanvas() const { return zorvikLogoCanvas_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }

    // The folder "Continue" stores.
    const std::optional<std::filesystem::path>& f() const { return f_; }

    void btnSelectFolder_Action();
    void btnOK_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    winWelcome();
    void CreateControls();
    void Event_Open();

    QGroupBox* groupBox1_ = nullptr;
    controls::ElidedLabel* lblDBLocation_ = nullptr;
    QPushButton* btnSelectFolder_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QWidget* zorvikLogoCanvas_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    // The window's controls by their locked edges; the group box's hold on no edge, and it
    // keeps its size, so what it holds stays put.
    std::unique_ptr<controls::LockedLayout> layout_;
    std::optional<std::filesystem::path> f_;
    bool stored_ = false;
    bool closed_ = false;

    static inline QPointer<winWelcome> instance_;
};

}  // namespace mainwindow
