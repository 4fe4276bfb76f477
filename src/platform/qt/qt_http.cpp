#include "platform/qt/qt_http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform_qt {

namespace se = platform::socket_error;

namespace {

// Status lines and headers of one answer, its interim answers included, longer than this are
// no answer of a web server.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr char kProxyAnswerTooLong[] = "The proxy's answer is too long";
// The page of a proxy's 407, which Qt's tunnel reads past while it gives the login: more than
// any proxy's error page.
constexpr std::size_t kMaxProxyPageBytes = 4 * 1024 * 1024;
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

// Finds where a head ends, at its empty line, as its bytes arrive in pieces: a line ends in LF
// with or without CR before it, in any mix.
class HeadEndScanner {
public:
    // How many of these bytes belong to the head: all of them until it has ended.
    std::size_t Scan(std::string_view bytes) {
        std::size_t at = 0;
        while (!ended_ && at < bytes.size()) {
            const char c = bytes[at++];
            if (c == '\n') {
                ended_ = atLineStart_;
                atLineStart_ = true;
                carriageReturn_ = false;
            } else if (c == '\r' && atLineStart_ && !carriageReturn_) {
                carriageReturn_ = true;
            } else {
                atLineStart_ = false;
                carriageReturn_ = false;
            }
        }
        return at;
    }
    bool Ended() const { return ended_; }

private:
    bool ended_ = false;
    bool atLineStart_ = false;
    bool carriageReturn_ = false;
};

// What Qt's tunnel has read of one of the proxy's answers: its head and the page after it.
struct ProxyAnswerRead {
    HeadEndScanner scanner;
    std::size_t head = 0;
    std::size_t page = 0;

    // Whether the answer is past its bounds once the bytes still unread are counted too.
    bool PastBounds(std::size_t unread) const {
        return head + (scanner.Ended() ? 0 : unread) > kMaxHeadBytes ||
               page + (scanner.Ended() ? unread : 0) > kMaxProxyPageBytes;
    }
};

// Nullopt unless the whole text is a number in that base.
std::optional<std::int64_t> parseNumber(const std::string& text, int base) {
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < 0)
        return std::nullopt;
    return value;
}

// A field name's characters (RFC 9110, section 5.6.2); an empty name is none.
bool isToken(std::string_view name) {
    constexpr std::string_view kSigns = "!#$%&'*+-.^_`|~";
    // ASCII only, whatever the locale says of other bytes.
    return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               kSigns.find(c) != std::string_view::npos;
    });
}

// CR, LF or NUL would end a request header early and start another.
bool breaksLine(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// The path and query as parsed, without the fragment: the server gets the percent-encoding as
// written (a decoded "%2E%2E" would be a dot segment). Bytes outside printable ASCII, which the
// address check lets through only as letters of other scripts, go out percent-encoded. Qt's
// own encoder would encode the "%" of an escape again.
std::string requestTarget(const std::string& pathAndQuery) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string target;
    for (const unsigned char c : pathAndQuery.substr(0, pathAndQuery.find('#'))) {
        if (c > 0x20 && c < 0x7F) {
            target += static_cast<char>(c);
        } else {
            target += '%';
            target += kHex[c >> 4];
            target += kHex[c & 0xF];
        }
    }
    return target;
}

// A socket error as the error event reports it.
std::pair<int, std::string> transportError(QAbstractSocket::SocketError error,
                                           const QString& text) {
    switch (error) {
        case QAbstractSocket::HostNotFoundError:
            return {se::kHostNotFound, "Host not found"};
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            return {se::kCertificateRejected, text.toStdString()};
        case QAbstractSocket::ProxyAuthenticationRequiredError:
            return {se::kProxyRefused, "The proxy asks for a user name and password"};
        case QAbstractSocket::ProxyConnectionRefusedError:
        case QAbstractSocket::ProxyConnectionClosedError:
        case QAbstractSocket::ProxyConnectionTimeoutError:
        case QAbstractSocket::ProxyNotFoundError:
        case QAbstractSocket::ProxyProtocolError:
            return {se::kProxyRefused, text.toStdString()};
        default:
            return {se::kConnectionLost, text.toStdString()};
    }
}

// Questions to the system's lookup that are queued or being answered.
std::atomic<int> proxyQuestionsOpen{0};

// Whether the address may go through a proxy. Plain http only ever goes to this computer, and
// a proxy elsewhere could not reach this computer's own addresses.
bool mayUseProxy(const platform::HttpUrl& url) {
    return url.scheme == "https" && !platform::IsLoopbackHost(url.host) &&
           !QHostAddress(QString::fromStdString(url.host)).isLoopback();
}

// A proxy's login goes out as its bytes. They travel in the proxy's user name and password as
// Latin-1 characters, which the tunnel request and Qt's SOCKS5 login write back as the same
// bytes, as do Qt's Basic and Digest answers; a login given as text is sent as its UTF-8.
QString loginBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString loginBytes(const QString& text) {
    return loginBytes(text.toUtf8().toStdString());
}

// The first proxy of the system's answer that tunnels; nullopt to connect directly. Both kinds
// tunnel, so the origin's certificate is still checked end to end.
std::optional<QNetworkProxy> tunnellingProxy(const QList<QNetworkProxy>& proxies) {
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy) return std::nullopt;
        if (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::Socks5Proxy)
            return proxy;
    }
    return std::nullopt;
}

