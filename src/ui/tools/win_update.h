#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class HttpCall;
}

namespace tools {

// The update notes window: the newest version's release notes from the maker's site, and a
// button that opens the download page in the browser without quitting.
class winUpdate : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 516;
    static constexpr int kHeight = 373;
    // Release notes are a short page; anything longer is not shown.
    static constexpr std::int64_t kMaxNotesBytes = 2 * 1024 * 1024;

    // The open window, or a new one that has started loading the notes; the caller shows it
    // modally.
    static winUpdate* Instance();
    static winUpdate* Existing();

    // The release notes page on the maker's site.
    static std::string ReleaseNotesUrl();
    // The address a link in the notes opens in the browser: resolved against the notes page,
    // and only http or https; nullopt for anything else.
    static std::optional<std::string> LinkToOpen(const QUrl& link);

    ~winUpdate() override;

    QTextBrowser* ReleaseNotesField() const { return notes_; }
    QPushButton* btnUpdate() const { return btnUpdate_; }
    QPushButton* btnCancel() const { return btnCancel_; }

    void btnUpdate_Action();
    void btnCancel_Action();
    void ReleaseNotesField_AnchorClicked(const QUrl& link);

private:
    winUpdate();
    void ReleaseNotesField_Open();

    QTextBrowser* notes_ = nullptr;
    QPushButton* btnUpdate_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    std::shared_ptr<platform::HttpCall> request_;

    static inline QPointer<winUpdate> instance_;
};

}  // namespace tools
