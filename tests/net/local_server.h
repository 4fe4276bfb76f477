#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A test server on 127.0.0.1 (tests/net/servers/test_server.py) on a port of its own
// choosing; stopped when the object goes.
class LocalServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string headers;  // "Name: value" lines
        std::string body;
        std::string Header(const std::string& name) const;
    };

    explicit LocalServer(const std::vector<std::string>& arguments = {});
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS).
    std::string base() const;
    std::vector<Request> Requests() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::filesystem::path folder_;
    std::filesystem::path log_;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();

// A self-signed certificate for 127.0.0.1, made by the openssl command in the folder.
struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::string pem;
};
bool MakeTestCertificate(const std::filesystem::path& folder, TestCertificate& out);
