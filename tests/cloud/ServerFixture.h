// ServerFixture: the real cloud server in a child process, a throwaway PostgreSQL cluster, a fake
// server that answers badly on purpose, and a game that talks to them over loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/TestPaths.h"

namespace tarvane {

inline std::string MakeTempDir(const char* stem) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/" + stem + "-XXXXXX";
    return mkdtemp(tmpl.data());
}

// tarvane-cloud started with `args` and a free port; stopped with SIGTERM when destroyed. `errFile`
// takes its standard error; `beforeExec` runs in the child (limits, another user); `program` is the
// build's server unless another copy of it is to run.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> args, const std::string& errFile = {},
                           const std::function<void()>& beforeExec = {},
                           const std::string& program = TARVANE_CLOUD_EXE) {
        args.insert(args.begin(), program);
        args.push_back("--listen");
        args.push_back("127.0.0.1:0");
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            if (!errFile.empty()) {
                FILE* err = std::fopen(errFile.c_str(), "a");
                if (err) dup2(fileno(err), 2);
            }
            if (beforeExec) beforeExec();
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        // The first line names the port it bound.
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (f && fgets(line, sizeof line, f)) {
            std::string s = line;
            size_t colon = s.find(':', s.find("127.0.0.1"));
            if (colon != std::string::npos) port = std::atoi(s.c_str() + colon + 1);
        }
        if (f) fclose(f);
    }
    ~ServerProcess() { Stop(SIGTERM); }
    // Ends the server with `signal`; its exit status as waitpid gives it.
    int Stop(int signal) {
        int status = 0;
        if (pid > 0) {
            kill(pid, signal);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    // Waits (bounded) for a server that is to end by itself; its exit status, or -1 still running.
    int Exit(int seconds = 10) {
        for (int i = 0; i < seconds * 100 && pid > 0; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    int port = 0;
    pid_t pid = -1;
};

// A PostgreSQL cluster in a temporary folder, reached through a socket in that folder only. As root
// it runs as the "postgres" user, since PostgreSQL refuses to run as root; its commands start in the
// cluster's folder, since that user may not reach the test's working folder (a checkout inside a
// folder of mode 0700), which psql would complain of in the answers it prints.
class PgCluster {
  public:
    PgCluster() {
        std::string bin;
        for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(e.path() / "bin/initdb")) bin = (e.path() / "bin").string();
        if (bin.empty()) {
            why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
            return;
        }
        dir = MakeTempDir("tarvane-pg");
        std::string as = "cd " + dir + " && ";
        if (geteuid() == 0) {
            if (std::system(("chown postgres " + dir).c_str()) != 0) {
                why = "cannot hand the cluster folder to the postgres user";
                return;
            }
            as += "runuser -u postgres -- ";
        }
        const std::string data = dir + "/data";
        if (std::system(
                (as + bin + "/initdb -D " + data + " -A trust -U postgres >" + dir + "/initdb.log 2>&1")
                    .c_str()) != 0) {
            why = "initdb failed, see " + dir + "/initdb.log";
            return;
        }
        stop = as + bin + "/pg_ctl -D " + data + " -m immediate -w stop >/dev/null 2>&1";
        if (std::system((as + bin + "/pg_ctl -D " + data + " -w -l " + dir + "/pg.log -o \"-k " + dir +
                         " -c listen_addresses= -p 5432 -c fsync=off\" start >/dev/null 2>&1")
                            .c_str()) != 0) {
            why = "PostgreSQL did not start, see " + dir + "/pg.log";
            stop.clear();
            return;
        }
        connection = "host=" + dir + " port=5432 user=postgres dbname=postgres";
        psql = as + bin + "/psql -X -q -A -t \"" + connection + "\"";
    }
    // The one-line answer of `sql` (psql's unaligned output).
    std::string Query(const std::string& sql) const {
        std::string out;
        FILE* p = popen((psql + " -c \"" + sql + "\" 2>&1").c_str(), "r");
        if (!p) return out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    ~PgCluster() {
        if (!stop.empty()) (void)std::system(stop.c_str());
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    bool Ok() const { return !connection.empty(); }
    std::string why, dir, connection, stop, psql;
    std::error_code ec;
};

// A server on loopback that answers every request with what `respond` does on the socket.
class FakeServer {
  public:
    using Respond = std::function<void(int socket)>;
    explicit FakeServer(Respond respond) : respond(std::move(respond)) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 8);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] {
            for (;;) {
                int c = accept(listener, nullptr, nullptr);
                if (c < 0 || stopping) {
                    if (c >= 0) close(c);
                    return;
                }
                ReadRequest(c);
                this->respond(c);
                close(c);
            }
        });
    }
    ~FakeServer() {
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        worker.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    static void Send(int s, const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::send(s, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    static std::string Answer(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

  private:
    static void ReadRequest(int c) {
        std::string got;
        char buf[4096];
        size_t need = std::string::npos;
        while (got.size() < need) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            got.append(buf, size_t(n));
            size_t end = got.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                size_t cl = got.find("Content-Length: ");
                need = end + 4 + (cl != std::string::npos && cl < end ? std::stoul(got.substr(cl + 16)) : 0);
            }
        }
    }
    Respond respond;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

// A headless game with the real HTTP client, pointed at a server on loopback.
struct LoopbackGame {
    explicit LoopbackGame(const std::string& url) {
        p.SetApiBase(url);
        game = TarvaneGame::Boot(p);
        Step(0);
    }
    void Step(double seconds) {
        int frames = std::max(1, int(seconds * 60 + 0.5));
        for (int i = 0; i < frames; ++i) {
            p.BeginFrame(1.0 / 60);
            game->Frame();
        }
    }
    // Frames until the request in flight completed (bounded, in real time).
    bool Finish() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (game->cloudBusy && std::chrono::steady_clock::now() < until) {
            Step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !game->cloudBusy;
    }
    std::string Msg() const { return game->cloudMsg.value_or(""); }
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
};

}  // namespace tarvane
