/*
 * Shows release notes fetched over HTTP in a text browser that loads no resources, and hands
 * clicked links and the download page to the system URL opener. One window exists at a time
 * through instance_, a QPointer that turns null once the window deletes itself on close. The load
 * starts in the constructor; request_ holds the call until either callback clears it, and the
 * destructor aborts one still pending. Each callback reaches the window only through a guarded
 * pointer, so an answer that arrives late does nothing.
 */
#include "ui/tools/win_update.h"

#include <QUrl>

#include "net/cls_auto_update.h"
#include "net/service_addresses.h"
#include "platform/http.h"
#include "platform/url_opener.h"

namespace tools {

namespace {

// The notes come from the network: they may not read local files or reach other hosts
// through their images and style sheets, so the viewer loads no resource at all.
class NotesBrowser : public QTextBrowser {
public:
    explicit NotesBrowser(QWidget* parent) : QTextBrowser(parent) {}

    // Returning an empty QVariant for every request leaves images, style sheets and any other
    // referenced resource unloaded, whatever their scheme.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

// A window deleted on close has nulled instance_, so the next call builds a fresh window that
// starts a new load.
winUpdate* winUpdate::Instance() {
    if (!instance_) instance_ = new winUpdate();
    return instance_;
}

winUpdate* winUpdate::Existing() {
    return instance_;
}

std::string winUpdate::ReleaseNotesUrl() {
    return net::SiteUrl() +
           "/version.html?utm_source=Update%2BWindow&utm_medium=Release%2BNotes"
           "&utm_campaign=Zorvik";
}

// A relative link resolves against the notes page to an http or https address on the same host and
// comes back fully encoded; a link whose scheme carries no host, such as mailto, gives nullopt.
std::optional<std::string> winUpdate::LinkToOpen(const QUrl& link) {
    const QUrl page(QString::fromStdString(ReleaseNotesUrl()));
    const QUrl target = page.resolved(link);
    // Lowercased first, so a link written with "HTTPS" passes.
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return std::nullopt;
    return target.toString(QUrl::FullyEncoded).toStdString();
}

winUpdate::winUpdate()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Update Notes");
    setFixedSize(kWidth, kHeight);

    notes_ = new NotesBrowser(this);
    notes_->setObjectName("ReleaseNotesField");
    notes_->setGeometry(20, 14, 476, 305);
    // Links leave for the browser; the viewer itself never navigates.
    notes_->setOpenLinks(false);
    notes_->setOpenExternalLinks(false);
    btnUpdate_ = new QPushButton("&Update", this);
    btnUpdate_->setObjectName("btnUpdate");
    btnUpdate_->setGeometry(324, 331, 80, 22);
    btnUpdate_->setDefault(true);
    btnCancel_ = new QPushButton("Close", this);
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setGeometry(416, 331, 80, 22);
    btnCancel_->setAutoDefault(false);
    setTabOrder(btnUpdate_, btnCancel_);
    setTabOrder(btnCancel_, notes_);

    connect(btnUpdate_, &QPushButton::clicked, this, &winUpdate::btnUpdate_Action);
    connect(btnCancel_, &QPushButton::clicked, this, &winUpdate::btnCancel_Action);
    connect(notes_, &QTextBrowser::anchorClicked, this,
            &winUpdate::ReleaseNotesField_AnchorClicked);
    // The load starts at construction, so Instance can return a window whose notes are still on
    // the way.
    ReleaseNotesField_Open();
}

winUpdate::~winUpdate() {
    // An answer arriving after the window has gone finds nobody to show it to.
    if (request_) request_->Abort();
}

void winUpdate::ReleaseNotesField_Open() {
    platform::HttpRequest request;
    request.url = ReleaseNotesUrl();
    request.maxBodyBytes = kMaxNotesBytes;
    platform::HttpEvents events;
    // The callbacks capture a QPointer, not this: a callback that runs after the window was
    // deleted finds it null and stops.
    QPointer<winUpdate> self(this);
    events.pageReceived = [self](const platform::HttpResponse& page) {
        if (!self) return;
        // Clearing request_ marks the load finished, so the destructor has nothing to abort.
        self->request_.reset();
        // A failed load is reported nowhere: the viewer stays empty.
        if (page.status == 200) self->notes_->setHtml(QString::fromUtf8(page.body));
    };
    events.error = [self](int, const std::string&) {
        if (self) self->request_.reset();
    };
    request_ = platform::http().Start(request, std::move(events));
}

void winUpdate::btnUpdate_Action() {
    platform::urlOpener().OpenURL(clsAutoUpdate::DownloadPageUrl());
}

void winUpdate::btnCancel_Action() {
    close();
}

void winUpdate::ReleaseNotesField_AnchorClicked(const QUrl& link) {
    if (const auto address = LinkToOpen(link)) platform::urlOpener().OpenURL(*address);
}

}  // namespace tools
