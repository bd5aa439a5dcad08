// A real message broker for tests: the system's mosquitto (scripts/setup installs it) on a free
// port of 127.0.0.1, with a configuration written into the test's folder (plain, or TLS with a
// password file and a test CA made here with the openssl and mosquitto_passwd programs). Start,
// stop and start again on the same port keep its persistence file, so sessions survive. Every
// wait is bounded. Main thread only.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace stagehand::testing {

// Runs a program (no shell) with its output to a file; its exit status, -1 when it could not run.
inline int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until done() holds or the time is up, calling step() in between; whether it held.
inline bool waitFor(const std::function<bool()>& done, double seconds,
                    const std::function<void()>& step = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (step) step();
        ::usleep(2000);  // a poll interval, not a timing assumption
    }
    return true;
}

// A port on 127.0.0.1 that nothing listened on a moment ago.
inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

inline bool portAccepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A listening socket that never answers: connections queue in its backlog, nothing is read.
class SilentListener {
  public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct BrokerTls {
    std::filesystem::path caFile, otherCaFile;  // the broker's CA, and one that did not sign it
    std::string user = "meter", password = "s3cret-pass";
};

class TestBroker {
  public:
    // folder: the test's own; tls: a TLS listener with a password file (made here).
    explicit TestBroker(std::filesystem::path folder, bool tls = false)
        : folder_(std::move(folder)), port_(freePort()) {
        std::filesystem::create_directories(folder_ / "data");
        std::ofstream conf(folder_ / "broker.conf");
        // Run as root, the broker would switch to its own user, who cannot read this folder.
        const passwd* self = ::getpwuid(::getuid());
        conf << "listener " << port_ << " 127.0.0.1\n"
             << "user " << (self ? self->pw_name : "root") << "\n"
             << "persistence true\npersistence_location " << (folder_ / "data").string()
             << "/\nautosave_interval 1\n"
             << "max_queued_messages 100000\nlog_dest file " << (folder_ / "broker.log").string()
             << "\nlog_type all\n";
        if (!tls) {
            conf << "allow_anonymous true\n";
            return;
        }
        tls_ = BrokerTls{folder_ / "ca.crt", folder_ / "other-ca.crt"};
        makeCertificates();
        const std::filesystem::path passwords = folder_ / "passwords";
        runProgram({"mosquitto_passwd", "-c", "-b", passwords.string(), tls_.user, tls_.password},
                   folder_ / "tools.log");
        conf << "allow_anonymous false\npassword_file " << passwords.string() << "\n"
             << "cafile " << tls_.caFile.string() << "\ncertfile "
             << (folder_ / "server.crt").string() << "\nkeyfile "
             << (folder_ / "server.key").string() << "\n";
    }
    ~TestBroker() { stop(); }
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    int port() const { return port_; }
    const BrokerTls& tls() const { return tls_; }
    std::filesystem::path log() const { return folder_ / "broker.log"; }

    // Starts the broker and waits (at most 5 s) until it accepts connections.
    bool start() {
        const std::string program = findBroker();
        const std::string conf = (folder_ / "broker.conf").string();
        std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>("-c"),
                                const_cast<char*>(conf.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (folder_ / "broker.out").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            return false;
        }
        return waitFor([&] { return portAccepts(port_); }, 5);
    }
    // Stops it (SIGTERM, it saves its persistence file), waiting at most 5 s, then SIGKILL.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 5)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    bool running() const { return pid_ > 0; }

  private:
    static std::string findBroker() {
        for (const char* p :
             {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
            if (::access(p, X_OK) == 0) return p;
        return "mosquitto";
    }

    // A CA, a server certificate for 127.0.0.1 signed by it, and a second CA that signed nothing
    // (elliptic-curve keys: made at once, where RSA keys take a noticeable part of a second).
    void makeCertificates() {
        const auto f = [&](const char* name) { return (folder_ / name).string(); };
        const std::filesystem::path out = folder_ / "tools.log";
        for (const char* ca : {"ca", "other-ca"})
            runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        std::string("/CN=Stagehand test ") + ca, "-keyout",
                        f((std::string(ca) + ".key").c_str()), "-out",
                        f((std::string(ca) + ".crt").c_str())},
                       out);
        std::ofstream(folder_ / "san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
        runProgram({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", f("server.key"), "-out",
                    f("server.csr")},
                   out);
        runProgram({"openssl", "x509", "-req", "-in", f("server.csr"), "-CA", f("ca.crt"), "-CAkey",
                    f("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", f("san.ext"), "-out",
                    f("server.crt")},
                   out);
    }

    std::filesystem::path folder_;
    int port_;
    pid_t pid_ = -1;
    BrokerTls tls_;
};

}  // namespace stagehand::testing
