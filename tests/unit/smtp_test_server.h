#pragma once
// A local SMTP server over implicit TLS on 127.0.0.1 (tests/smtp_tls_server.py),
// started and stopped by the test itself, and the certificates it serves.
// Shared by the mail tests and the mail benchmark.

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifndef VARNOLO_SOURCE_DIR
#error "VARNOLO_SOURCE_DIR names the source tree"
#endif

namespace smtp_test {

// Runs a command to its end; true when it exited with 0.
inline bool run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    gint status = 0;
    gboolean ok = g_spawn_sync(nullptr, args.data(), nullptr,
                               GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                               nullptr, nullptr, nullptr, nullptr, &status, nullptr);
    return ok && g_spawn_check_wait_status(status, nullptr);
}

struct Certificate {
    std::string cert, key;
};

// A self-signed certificate (its own trust anchor) for the given names, e.g.
// "DNS:localhost,IP:127.0.0.1".
inline Certificate make_certificate(const std::string& folder, const std::string& name, const std::string& cn,
                                    const std::string& alt_names)
{
    Certificate c{folder + "/" + name + "-cert.pem", folder + "/" + name + "-key.pem"};
    if (!run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-days", "2", "-subj", "/CN=" + cn, "-addext", "subjectAltName=" + alt_names, "-keyout", c.key, "-out",
              c.cert}))
        throw std::runtime_error("openssl could not make a certificate");
    return c;
}

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline int closed_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

struct ServerOptions {
    std::string mode = "normal";  // normal, no-auth, no-smtputf8, silent, mute
    std::string login;
    std::string password;
    double lifetime_s = 60;  // the server ends by itself after this
};

class Server {
public:
    Server(const Certificate& certificate, const std::string& log_file, const ServerOptions& options)
        : log_(log_file)
    {
        std::vector<std::string> argv = {"/usr/bin/python3", VARNOLO_SOURCE_DIR "/tests/smtp_tls_server.py",
                                         "--cert", certificate.cert, "--key", certificate.key, "--log", log_file,
                                         "--mode", options.mode, "--login", options.login, "--password",
                                         options.password, "--lifetime", std::to_string(int(options.lifetime_s))};
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        gint out_fd = -1;
        if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                      &pid_, nullptr, &out_fd, nullptr, nullptr))
            throw std::runtime_error("the SMTP test server could not be started");
        // Its first line is the port; give it ten seconds.
        std::string line;
        pollfd p{out_fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[64];
            ssize_t n = read(out_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            line.append(buf, n);
        }
        close(out_fd);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) {
            stop();
            throw std::runtime_error("the SMTP test server did not report its port");
        }
    }
    ~Server() { stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }

    // The records the server has logged so far, optionally only of one event.
    std::vector<nlohmann::json> records(const std::string& event = {}) const
    {
        std::vector<nlohmann::json> out;
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line)) {
            auto record = nlohmann::json::parse(line, nullptr, false);
            if (!record.is_discarded() && (event.empty() || record.value("event", "") == event))
                out.push_back(record);
        }
        return out;
    }

private:
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            g_usleep(20000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        g_spawn_close_pid(pid_);
        pid_ = -1;
    }

    std::string log_;
    GPid pid_ = -1;
    int port_ = 0;
};

}  // namespace smtp_test
