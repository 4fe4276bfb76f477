#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/http.h"

class QObject;

namespace platform_qt {

// HTTP/1.1 over Qt's sockets: TLS 1.2 or newer with the system's certificates, no redirect
// followed, plain http to loopback hosts only, one connection per request. The socket reads at
// most one read buffer ahead of the program, so a busy main thread holds the server back
// instead of filling memory. Events arrive on the main thread.
class QtHttp : public platform::Http {
public:
    // Bytes the socket reads ahead of the program.
    static constexpr int kReadBufferBytes = 256 * 1024;

    QtHttp();
    ~QtHttp() override;

    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override;
    // Trusts these PEM certificates beside the system's (tests use their own authority).
    void AddTrustedCertificates(const std::string& pem);

    class Call;

private:
    std::unique_ptr<QObject> context_;
    std::string extraCertificates_;
    std::set<std::shared_ptr<Call>> active_;
};

}  // namespace platform_qt
