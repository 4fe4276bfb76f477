#include "platform/qt/qt_http.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

namespace platform_qt {

namespace se = platform::socket_error;

namespace {

// A status line and headers longer than this are no answer of a web server.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// A chunk-size line with its extensions.
constexpr std::size_t kMaxChunkLineBytes = 1024;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Nullopt unless the whole text is a number in that base.
std::optional<std::int64_t> parseNumber(const std::string& text, int base) {
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

class QtHttp::Call : public platform::HttpCall, public std::enable_shared_from_this<Call> {
public:
    Call(QtHttp& owner, const platform::HttpRequest& request, platform::HttpEvents events)
        : owner_(owner), request_(request), events_(std::move(events)) {}

    ~Call() override { closeSocket(); }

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
    enum class Body { None, Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    void fail(int code, const std::string& message);
    void connectSocket(const platform::HttpUrl& url, const QUrl& address);
    void sendRequest(const platform::HttpUrl& url, const QUrl& address);
    void onReadyRead();
    void onClosed();
    // Takes the bytes after the head; false once the call has ended.
    bool readHead(const char*& data, std::size_t& size);
    bool startBody();
    void readBody(const char* data, std::size_t size);
    void readChunked(const char* data, std::size_t size);
    bool keep(const char* data, std::size_t size);
    void complete();
    void restartTimer() {
        if (request_.timeoutMs > 0) idle_.start(request_.timeoutMs);
    }
    void closeSocket();
    // Stops the transfer and lets the owner drop this call.
    void release();
    // Delivers the final event from the event loop, never from inside Qt's socket code.
    void deliver(std::function<void()> event);

    QtHttp& owner_;
    platform::HttpRequest request_;
    platform::HttpEvents events_;
    QObject context_;
    QTimer idle_;
    QTimer deadline_;
    QPointer<QSslSocket> socket_;
    std::int64_t bytesSent_ = 0;
    std::int64_t requestHeadBytes_ = 0;

    bool headDone_ = false;
    std::string head_;
    platform::HttpResponse page_;
    Body body_ = Body::None;
    std::int64_t contentLength_ = -1;
    std::int64_t bodyLeft_ = 0;
    Chunk chunk_ = Chunk::Size;
    std::string chunkLine_;
    std::int64_t chunkLeft_ = 0;
    std::int64_t received_ = 0;

    bool finished_ = false;
    bool aborted_ = false;
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

void QtHttp::Call::closeSocket() {
    if (!socket_) return;
    socket_->disconnect(&context_);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

void QtHttp::Call::release() {
    idle_.stop();
    deadline_.stop();
    closeSocket();
    auto self = shared_from_this();
    owner_.active_.erase(self);
}

void QtHttp::Call::deliver(std::function<void()> event) {
    finished_ = true;
    auto self = shared_from_this();
    release();
    QMetaObject::invokeMethod(
        owner_.context_.get(),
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
    const QUrl address(QString::fromStdString(request_.url), QUrl::StrictMode);
    if (!address.isValid()) {
        fail(se::kBadAddress, "The address is not a valid http or https address");
        return;
    }
    idle_.setSingleShot(true);
    deadline_.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the time-outs are promises to the caller.
    idle_.setTimerType(Qt::PreciseTimer);
    deadline_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&idle_, &QTimer::timeout, &context_,
                     [this] { fail(se::kConnectionLost, "The server did not answer in time"); });
    QObject::connect(&deadline_, &QTimer::timeout, &context_, [this] {
        fail(se::kConnectionLost, "The server did not finish its answer in time");
    });
    connectSocket(*parsed, address);
    restartTimer();
    if (request_.deadlineMs > 0) deadline_.start(request_.deadlineMs);
}

void QtHttp::Call::connectSocket(const platform::HttpUrl& url, const QUrl& address) {
    auto* socket = new QSslSocket;
    socket_ = socket;
    socket->setProxy(QNetworkProxy::NoProxy);
    // The socket stops reading when this much waits for the program; the server is then held
    // back by the connection itself.
    socket->setReadBufferSize(kReadBufferBytes);
    QObject::connect(socket, &QSslSocket::readyRead, &context_, [this] { onReadyRead(); });
    QObject::connect(socket, &QSslSocket::bytesWritten, &context_, [this](qint64 written) {
        restartTimer();
        const auto total = static_cast<std::int64_t>(request_.body.size());
        bytesSent_ += written;
        if (events_.sendProgress && total > 0)
            events_.sendProgress(std::clamp<std::int64_t>(bytesSent_ - requestHeadBytes_, 0, total),
                                 total);
    });
    QObject::connect(socket, &QSslSocket::disconnected, &context_, [this] { onClosed(); });
    QObject::connect(
        socket, &QSslSocket::errorOccurred, &context_, [this](QAbstractSocket::SocketError error) {
            if (finished_ || !socket_) return;
            switch (error) {
                case QAbstractSocket::RemoteHostClosedError:
                    onClosed();
                    break;
                case QAbstractSocket::HostNotFoundError:
                    fail(se::kHostNotFound, "Host not found");
                    break;
                case QAbstractSocket::SslHandshakeFailedError:
                case QAbstractSocket::SslInternalError:
                case QAbstractSocket::SslInvalidUserDataError:
                    fail(se::kCertificateRejected, socket_->errorString().toStdString());
                    break;
                default:
                    fail(se::kConnectionLost, socket_->errorString().toStdString());
                    break;
            }
        });
    const QString host = QString::fromStdString(url.host);
    const auto port = static_cast<quint16>(url.port);
    if (url.scheme == "https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!owner_.extraCertificates_.empty())
            tls.addCaCertificates(
                QSslCertificate::fromData(QByteArray::fromStdString(owner_.extraCertificates_)));
        socket->setSslConfiguration(tls);
        QObject::connect(socket, &QSslSocket::encrypted, &context_,
                         [this, url, address] { sendRequest(url, address); });
        socket->connectToHostEncrypted(host, port);
    } else {
        QObject::connect(socket, &QSslSocket::connected, &context_,
                         [this, url, address] { sendRequest(url, address); });
        socket->connectToHost(host, port);
    }
}

void QtHttp::Call::sendRequest(const platform::HttpUrl& url, const QUrl& address) {
    if (finished_ || !socket_) return;
    restartTimer();
    std::string target =
        address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)
            .toStdString();
    if (target.empty() || target[0] != '/') target.insert(0, "/");
    const std::string shownHost =
        url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    std::string text = request_.method + " " + target + " HTTP/1.1\r\nHost: " + shownHost +
                       (url.portGiven ? ":" + std::to_string(url.port) : "") + "\r\n";
    for (const auto& [name, value] : request_.headers) text += name + ": " + value + "\r\n";
    if (!request_.contentType.empty()) text += "Content-Type: " + request_.contentType + "\r\n";
    if (request_.method == "POST" || !request_.body.empty())
        text += "Content-Length: " + std::to_string(request_.body.size()) + "\r\n";
    // Compressed answers are never asked for, so none can grow past its cap while it unpacks.
    text += "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
    requestHeadBytes_ = static_cast<std::int64_t>(text.size());
    socket_->write(text.data(), static_cast<qint64>(text.size()));
    if (!request_.body.empty())
        socket_->write(request_.body.data(), static_cast<qint64>(request_.body.size()));
}

void QtHttp::Call::onReadyRead() {
    char buffer[16 * 1024];
    while (!finished_ && socket_) {
        const qint64 got = socket_->read(buffer, sizeof buffer);
        if (got <= 0) break;
        restartTimer();
        const char* data = buffer;
        std::size_t size = static_cast<std::size_t>(got);
        if (!headDone_ && !readHead(data, size)) return;
        if (headDone_ && size > 0) readBody(data, size);
    }
}

bool QtHttp::Call::readHead(const char*& data, std::size_t& size) {
    // The head may end inside this read; only the part up to its end is taken.
    const std::size_t before = head_.size();
    head_.append(data, size);
    // The head ends at the first empty line, whether lines end in CR LF or in LF alone.
    std::size_t end = head_.find("\r\n\r\n");
    std::size_t endLength = 4;
    if (const auto bare = head_.find("\n\n"); bare != std::string::npos && bare < end) {
        end = bare;
        endLength = 2;
    }
    if ((end == std::string::npos ? head_.size() : end) > kMaxHeadBytes) {
        fail(se::kBadAnswer, "The answer's headers are too long");
        return false;
    }
    if (end == std::string::npos) {
        size = 0;
        return true;
    }
    const std::size_t taken = end + endLength - before;
    data += taken;
    size -= taken;
    const std::string head = head_.substr(0, end);
    head_.erase();

    std::size_t lineStart = 0;
    bool first = true;
    page_.headers.clear();
    while (lineStart <= head.size()) {
        std::size_t lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = head.size();
        std::string line = head.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lineStart = lineEnd + 1;
        if (first) {
            first = false;
            // "HTTP/1.1 200 OK"
            if (line.rfind("HTTP/", 0) != 0 || line.size() < 12 || line[8] != ' ' ||
                !parseNumber(line.substr(9, 3), 10)) {
                fail(se::kBadAnswer, "The answer is not HTTP");
                return false;
            }
            page_.status = static_cast<int>(*parseNumber(line.substr(9, 3), 10));
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        page_.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    // An interim answer ("100 Continue") is followed by the real one.
    if (page_.status >= 100 && page_.status < 200) {
        if (size > 0) return readHead(data, size);
        return true;
    }
    headDone_ = true;
    return startBody();
}

bool QtHttp::Call::startBody() {
    page_.url = request_.url;
    const std::string encoding = lower(trimmed(page_.Header("Content-Encoding")));
    if (!encoding.empty() && encoding != "identity") {
        fail(se::kBadAnswer, "The answer came in an encoding that was not asked for: " + encoding);
        return false;
    }
    const std::string transfer = lower(trimmed(page_.Header("Transfer-Encoding")));
    const std::string length = trimmed(page_.Header("Content-Length"));
    if (page_.status == 204 || page_.status == 304) {
        body_ = Body::None;
    } else if (!transfer.empty()) {
        if (transfer != "chunked") {
            fail(se::kBadAnswer, "The answer came in a transfer encoding that is not known");
            return false;
        }
        body_ = Body::Chunked;
    } else if (!length.empty()) {
        const auto value = parseNumber(length, 10);
        if (!value) {
            fail(se::kBadAnswer, "The answer's length is not a number");
            return false;
        }
        if (*value > request_.maxBodyBytes && !request_.discardBody) {
            fail(se::kBodyTooLarge, "The answer is larger than allowed");
            return false;
        }
        body_ = Body::Length;
        contentLength_ = bodyLeft_ = *value;
    } else {
        body_ = Body::UntilClose;
    }
    if (body_ == Body::None || (body_ == Body::Length && bodyLeft_ == 0)) {
        complete();
        return false;
    }
    // Room for all the body may hold, taken once: a growing string would hold its old and new
    // copies at once and scatter the heap. Pages are only used as the body fills them.
    if (!request_.discardBody)
        page_.body.reserve(static_cast<std::size_t>(body_ == Body::Length ? contentLength_
                                                                          : request_.maxBodyBytes));
    return true;
}

void QtHttp::Call::readBody(const char* data, std::size_t size) {
    switch (body_) {
        case Body::Chunked:
            readChunked(data, size);
            return;
        case Body::Length: {
            const std::size_t take = std::min<std::size_t>(size, bodyLeft_);
            bodyLeft_ -= static_cast<std::int64_t>(take);
            if (keep(data, take) && bodyLeft_ == 0) complete();
            return;
        }
        case Body::UntilClose:
            keep(data, size);
            return;
        case Body::None:
            return;
    }
}

void QtHttp::Call::readChunked(const char* data, std::size_t size) {
    while (size > 0 && !finished_) {
        switch (chunk_) {
            case Chunk::Size:
            case Chunk::DataEnd:
            case Chunk::Trailer: {
                const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
                const std::size_t part = newline ? newline - data : size;
                chunkLine_.append(data, part);
                if (chunkLine_.size() > kMaxChunkLineBytes) {
                    fail(se::kBadAnswer, "The answer's chunks are malformed");
                    return;
                }
                if (!newline) return;
                data += part + 1;
                size -= part + 1;
                std::string line = std::move(chunkLine_);
                chunkLine_.clear();
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (chunk_ == Chunk::DataEnd) {
                    if (!line.empty()) {
                        fail(se::kBadAnswer, "The answer's chunks are malformed");
                        return;
                    }
                    chunk_ = Chunk::Size;
                } else if (chunk_ == Chunk::Trailer) {
                    if (line.empty()) {
                        complete();
                        return;
                    }
                } else {
                    const auto value = parseNumber(trimmed(line.substr(0, line.find(';'))), 16);
                    if (!value) {
                        fail(se::kBadAnswer, "The answer's chunks are malformed");
                        return;
                    }
                    chunkLeft_ = *value;
                    chunk_ = chunkLeft_ == 0 ? Chunk::Trailer : Chunk::Data;
                }
                break;
            }
            case Chunk::Data: {
                const std::size_t take = std::min<std::size_t>(size, chunkLeft_);
                if (!keep(data, take)) return;
                data += take;
                size -= take;
                chunkLeft_ -= static_cast<std::int64_t>(take);
                if (chunkLeft_ == 0) chunk_ = Chunk::DataEnd;
                break;
            }
        }
    }
}

bool QtHttp::Call::keep(const char* data, std::size_t size) {
    if (size == 0) return true;
    received_ += static_cast<std::int64_t>(size);
    if (!request_.discardBody) {
        if (received_ > request_.maxBodyBytes) {
            fail(se::kBodyTooLarge, "The answer is larger than allowed");
            return false;
        }
        page_.body.append(data, size);
    }
    if (events_.receiveProgress)
        events_.receiveProgress(received_, contentLength_ >= 0 ? contentLength_ : received_);
    return !finished_;
}

void QtHttp::Call::onClosed() {
    if (finished_ || !socket_) return;
    // What the socket still holds came before the close.
    onReadyRead();
    if (finished_) return;
    if (headDone_ && body_ == Body::UntilClose)
        complete();
    else
        fail(se::kConnectionLost, "The server closed the connection before its answer ended");
}

void QtHttp::Call::complete() {
    if (finished_) return;
    auto handler = events_.pageReceived;
    deliver([handler, page = std::move(page_)] {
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

QtHttp::QtHttp() : context_(std::make_unique<QObject>()) {}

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
