#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/http.h"

class QObject;
class QTemporaryFile;

namespace platform_qt {

// HTTP/1.1 over Qt's sockets: TLS 1.2 or newer with the system's certificates, no redirect
// followed, plain http to loopback hosts only, one connection per request. The addresses of a
// name are tried in turn, a quarter second apart, and the first to connect is kept. The socket
// reads at most one read buffer ahead of the program, so a busy main thread holds the server
// back instead of filling memory. Events arrive on the main thread.
//
// Proxies, for https to a host that is not this computer: where a proxy variable is set
// (https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY, http_proxy, HTTP_PROXY), the environment
// alone decides, read as curl reads it (platform::ProxyForHttps, no_proxy included): an http://
// proxy is asked for a CONNECT tunnel, with the login in Basic form from the start as curl sends
// it, a socks5:// one is given the addresses looked up here, a socks5h:// one the name; a setting
// that cannot be followed ends the call as kProxyUnusable.
// Where none is set, the system's lookup decides (desktop settings, proxy scripts), asked on
// one thread for the whole process that nothing at exit waits for; a call still ends by its
// own time limits while its question waits. Its http:// proxy is asked for the tunnel without
// a login, as the desktop's other programs ask: a 407 is answered by Qt's own tunnel, in the
// scheme the proxy offers (Basic, Digest or NTLM), under the call's head cap (a 407's page has a
// bound of its own) and idle limit, and a login it refuses is not sent again.
// A call that ends stops at once: its sockets, and Qt's own under them, are aborted before the
// end returns, but for a TLS socket ended inside its own signal, which is aborted as that signal
// returns, whatever loop the code that ended the call runs.
// Host names go out in their ASCII form.
class QtHttp : public platform::Http {
public:
    // Bytes the socket reads ahead of the program.
    static constexpr int kReadBufferBytes = 256 * 1024;
    // How long an address has to connect before the next one is tried beside it.
    static constexpr int kNextAddressDelayMs = 250;

    QtHttp();
    ~QtHttp() override;

    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override;
    // Trusts these PEM certificates beside the system's (tests use their own authority).
    void AddTrustedCertificates(const std::string& pem);
    // Answers lookups of this name with these addresses, in this order (tests).
    void SetHostAddresses(const std::string& host, std::vector<std::string> addresses);

    // How many questions to the system's proxy lookup are queued or being answered. The system's
    // proxy library may wait for ever on a proxy script, and the toolkit's teardown at exit
    // waits for that library's thread.
    static int ProxyQuestionsOpen();

    class Call;

private:
    // Where threads hand answers to the main thread; closed when this goes.
    struct Mailbox {
        std::mutex mutex;
        QObject* context = nullptr;
    };

    std::unique_ptr<QObject> context_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<QTemporaryFile> trustedFile_;
    std::set<std::shared_ptr<Call>> active_;
    std::map<std::string, std::vector<std::string>> hostAddresses_;
};

}  // namespace platform_qt