// Whether a 407 answer offers that scheme (lower case): Qt's tunnel reads the scheme at the
// start of each Proxy-Authenticate field.
bool offers(const platform::HttpResponse& answer, std::string_view scheme) {
    return std::any_of(answer.headers.begin(), answer.headers.end(), [&](const auto& field) {
        return lower(field.first) == "proxy-authenticate" &&
               lower(field.second.substr(0, field.second.find(' '))) == scheme;
    });
}

// The proxy the variables name; nullopt to connect directly. The tunnel request carries the
// login in Basic form from the start, as curl sends it; Qt gives it to a SOCKS5 proxy that asks
// for one (RFC 1929).
std::optional<QNetworkProxy> chosenProxy(const platform::ProxyChoice& choice) {
    using Use = platform::ProxyChoice::Use;
    if (choice.use != Use::Http && choice.use != Use::Socks5 && choice.use != Use::Socks5Hostname)
        return std::nullopt;
    QNetworkProxy proxy(
        choice.use == Use::Http ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy,
        QString::fromStdString(choice.host), static_cast<quint16>(choice.port),
        loginBytes(choice.user), loginBytes(choice.password));
    // The call looks the name up itself and gives the proxy an address.
    if (choice.use == Use::Socks5)
        proxy.setCapabilities(proxy.capabilities() & ~QNetworkProxy::HostNameLookupCapability);
    return proxy;
}

// Asks the system's lookup, which may wait for ever on a proxy script and answers one question
// at a time anyway, on one thread for the whole process, started with the first question. The
// thread and its queue are never freed: nothing at exit waits for the thread, and nothing it
// touches goes before it.
class ProxyAsker {
public:
    struct Question {
        QNetworkProxyQuery query;
        // Expires when the call that asks has ended: its question is then not asked.
        std::weak_ptr<void> asking;
        // Runs on the asking thread.
        std::function<void(const std::optional<QNetworkProxy>&)> answer;
    };

    static ProxyAsker& Get() {
        static ProxyAsker* const asker = new ProxyAsker;
        return *asker;
    }

    // Throws std::system_error when the thread cannot start; the next question tries again.
    void Ask(Question question) {
        std::lock_guard lock(mutex_);
        if (!started_) {
            std::thread([this] { run(); }).detach();
            started_ = true;
        }
        // While a lookup never returns, the questions of calls that have ended go here, so
        // the queue holds no more than the calls still waiting.
        proxyQuestionsOpen -= static_cast<int>(
            std::erase_if(queue_, [](const Question& queued) { return queued.asking.expired(); }));
        queue_.push_back(std::move(question));
        ++proxyQuestionsOpen;
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            Question question = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            if (!question.asking.expired())
                question.answer(
                    tunnellingProxy(QNetworkProxyFactory::systemProxyForQuery(question.query)));
            question = {};
            --proxyQuestionsOpen;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Question> queue_;
    bool started_ = false;
};

// A call's socket. An ended call stops at once: the socket is aborted, with the sockets Qt made
// under it, before the end returns. Two cases wait. A socket inside one of its own signals is
// freed only once no signal of it is being handled, as Qt returns through it. And a TLS socket
// aborted inside its own signal leaves Qt's TLS code, as the signal returns or through an event
// already posted to it, without its TLS state: it is aborted as it is freed, once that signal
// has returned, never later, whatever loop the code that ended it runs.
class CallSocket : public QSslSocket {
public:
    // Held while the call handles a signal of the socket or of a socket Qt made under it.
    class InSignal {
    public:
        explicit InSignal(CallSocket& socket, bool inner = false) : socket_(socket), inner_(inner) {
            ++socket_.inSignals_;
            if (inner_) ++socket_.innerSignals_;
        }
        ~InSignal() {
            if (inner_) --socket_.innerSignals_;
            if (--socket_.inSignals_ == 0 && socket_.disposed_) socket_.freeSoon();
        }
        InSignal(const InSignal&) = delete;
        InSignal& operator=(const InSignal&) = delete;

    private:
        CallSocket& socket_;
        const bool inner_;
    };

    ~CallSocket() override { abort(); }

    // Stops all network activity of the socket and frees it. The socket may be gone on return.
    void Dispose() {
        if (disposed_) return;
        disposed_ = true;
        if (inSignals_ == 0) {
            delete this;
            return;
        }
        if (mode() != QSslSocket::UnencryptedMode) return;
        if (innerSignals_ == 0) {
            abort();
            return;
        }
        // Aborting this socket, or the one Qt's proxy code keeps between, would free Qt's
        // connection to the proxy, whose signal is on the stack: that connection alone stops.
        for (QAbstractSocket* inner : findChildren<QAbstractSocket*>())
            if (inner->proxy().type() == QNetworkProxy::NoProxy) inner->abort();
    }

private:
    // Not a deferred delete: a loop the ending code runs would hold that back.
    void freeSoon() {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [socket = QPointer<CallSocket>(this)] { delete socket; },
            Qt::QueuedConnection);
    }

    int inSignals_ = 0;
    int innerSignals_ = 0;
    bool disposed_ = false;
};

}  // namespace

class QtHttp::Call : public platform::HttpCall, public std::enable_shared_from_this<Call> {
public:
    Call(QtHttp& owner, const platform::HttpRequest& request, platform::HttpEvents events)
        : owner_(owner), request_(request), events_(std::move(events)) {}

    ~Call() override { closeSockets(); }

