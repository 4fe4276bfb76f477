#include "platform/qt/qt_http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace platform_qt {

namespace se = platform::socket_error;

class QtHttp::Call : public platform::HttpCall, public std::enable_shared_from_this<Call> {
public:
    Call(QtHttp& owner, const platform::HttpRequest& request, platform::HttpEvents events)
        : owner_(owner), request_(request), events_(std::move(events)) {}

    ~Call() override {
        if (reply_) {
            reply_->disconnect(&context_);
            reply_->abort();
            reply_->deleteLater();
        }
    }

    void Start();
    void Abort() override {
        if (*ended_) return;
        aborted_ = true;
        *ended_ = true;
        if (finished_) return;
        finished_ = true;
        release();
    }
    bool Finished() const override { return finished_; }
    bool Wait(int timeoutMs) override;

private:
    void fail(int code, const std::string& message);
    void onReadyRead();
    void onFinished();
    void restartTimer() {
        if (request_.timeoutMs > 0) timer_.start(request_.timeoutMs);
    }
    // Stops the transfer and lets the owner drop this call.
    void release();
    // Delivers the final event from the event loop, never from inside Qt Network's own code.
    void deliver(std::function<void()> event);

    QtHttp& owner_;
    platform::HttpRequest request_;
    platform::HttpEvents events_;
    QObject context_;
    QTimer timer_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool finished_ = false;
    bool aborted_ = false;
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

void QtHttp::Call::release() {
    timer_.stop();
    if (reply_) {
        reply_->disconnect(&context_);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    auto self = shared_from_this();
    owner_.active_.erase(self);
}

void QtHttp::Call::deliver(std::function<void()> event) {
    finished_ = true;
    auto self = shared_from_this();
    release();
    QMetaObject::invokeMethod(
        owner_.manager_.get(),
        [self, event = std::move(event)] {
            if (self->aborted_) return;
            *self->ended_ = true;
            event();
        },
        Qt::QueuedConnection);
}

void QtHttp::Call::fail(int code, const std::string& message) {
    if (finished_) return;
    auto handler = events_.error;
    deliver([handler, code, message] {
        if (handler) handler(code, message);
    });
}

void QtHttp::Call::Start() {
    if (auto refusal = platform::RefusalOf(request_.url)) {
        fail(*refusal, *refusal == se::kPlainHttpRefused
                           ? "Plain http is refused for a host outside this computer"
                           : "The address is not a valid http or https address");
        return;
    }
    const auto parsed = platform::HttpUrl::Parse(request_.url);
    // Names reserved as never existing are answered here, without asking any name server.
    if (parsed->host == "invalid" ||
        (parsed->host.size() > 8 && parsed->host.ends_with(".invalid"))) {
        fail(se::kHostNotFound, "Host not found");
        return;
    }
    const QUrl url(QString::fromStdString(request_.url), QUrl::StrictMode);
    if (!url.isValid()) {
        fail(se::kBadAddress, "The address is not a valid http or https address");
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : request_.headers)
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    if (!request_.contentType.empty())
        request.setRawHeader("Content-Type", QByteArray::fromStdString(request_.contentType));
    if (parsed->scheme == "https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!owner_.extraCertificates_.empty())
            tls.addCaCertificates(
                QSslCertificate::fromData(QByteArray::fromStdString(owner_.extraCertificates_)));
        request.setSslConfiguration(tls);
    }

    QNetworkReply* reply =
        request_.method == "POST"
            ? owner_.manager_->post(request, QByteArray::fromStdString(request_.body))
            : owner_.manager_->get(request);
    reply_ = reply;
    reply->setReadBufferSize(0);
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the time-out is a promise to the caller.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &context_,
                     [this] { fail(se::kConnectionLost, "The server did not answer in time"); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &context_,
                     [this](qint64 sent, qint64 total) {
                         restartTimer();
                         if (events_.sendProgress && total > 0) events_.sendProgress(sent, total);
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this] { onReadyRead(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this] {
        bool known = false;
        const qint64 length =
            reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > request_.maxBodyBytes)
            fail(se::kBodyTooLarge, "The answer is larger than allowed");
    });
    QObject::connect(reply, &QNetworkReply::finished, &context_, [this] { onFinished(); });
    restartTimer();
}

void QtHttp::Call::onReadyRead() {
    if (finished_ || !reply_) return;
    restartTimer();
    const QByteArray chunk = reply_->readAll();
    if (body_.size() + chunk.size() > request_.maxBodyBytes) {
        fail(se::kBodyTooLarge, "The answer is larger than allowed");
        return;
    }
    body_.append(chunk);
    if (events_.receiveProgress) {
        bool known = false;
        qint64 total = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        events_.receiveProgress(body_.size(), known ? total : body_.size());
    }
}

void QtHttp::Call::onFinished() {
    if (finished_ || !reply_) return;
    onReadyRead();
    if (finished_) return;
    const QNetworkReply::NetworkError error = reply_->error();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the transport's (network and proxy); above are HTTP answers.
    if (error != QNetworkReply::NoError && (error < 200 || !status.isValid())) {
        if (error == QNetworkReply::HostNotFoundError)
            fail(se::kHostNotFound, "Host not found");
        else if (error == QNetworkReply::SslHandshakeFailedError)
            fail(se::kCertificateRejected, reply_->errorString().toStdString());
        else
            fail(se::kConnectionLost, reply_->errorString().toStdString());
        return;
    }
    platform::HttpResponse page;
    page.url = reply_->url().toString().toStdString();
    page.status = status.toInt();
    for (const auto& pair : reply_->rawHeaderPairs())
        page.headers.emplace_back(pair.first.toStdString(), pair.second.toStdString());
    page.body = body_.toStdString();
    auto handler = events_.pageReceived;
    deliver([handler, page = std::move(page)] {
        if (handler) handler(page);
    });
}

bool QtHttp::Call::Wait(int timeoutMs) {
    if (*ended_) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    std::weak_ptr<bool> ended = ended_;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, ended] {
        auto flag = ended.lock();
        if (!flag || *flag) loop.quit();
    });
    poll.start(5);
    limit.start(timeoutMs);
    loop.exec();
    auto flag = ended.lock();
    return !flag || *flag;
}

QtHttp::QtHttp() : manager_(std::make_unique<QNetworkAccessManager>()) {
    // Addresses come from the program's own settings; no proxy is taken from the system.
    manager_->setProxy(QNetworkProxy::NoProxy);
}

QtHttp::~QtHttp() {
    auto calls = active_;
    for (const auto& call : calls) call->Abort();
}

std::shared_ptr<platform::HttpCall> QtHttp::Start(const platform::HttpRequest& request,
                                                  platform::HttpEvents events) {
    auto call = std::make_shared<Call>(*this, request, std::move(events));
    active_.insert(call);
    call->Start();
    return call;
}

void QtHttp::AddTrustedCertificates(const std::string& pem) {
    extraCertificates_ += pem;
}

}  // namespace platform_qt
