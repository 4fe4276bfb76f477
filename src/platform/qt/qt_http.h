#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/http.h"

class QNetworkAccessManager;

namespace platform_qt {

// HTTP over Qt Network: TLS 1.2 or newer with the system's certificates, no redirect followed,
// plain http to loopback hosts only. Events arrive on the main thread.
class QtHttp : public platform::Http {
public:
    QtHttp();
    ~QtHttp() override;

    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override;
    // Trusts these PEM certificates beside the system's (tests use their own authority).
    void AddTrustedCertificates(const std::string& pem);

    class Call;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::string extraCertificates_;
    std::set<std::shared_ptr<Call>> active_;
};

}  // namespace platform_qt