    void Start();
    void Abort() override {
        if (*ended_) return;
        aborted_ = true;
        *ended_ = true;
        dropEvents();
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
    void fail(const std::pair<int, std::string>& error) { fail(error.first, error.second); }
    // Connecting: one socket through the proxy, or one per address of the name.
    void desktopProxyKnown(std::optional<QNetworkProxy> proxy);
    void proxyKnown(const std::optional<QNetworkProxy>& proxy);
    void lookUp();
    void tryNextAddress();
    CallSocket* newAttempt();
    // Connects a signal of the socket to this call, which lives, as the socket does, until the
    // slot has returned.
    template <typename Signal, typename Slot>
    void onSignal(CallSocket* socket, Signal signal, Slot slot);
    void attemptFailed(CallSocket* socket, QAbstractSocket::SocketError error);
    void connected(CallSocket* socket);
    // Through an http:// proxy: the tunnel is asked for here, as Qt's own request names an IPv6
    // target without its brackets and writes a login in Latin-1.
    void askForTunnel();
    // The proxy's answer, whose head ends there.
    void tunnelAnswered(std::size_t end);
    void tunnelAnswerRead();
    void loginThroughQt();
    // Holds Qt's exchange with the proxy to the call's head cap and idle limit, and ends a login
    // the proxy refuses.
    void watchQtsLogin(CallSocket* socket);
    void loginRefused();
    void startTls();
    void sendRequest();
    // Reading.
    void onReadyRead();
    void onClosed();
    void readHeads();
    // The end of the head being read (just past its blank line), or npos for now.
    std::size_t headEnd();
    // Fields into the page; false once the call has ended.
    bool readHead(std::string_view head);
    // Ends the call for an answer that breaks HTTP: the proxy's refusal while it is the proxy's.
    void badAnswer(const std::string& message);
    bool readStatusLine(std::string_view line);
    bool startBody();
    void readBody(const char* data, std::size_t size);
    void readChunked(const char* data, std::size_t size);
    bool keep(const char* data, std::size_t size);
    void complete();
    void restartTimer() {
        if (request_.timeoutMs > 0) idle_.start(request_.timeoutMs);
    }
    void closeSockets();
    void dispose(CallSocket* socket);
    // Stops the transfer and lets the owner drop this call.
    void release();
    // Delivers the final event from the event loop, never from inside Qt's socket code.
    void deliver(std::function<void()> event);
    // The events often hold their caller, and the caller this call: they go at the end so that
    // neither keeps the other alive. While a progress handler runs they stay until it returns.
    void dropEvents() {
        if (reporting_ == 0) events_ = {};
    }
    void reportProgress(const std::function<void(std::int64_t, std::int64_t)>& handler,
                        std::int64_t done, std::int64_t total);

    QtHttp& owner_;
    platform::HttpRequest request_;
    platform::HttpEvents events_;
    platform::HttpUrl url_;
    QUrl address_;
    QObject context_;
    QTimer idle_;
    QTimer deadline_;
    QTimer nextAddress_;
    // The SOCKS proxy each address is reached through, or none.
    QNetworkProxy viaProxy_{QNetworkProxy::NoProxy};
    // The http:// proxy asked for a tunnel, or none.
    QNetworkProxy tunnelProxy_{QNetworkProxy::NoProxy};
    // A login from the desktop's settings, given only in answer to the proxy's 407.
    QString desktopUser_;
    QString desktopPassword_;
    // The host as requests name it: a name in its ASCII form, an IPv6 address in brackets.
    std::string wireHost_;
    // From the tunnel request until the proxy's answer.
    bool tunnelling_ = false;
    // Held while the call waits for the system's proxy lookup.
    std::shared_ptr<bool> asking_;
    int lookupId_ = -1;
    QList<QHostAddress> addresses_;
    qsizetype tried_ = 0;
    std::vector<QPointer<CallSocket>> attempts_;
    QPointer<CallSocket> socket_;
    std::int64_t bytesSent_ = 0;
    std::int64_t requestHeadBytes_ = 0;

    bool headDone_ = false;
    // Bytes of heads not yet read, and how far the search for the end of the first has come.
    std::string held_;
    std::size_t scanned_ = 0;
    HeadEndScanner headScanner_;
    std::size_t headBytes_ = 0;
    bool http10_ = false;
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
    int reporting_ = 0;
    bool reading_ = false;
    bool closeWaits_ = false;
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

void QtHttp::Call::dispose(CallSocket* socket) {
    socket->disconnect(&context_);
    for (QAbstractSocket* inner : socket->findChildren<QAbstractSocket*>())
        inner->disconnect(&context_);
    socket->Dispose();
}

void QtHttp::Call::closeSockets() {
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = -1;
    nextAddress_.stop();
    for (const auto& attempt : attempts_)
        if (attempt) dispose(attempt);
    attempts_.clear();
    if (socket_) dispose(socket_);
    socket_ = nullptr;
}

void QtHttp::Call::release() {
    asking_.reset();
    idle_.stop();
    deadline_.stop();
    closeSockets();
    auto self = shared_from_this();
    owner_.active_.erase(self);
}

void QtHttp::Call::deliver(std::function<void()> event) {
    finished_ = true;
    auto self = shared_from_this();
    dropEvents();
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

void QtHttp::Call::reportProgress(const std::function<void(std::int64_t, std::int64_t)>& handler,
                                  std::int64_t done, std::int64_t total) {
    if (!handler) return;
    // The handler may end the call (an abort, or a failure in a loop it runs): the events it
    // belongs to are dropped once it has returned, even if it throws.
    struct Reporting {
        Call& call;
        ~Reporting() {
            if (--call.reporting_ == 0 && call.finished_) call.events_ = {};
        }
    } reporting{*this};
    ++reporting_;
    handler(done, total);
}

void QtHttp::Call::fail(int code, const std::string& message) {
    if (finished_) return;
    deliver([handler = std::move(events_.error), code, message] {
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
    url_ = *platform::HttpUrl::Parse(request_.url);
    for (const auto& [name, value] : request_.headers)
        if (breaksLine(name) || breaksLine(value)) {
            fail(se::kBadRequest, "A request header holds a line break or NUL: " + name);
            return;
        }
    if (breaksLine(request_.contentType)) {
        fail(se::kBadRequest, "The content type holds a line break or NUL");
        return;
    }
    // Names reserved as never existing are answered here, without asking any name server.
    if (url_.host == "invalid" || (url_.host.size() > 8 && url_.host.ends_with(".invalid"))) {
        fail(se::kHostNotFound, "Host not found");
        return;
    }
    // Refuses what a URL may not hold (blanks, control bytes, "<", a stray "%"), which the
    // request line could not carry either.
    address_ = QUrl(QString::fromStdString(url_.ToString()), QUrl::StrictMode);
    if (!address_.isValid()) {
        fail(se::kBadAddress, "The address is not a valid http or https address");
        return;
    }
    // Names go out in their ASCII (IDNA) form, as curl sends them.
    wireHost_ = url_.host.find(':') != std::string::npos
                    ? url_.HostAsWritten()
                    : address_.host(QUrl::FullyEncoded).toStdString();
    for (QTimer* timer : {&idle_, &deadline_, &nextAddress_}) {
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5% early; the time-outs are promises to the caller.
        timer->setTimerType(Qt::PreciseTimer);
    }
    QObject::connect(&idle_, &QTimer::timeout, &context_, [this] {
        auto self = shared_from_this();
        fail(se::kConnectionLost, "The server did not answer in time");
    });
    QObject::connect(&deadline_, &QTimer::timeout, &context_, [this] {
        auto self = shared_from_this();
        fail(se::kConnectionLost, "The server did not finish its answer in time");
    });
    QObject::connect(&nextAddress_, &QTimer::timeout, &context_, [this] { tryNextAddress(); });
    restartTimer();
    if (request_.deadlineMs > 0) deadline_.start(request_.deadlineMs);
    if (!mayUseProxy(url_)) {
        lookUp();
        return;
    }
    const platform::ProxyChoice choice = platform::ProxyForHttps(
        url_.host, [](const char* name) { return qgetenv(name).toStdString(); });
    if (choice.use == platform::ProxyChoice::Use::Unusable) {
        fail(se::kProxyUnusable, choice.problem);
        return;
    }
    if (choice.use != platform::ProxyChoice::Use::SystemLookup) {
        proxyKnown(chosenProxy(choice));
        return;
    }
    // The system's answer may wait for a proxy script to be fetched and run, for ever if its
    // server never answers: the windows, this call's own time-outs and the quit go on meanwhile.
    asking_ = std::make_shared<bool>();
    // Runs on the asker's thread; a call or client gone meanwhile drops the answer.
    auto answer = [weak = weak_from_this(),
                   mailbox = owner_.mailbox_](const std::optional<QNetworkProxy>& proxy) {
        std::lock_guard lock(mailbox->mutex);
        if (!mailbox->context) return;
        QMetaObject::invokeMethod(
            mailbox->context,
            [weak, proxy] {
                if (const auto self = weak.lock()) self->desktopProxyKnown(proxy);
            },
            Qt::QueuedConnection);
    };
    try {
        ProxyAsker::Get().Ask({QNetworkProxyQuery(address_), asking_, std::move(answer)});
    } catch (const std::system_error& error) {
        fail(se::kDriverFailure,
             std::string("The system's proxy settings could not be asked for: ") + error.what());
    }
}

void QtHttp::Call::desktopProxyKnown(std::optional<QNetworkProxy> proxy) {
    if (finished_ || !proxy) {
        proxyKnown(proxy);
        return;
    }
    if (proxy->type() == QNetworkProxy::HttpProxy) {
        desktopUser_ = proxy->user();
        desktopPassword_ = proxy->password();
        proxy->setUser({});
        proxy->setPassword({});
    } else {
        const std::string user = proxy->user().toStdString();
        const std::string password = proxy->password().toStdString();
        if (const std::string problem = platform::Socks5LoginProblem(user, password);
            !problem.empty()) {
            fail(se::kProxyUnusable, "The system's proxy settings hold " + problem);
            return;
        }
        proxy->setUser(loginBytes(user));
        proxy->setPassword(loginBytes(password));
    }
    proxyKnown(proxy);
}

void QtHttp::Call::proxyKnown(const std::optional<QNetworkProxy>& proxy) {
    if (finished_) return;
    if (!proxy) {
        lookUp();
        return;
    }
    if (proxy->type() == QNetworkProxy::HttpProxy) {
        tunnelProxy_ = *proxy;
        CallSocket* socket = newAttempt();
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(proxy->hostName(), proxy->port());
        return;
    }
    // A SOCKS proxy that is not to look names up is given the addresses found here, in turn.
    if (!proxy->capabilities().testFlag(QNetworkProxy::HostNameLookupCapability)) {
        viaProxy_ = *proxy;
        lookUp();
        return;
    }
    CallSocket* socket = newAttempt();
    socket->setProxy(*proxy);
    socket->connectToHost(QString::fromStdString(url_.host), static_cast<quint16>(url_.port));
}

void QtHttp::Call::lookUp() {
    if (const auto listed = owner_.hostAddresses_.find(url_.host);
        listed != owner_.hostAddresses_.end()) {
        for (const auto& address : listed->second)
            addresses_.append(QHostAddress(QString::fromStdString(address)));
        tryNextAddress();
        return;
    }
    const QString host = QString::fromStdString(url_.host);
    if (QHostAddress literal; literal.setAddress(host)) {
        addresses_ = {literal};
        tryNextAddress();
        return;
    }
    // One lookup for every attempt: the sockets are given addresses, never the name.
    lookupId_ = QHostInfo::lookupHost(host, &context_, [this](const QHostInfo& info) {
        lookupId_ = -1;
        auto self = shared_from_this();
        if (finished_) return;
        addresses_ = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses_.isEmpty()) {
            fail(se::kHostNotFound, "Host not found");
            return;
        }
        tryNextAddress();
    });
}

void QtHttp::Call::tryNextAddress() {
    if (finished_ || tried_ >= addresses_.size()) return;
    const QHostAddress address = addresses_[tried_++];
    CallSocket* socket = newAttempt();
    socket->setProxy(viaProxy_);
    // An address that neither answers nor refuses is not waited for: the next starts beside it.
    if (tried_ < addresses_.size()) nextAddress_.start(kNextAddressDelayMs);
    socket->connectToHost(address, static_cast<quint16>(url_.port));
}

CallSocket* QtHttp::Call::newAttempt() {
    auto* socket = new CallSocket;
    attempts_.push_back(socket);
    // The socket stops reading when this much waits for the program; the server is then held
    // back by the connection itself.
    socket->setReadBufferSize(kReadBufferBytes);
    if (url_.scheme == "https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Read from a file, the certificates join the system's, which OpenSSL looks up as it
        // needs them; given as a list they would replace them.
        if (owner_.trustedFile_) tls.addCaCertificates(owner_.trustedFile_->fileName());
        socket->setSslConfiguration(tls);
    }
    onSignal(socket, &QSslSocket::connected, [this, socket] { connected(socket); });
    onSignal(socket, &QSslSocket::errorOccurred,
             [this, socket](QAbstractSocket::SocketError error) { attemptFailed(socket, error); });
    return socket;
}

template <typename Signal, typename Slot>
void QtHttp::Call::onSignal(CallSocket* socket, Signal signal, Slot slot) {
    QObject::connect(socket, signal, &context_, [this, socket, slot](auto... arguments) -> void {
        const CallSocket::InSignal inSignal(*socket);
        const auto self = shared_from_this();
        slot(arguments...);
    });
}

void QtHttp::Call::attemptFailed(CallSocket* socket, QAbstractSocket::SocketError error) {
    if (finished_) return;
    auto reported = transportError(error, socket->errorString());
    // Until the tunnel stands every failure is the proxy's, though Qt reports some of a SOCKS
    // proxy's refusals as the server's (host not found, connection refused).
    if (socket->proxy().type() != QNetworkProxy::NoProxy ||
        tunnelProxy_.type() != QNetworkProxy::NoProxy)
        reported.first = se::kProxyRefused;
    std::erase(attempts_, socket);
    dispose(socket);
    // A refused address is passed over at once.
    if (tried_ < addresses_.size()) {
        nextAddress_.stop();
        tryNextAddress();
    } else if (attempts_.empty()) {
        fail(reported);
    }
}

void QtHttp::Call::connected(CallSocket* socket) {
    if (finished_) return;
    nextAddress_.stop();
    std::erase(attempts_, socket);
    for (const auto& attempt : attempts_)
        if (attempt) dispose(attempt);
    attempts_.clear();
    socket->disconnect(&context_);
    socket_ = socket;
    onSignal(socket, &QSslSocket::readyRead, [this] { onReadyRead(); });
    onSignal(socket, &QSslSocket::bytesWritten, [this](qint64 written) {
        restartTimer();
        // The tunnel request is no part of the body.
        if (tunnelling_) return;
        const auto total = static_cast<std::int64_t>(request_.body.size());
        bytesSent_ += written;
        if (total > 0)
            reportProgress(events_.sendProgress,
                           std::clamp<std::int64_t>(bytesSent_ - requestHeadBytes_, 0, total),
                           total);
    });
    onSignal(socket, &QSslSocket::disconnected, [this] { onClosed(); });
    onSignal(socket, &QSslSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
        if (finished_ || !socket_) return;
        if (error == QAbstractSocket::RemoteHostClosedError) {
            onClosed();
            return;
        }
        auto reported = transportError(error, socket_->errorString());
        if (tunnelling_) reported.first = se::kProxyRefused;
        fail(reported);
    });
    restartTimer();
    if (url_.scheme != "https") {
        sendRequest();
        return;
    }
    onSignal(socket, &QSslSocket::encrypted, [this] { sendRequest(); });
    if (tunnelProxy_.type() == QNetworkProxy::HttpProxy)
        askForTunnel();
    else
        startTls();
}

void QtHttp::Call::askForTunnel() {
    tunnelling_ = true;
    // The lines Qt's own request sent, with an IPv6 target in brackets (RFC 9110, section 9.3.6).
    std::string text = "CONNECT " + wireHost_ + ":" + std::to_string(url_.port) +
                       " HTTP/1.1\r\nProxy-Connection: keep-alive\r\nHost: " + wireHost_ +
                       "\r\nUser-Agent: Mozilla/5.0\r\n";
    const QByteArray user = tunnelProxy_.user().toLatin1();
    const QByteArray password = tunnelProxy_.password().toLatin1();
    if (!user.isEmpty() || !password.isEmpty())
        text += "Proxy-Authorization: Basic " + (user + ':' + password).toBase64().toStdString() +
                "\r\n";
    text += "\r\n";
    socket_->write(text.data(), static_cast<qint64>(text.size()));
}

void QtHttp::Call::tunnelAnswered(std::size_t end) {
    const int status = page_.status;
    if (status == 407 && !(desktopUser_.isEmpty() && desktopPassword_.isEmpty())) {
        loginThroughQt();
    } else if (status == 407) {
        fail(se::kProxyRefused, "The proxy asks for a user name and password");
    } else if (status > 299) {
        fail(se::kProxyRefused,
             "The proxy answered the tunnel request with status " + std::to_string(status));
    } else if (end != held_.size()) {
        // TLS has the client speak first: anything more is not the server's.
        fail(se::kProxyRefused, "The proxy sent more than its answer to the tunnel request");
    } else {
        tunnelAnswerRead();
        bytesSent_ = 0;
        startTls();
    }
}

void QtHttp::Call::tunnelAnswerRead() {
    tunnelling_ = false;
    held_.clear();
    scanned_ = 0;
    headScanner_ = {};
    headBytes_ = 0;
    page_ = {};
}

// The desktop's proxy asks for the login: Qt's own tunnel gives it, in the strongest scheme the
// proxy offers (Digest, NTLM, then Basic). It writes Digest and Basic logins in Latin-1, which
// carries a UTF-8 login as the Latin-1 characters of its bytes, and NTLM's in UTF-16, from the
// text itself.
void QtHttp::Call::loginThroughQt() {
    const bool asText = !offers(page_, "digest") && offers(page_, "ntlm");
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, tunnelProxy_.hostName(), tunnelProxy_.port(),
                        asText ? desktopUser_ : loginBytes(desktopUser_),
                        asText ? desktopPassword_ : loginBytes(desktopPassword_));
    // From here the login is Qt's tunnel's alone.
    desktopUser_.clear();
    desktopPassword_.clear();
    tunnelProxy_ = QNetworkProxy(QNetworkProxy::NoProxy);
    tunnelAnswerRead();
    dispose(socket_);
    socket_ = nullptr;
    CallSocket* socket = newAttempt();
    socket->setProxy(proxy);
    socket->connectToHost(QString::fromStdString(url_.host), static_cast<quint16>(url_.port));
    watchQtsLogin(socket);
}

// Qt's tunnel talks to the proxy on a socket of its own under the call's, and reads the answers
// itself: the call's reader, its head cap and its idle timer see none of it. While the tunnel is
// asked for, that socket's reads are held in a read transaction, so that what Qt's tunnel took
// of the proxy's answer can be counted once it has read: its head against the head cap, the page
// of a 407 against a bound of its own.
void QtHttp::Call::watchQtsLogin(CallSocket* socket) {
    auto requests = std::make_shared<int>(0);
    auto answer = std::make_shared<ProxyAnswerRead>();
    for (QAbstractSocket* inner : socket->findChildren<QAbstractSocket*>()) {
        // The socket to the origin goes through the tunnel, the one to the proxy through none.
        if (inner->proxy().type() != QNetworkProxy::NoProxy) continue;
        // Counts what Qt's tunnel read since the transaction started, and ends the transaction.
        // What it left unread counts too: the bounds hold however Qt reads.
        const auto countTaken = [this, inner, answer] {
            if (!inner->isTransactionStarted()) return;
            const qint64 unread = inner->bytesAvailable();
            inner->rollbackTransaction();
            const qint64 taken = inner->bytesAvailable() - unread;
            // Past the head cap, the head is too long wherever it ends.
            const QByteArray start =
                answer->scanner.Ended()
                    ? QByteArray()
                    : inner->peek(std::min<qint64>(taken, static_cast<qint64>(kMaxHeadBytes) + 1));
            const std::size_t inHead =
                answer->scanner.Scan(std::string_view(start.constData(), start.size()));
            answer->head += inHead;
            answer->page += static_cast<std::size_t>(taken) - inHead;
            inner->skip(taken);
            if (answer->PastBounds(static_cast<std::size_t>(unread)))
                fail(se::kProxyRefused, kProxyAnswerTooLong);
        };
        // Once the tunnel stands, the socket carries the call's TLS and is left alone.
        const auto tunnelStands = [this, socket, inner] {
            if (socket != socket_) return false;
            inner->disconnect(&context_);
            if (inner->isTransactionStarted()) inner->commitTransaction();
            return true;
        };
        QObject::connect(inner, &QAbstractSocket::connected, &context_, [this, socket, inner] {
            const CallSocket::InSignal inSignal(*socket, true);
            if (finished_) return;
            restartTimer();
            inner->startTransaction();
        });
        // Qt's tunnel reads in a slot of its own, connected before these.
        QObject::connect(inner, &QIODevice::readyRead, &context_,
                         [this, socket, inner, countTaken, tunnelStands] {
                             const CallSocket::InSignal inSignal(*socket, true);
                             if (finished_ || tunnelStands()) return;
                             const auto self = shared_from_this();
                             restartTimer();
                             countTaken();
                             // Unless the proxy closed and Qt's tunnel is connecting again.
                             if (!finished_ && inner->state() == QAbstractSocket::ConnectedState)
                                 inner->startTransaction();
                         });
        // A proxy that closes the connection after its 407 has Qt's tunnel connect again.
        QObject::connect(inner, &QAbstractSocket::disconnected, &context_,
                         [this, socket, countTaken] {
                             const CallSocket::InSignal inSignal(*socket, true);
                             if (finished_) return;
                             const auto self = shared_from_this();
                             countTaken();
                         });
        QObject::connect(inner, &QIODevice::bytesWritten, &context_,
                         [this, socket, tunnelStands, answer, requests] {
                             const CallSocket::InSignal inSignal(*socket, true);
                             if (finished_ || tunnelStands()) return;
                             restartTimer();
                             // Each request's answer is held to the bounds on its own.
                             *answer = {};
                             // Qt's tunnel sends a refused NTLM login again and again until the
                             // call's time-out, each a failed logon that may lock the user's
                             // account: the fourth request (NTLM's first message again) ends the
                             // call.
                             if (++*requests < 4) return;
                             // Not from inside Qt's own writing.
                             QMetaObject::invokeMethod(
                                 &context_, [this] { loginRefused(); }, Qt::QueuedConnection);
                         });
    }
}

void QtHttp::Call::loginRefused() {
    auto self = shared_from_this();
    // Unless the tunnel stood meanwhile.
    if (!socket_) fail(se::kProxyRefused, "The proxy refused the user name and password");
}

void QtHttp::Call::startTls() {
    // The certificate must show the name asked for, whichever address answered.
    socket_->setPeerVerifyName(QString::fromStdString(url_.host));
    socket_->startClientEncryption();
}

void QtHttp::Call::sendRequest() {
    if (finished_ || !socket_) return;
    restartTimer();
    const std::string target = requestTarget(url_.pathAndQuery);
    std::string text = request_.method + " " + target + " HTTP/1.1\r\nHost: " + wireHost_ +
                       (url_.portGiven ? ":" + std::to_string(url_.port) : "") + "\r\n";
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
    // A handler may drop the call; it lives on until this read is done.
    auto self = shared_from_this();
    // A progress handler may run an event loop in the middle of a read: what arrives meanwhile,
    // and the close, are taken by that read once the handler has returned, after the bytes it
    // still holds.
    if (reading_) return;
    {
        const QScopedValueRollback<bool> reading(reading_, true);
        char buffer[16 * 1024];
        while (!finished_ && socket_) {
            const qint64 got = socket_->read(buffer, sizeof buffer);
            if (got <= 0) break;
            restartTimer();
            if (headDone_) {
                readBody(buffer, static_cast<std::size_t>(got));
                continue;
            }
            held_.append(buffer, static_cast<std::size_t>(got));
            readHeads();
        }
    }
    if (std::exchange(closeWaits_, false)) onClosed();
}

void QtHttp::Call::readHeads() {
    std::size_t start = 0;
    while (!headDone_) {
        const std::size_t end = headEnd();
        const std::size_t size = (end == std::string::npos ? held_.size() : end) - start;
        // The cap holds whether or not the head has ended within it.
        if (headBytes_ + size > kMaxHeadBytes) {
            badAnswer(tunnelling_ ? kProxyAnswerTooLong : "The answer's headers are too long");
            return;
        }
        if (end == std::string::npos) {
            held_.erase(0, start);
            scanned_ -= start;
            return;
        }
        headBytes_ += size;
        if (!readHead(std::string_view(held_).substr(start, end - start))) return;
        start = end;
        // An interim answer ("100 Continue") is followed by the real one.
        if (page_.status < 200) continue;
        if (tunnelling_) {
            tunnelAnswered(end);
            return;
        }
        headDone_ = true;
        if (!startBody()) return;
    }
    // What follows the last head is the body's.
    const std::string rest = held_.substr(start);
    held_ = std::string();
    scanned_ = 0;
    if (!rest.empty()) readBody(rest.data(), rest.size());
}

std::size_t QtHttp::Call::headEnd() {
    scanned_ += headScanner_.Scan(std::string_view(held_).substr(scanned_));
    if (!headScanner_.Ended()) return std::string::npos;
    // The next head starts here.
    headScanner_ = {};
    return scanned_;
}

bool QtHttp::Call::readHead(std::string_view head) {
    page_.headers.clear();
    bool first = true;
    for (std::size_t lineStart = 0; lineStart < head.size();) {
        std::size_t lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            if (!readStatusLine(line)) {
                badAnswer(tunnelling_ ? "The proxy's answer is not HTTP"
                                      : "The answer is not HTTP");
                return false;
            }
            continue;
        }
        // A line that starts with a blank continues the field before it, joined with a blank
        // (RFC 9112, section 5.2): dropped, it could hide what makes a length or a coding
        // invalid. Before any field there is nothing to continue.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!page_.headers.empty()) {
                std::string& value = page_.headers.back().second;
                value = trimmed(value + ' ' + std::string(line));
            }
            continue;
        }
        if (line.empty()) continue;
        const auto colon = line.find(':');
        // "Transfer-Encoding :" or a name with any other byte outside a token would be read as
        // that field by some and ignored by others, so the answer's framing is not clear.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            badAnswer("A field of the answer has no valid name");
            return false;
        }
        page_.headers.emplace_back(std::string(line.substr(0, colon)),
                                   trimmed(std::string(line.substr(colon + 1))));
    }
    return true;
}

