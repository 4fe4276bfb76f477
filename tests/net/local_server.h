#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A test server on 127.0.0.1 (tests/net/servers/test_server.py, or another script that prints
// its port and logs as that one does) on a port of its own choosing; stopped when the object
// goes.
class LocalServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string headers;  // "Name: value" lines
        std::string body;
        std::string Header(const std::string& name) const;
    };

    explicit LocalServer(const std::vector<std::string>& arguments = {},
                         const std::string& script = ZORVIK_TEST_SERVER);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS).
    std::string base() const;
    std::vector<Request> Requests() const;

    // A connection the server saw its client close (tests/net/servers/test_server.py's
    // endless answers and /sink): the path, the bytes of the body it took, and when, in
    // seconds of CLOCK_MONOTONIC (std::chrono::steady_clock's clock).
    struct Close {
        std::string path;
        std::int64_t received = 0;
        double at = 0;
    };
    std::vector<Close> Closes() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::filesystem::path folder_;
    std::filesystem::path log_;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort();

// A listener on 127.0.0.2 at the port given whose queue of connections is full: a connection
// asked of it is neither accepted nor refused, as with an address that drops what it is sent.
class SilentListener {
public:
    explicit SilentListener(int port);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool ready() const { return ready_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    bool ready_ = false;
};

// A self-signed certificate made by the openssl command in the folder, for the names given as
// subjectAltName entries.
struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::string pem;
};
bool MakeTestCertificate(const std::filesystem::path& folder, TestCertificate& out,
                         const std::string& names = "IP:127.0.0.1");
