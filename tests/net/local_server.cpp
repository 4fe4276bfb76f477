#include "local_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "net/xmlrpc.h"

extern char** environ;

namespace {

std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("zorvik-net-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

std::string LocalServer::Request::Header(const std::string& name) const {
    std::istringstream lines(headers);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            same = same && std::tolower(key[i]) == std::tolower(name[i]);
        if (same) return line.substr(colon + 2);
    }
    return {};
}

LocalServer::LocalServer(const std::vector<std::string>& arguments, const std::string& script) {
    folder_ = freshFolder();
    log_ = folder_ / "requests.log";
    std::vector<std::string> argv = {ZORVIK_PYTHON3, script, "--log", log_.string()};
    for (const auto& argument : arguments) {
        if (argument == "--tls") tls_ = true;
        argv.push_back(argument);
    }
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const int failed = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("could not start the test server");
    }
    FILE* out = fdopen(pipeEnds[0], "r");
    char line[64] = {};
    if (!std::fgets(line, sizeof line, out) || std::sscanf(line, "PORT %d", &port_) != 1) {
        std::fclose(out);
        throw std::runtime_error("the test server did not start");
    }
    std::fclose(out);
}

LocalServer::~LocalServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string LocalServer::base() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<LocalServer::Request> LocalServer::Requests() const {
    std::vector<Request> requests;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() != 4) continue;
        requests.push_back({fields[0], fields[1], XMLRPC::Base64Decode(fields[2]),
                            XMLRPC::Base64Decode(fields[3])});
    }
    return requests;
}

std::vector<LocalServer::Close> LocalServer::Closes() const {
    std::vector<Close> closes;
    std::ifstream in(log_.string() + ".closed");
    std::string line;
    // A line still being written has no end yet.
    while (std::getline(in, line) && !in.eof()) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        closes.push_back({line.substr(0, first),
                          std::stoll(line.substr(first + 1, second - first - 1)),
                          std::stod(line.substr(second + 1))});
    }
    return closes;
}

int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

SilentListener::SilentListener(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
    address.sin_port = htons(static_cast<uint16_t>(port));
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 0) != 0)
        return;
    // The first connection fills the queue of a backlog of 0; it is never accepted, so later
    // ones go unanswered. The connect returns once the first is queued.
    filler_ = socket(AF_INET, SOCK_STREAM, 0);
    ready_ = connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

SilentListener::~SilentListener() {
    if (filler_ >= 0) close(filler_);
    if (listener_ >= 0) close(listener_);
}

bool MakeTestCertificate(const std::filesystem::path& folder, TestCertificate& out,
                         const std::string& names) {
    out.certificate = folder / "cert.pem";
    out.key = folder / "key.pem";
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=zorvik-test -addext subjectAltName=" +
        names + " -keyout '" + out.key.string() + "' -out '" + out.certificate.string() +
        "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(out.certificate);
    std::stringstream text;
    text << in.rdbuf();
    out.pem = text.str();
    return !out.pem.empty();
}