void QtHttp::Call::badAnswer(const std::string& message) {
    fail(tunnelling_ ? se::kProxyRefused : se::kBadAnswer, message);
}

bool QtHttp::Call::readStatusLine(std::string_view line) {
    // "HTTP/1.1 200 OK": HTTP/1.x, three digits, then the end or a space and any reason.
    if (line.size() < 12 || !line.starts_with("HTTP/1.") ||
        !std::isdigit(static_cast<unsigned char>(line[7])) || line[8] != ' ' ||
        (line.size() > 12 && line[12] != ' '))
        return false;
    const auto status = parseNumber(std::string(line.substr(9, 3)), 10);
    if (!status || *status < 100 || *status > 599) return false;
    page_.status = static_cast<int>(*status);
    http10_ = line[7] == '0';
    return true;
}

namespace {

// The length that every Content-Length value states, lists included; nullopt when one is no
// number or two differ.
std::optional<std::int64_t> statedLength(const std::vector<std::string>& values,
                                         std::string& problem) {
    std::optional<std::int64_t> length;
    for (const std::string& value : values) {
        for (std::size_t start = 0; start <= value.size();) {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            const auto number = parseNumber(trimmed(value.substr(start, comma - start)), 10);
            if (!number) {
                problem = "The answer's length is not a number";
                return std::nullopt;
            }
            if (length && *length != *number) {
                problem = "The answer states two different lengths";
                return std::nullopt;
            }
            length = number;
            start = comma + 1;
        }
    }
    return length;
}

}  // namespace

bool QtHttp::Call::startBody() {
    page_.url = request_.url;
    const std::string encoding = lower(trimmed(page_.Header("Content-Encoding")));
    if (!encoding.empty() && encoding != "identity") {
        fail(se::kBadAnswer, "The answer came in an encoding that was not asked for: " + encoding);
        return false;
    }
    std::vector<std::string> transfer;
    std::vector<std::string> lengths;
    for (const auto& [name, value] : page_.headers) {
        const std::string key = lower(name);
        if (key == "transfer-encoding") transfer.push_back(lower(trimmed(value)));
        if (key == "content-length") lengths.push_back(value);
    }
    // HTTP/1.0 knows no transfer coding: such an answer's framing cannot be trusted.
    if (!transfer.empty() && http10_) {
        fail(se::kBadAnswer, "An HTTP/1.0 answer came with a transfer coding");
        return false;
    }
    if (page_.status == 204 || page_.status == 304) {
        body_ = Body::None;
    } else if (!transfer.empty()) {
        if (transfer.size() != 1 || transfer[0] != "chunked") {
            fail(se::kBadAnswer, "The answer came in a transfer encoding that is not known");
            return false;
        }
        body_ = Body::Chunked;
    } else if (!lengths.empty()) {
        std::string problem;
        const auto value = statedLength(lengths, problem);
        if (!value) {
            fail(se::kBadAnswer, problem);
            return false;
        }
        if (*value > request_.maxBodyBytes && !request_.discardBody) {
            fail(se::kBodyTooLarge, "The answer is larger than allowed");
            return false;
        }
        body_ = Body::Length;
        contentLength_ = bodyLeft_ = *value;
    } else if (url_.scheme == "https") {
        // A TLS connection's plain close is not told apart from its close_notify here, so an
        // answer that ends with the connection could be cut by anyone on the way.
        fail(se::kBadAnswer, "The answer over https has neither a length nor chunks");
        return false;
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
    reportProgress(events_.receiveProgress, received_,
                   contentLength_ >= 0 ? contentLength_ : received_);
    return !finished_;
}

void QtHttp::Call::onClosed() {
    auto self = shared_from_this();
    if (finished_ || !socket_) return;
    if (reading_) {
        closeWaits_ = true;
        return;
    }
    // What the socket still holds came before the close.
    onReadyRead();
    if (finished_) return;
    if (tunnelling_)
        fail(se::kProxyRefused, "The proxy closed the connection before it answered");
    else if (headDone_ && body_ == Body::UntilClose)
        complete();
    else
        fail(se::kConnectionLost, "The server closed the connection before its answer ended");
}

void QtHttp::Call::complete() {
    if (finished_) return;
    deliver([handler = std::move(events_.pageReceived), page = std::move(page_)] {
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

QtHttp::QtHttp() : context_(std::make_unique<QObject>()), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->context = context_.get();
}

QtHttp::~QtHttp() {
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->context = nullptr;
    }
    auto calls = active_;
    for (const auto& call : calls) call->Abort();
}

int QtHttp::ProxyQuestionsOpen() {
    return proxyQuestionsOpen;
}

std::shared_ptr<platform::HttpCall> QtHttp::Start(const platform::HttpRequest& request,
                                                  platform::HttpEvents events) {
    auto call = std::make_shared<Call>(*this, request, std::move(events));
    active_.insert(call);
    call->Start();
    return call;
}

void QtHttp::AddTrustedCertificates(const std::string& pem) {
    if (!trustedFile_) {
        trustedFile_ = std::make_unique<QTemporaryFile>();
        if (!trustedFile_->open()) return;
    }
    trustedFile_->write(pem.data(), static_cast<qint64>(pem.size()));
    trustedFile_->write("\n");
    trustedFile_->flush();
}

void QtHttp::SetHostAddresses(const std::string& host, std::vector<std::string> addresses) {
    hostAddresses_[host] = std::move(addresses);
}

}  // namespace platform_qt
