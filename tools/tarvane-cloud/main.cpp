// tarvane-cloud: the self-hostable cloud save server of Tarvane.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CloudServer.h"

namespace {

tarvane::cloudserver::CloudServer* running = nullptr;

void OnSignal(int) {
    if (running) running->Stop();
}

const char* Usage =
    "Usage: tarvane-cloud [--db FILE | --postgres CONNECTION] [--listen HOST:PORT] [--secret-file FILE]\n"
    "                     [--threads N] [--rate-address N] [--rate-account N]\n"
    "  --db FILE             SQLite database file (default cloud.db)\n"
    "  --postgres CONNECTION PostgreSQL connection string, e.g. \"host=db dbname=tarvane user=tarvane\";\n"
    "                        several server processes may share one database\n"
    "  --listen HOST:PORT    address to serve on (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --secret-file FILE    the server secret (created when missing; default: the database file + .secret,\n"
    "                        required with --postgres); every process of one database needs the same file\n"
    "  --threads N           worker threads (default 8)\n"
    "  --rate-address N      request cost allowed per minute and address (default 120, 0: no limit)\n"
    "  --rate-account N      requests allowed per minute and account (default 30, 0: no limit)\n"
    "Serves plain HTTP: put it behind a TLS reverse proxy (see docs/cloud-server.md).\n";

bool Number(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 0 || v > 1000000) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvane::cloudserver;
    std::string db = "cloud.db", postgres, listen = "127.0.0.1:8080", secretFile;
    int threads = 8;
    Limits limits;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tarvane-cloud: %s needs a value\n%s", a.c_str(), Usage);
                std::exit(2);
            }
            return argv[++i];
        };
        bool ok = true;
        if (a == "--db")
            db = value();
        else if (a == "--postgres")
            postgres = value();
        else if (a == "--listen")
            listen = value();
        else if (a == "--secret-file")
            secretFile = value();
        else if (a == "--threads")
            ok = Number(value(), threads) && threads > 0;
        else if (a == "--rate-address")
            ok = Number(value(), limits.perAddress);
        else if (a == "--rate-account")
            ok = Number(value(), limits.perAccount);
        else if (a == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tarvane-cloud: unknown flag '%s'\n%s", a.c_str(), Usage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "tarvane-cloud: bad value for %s\n%s", a.c_str(), Usage);
            return 2;
        }
    }
    size_t colon = listen.rfind(':');
    int port = -1;
    if (colon == std::string::npos || !Number(listen.substr(colon + 1), port) || port > 65535) {
        std::fprintf(stderr, "tarvane-cloud: --listen wants HOST:PORT, not '%s'\n", listen.c_str());
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (secretFile.empty()) {
        if (!postgres.empty()) {
            std::fprintf(stderr, "tarvane-cloud: --postgres needs --secret-file\n");
            return 2;
        }
        secretFile = db + ".secret";
    }
    std::string error;
    std::optional<Secrets> secrets = Secrets::Load(secretFile, error);
    if (!secrets) {
        std::fprintf(stderr, "tarvane-cloud: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Storage> storage;
    try {
        storage = postgres.empty() ? OpenSqlite(db) : OpenPostgres(postgres, threads);
    } catch (const std::exception& e) {
        // The connection string may hold a password: say only what failed.
        std::fprintf(stderr, "tarvane-cloud: cannot open the database: %s\n", e.what());
        return 1;
    }
    CloudServer server(std::move(storage), std::move(*secrets), limits, threads);
    int bound = server.Bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "tarvane-cloud: cannot listen on %s\n", listen.c_str());
        return 1;
    }
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("tarvane-cloud listening on %s:%d (%s)\n", host.c_str(), bound,
                postgres.empty() ? "sqlite" : "postgresql");
    std::fflush(stdout);
    bool ok = server.Run();
    running = nullptr;
    return ok ? 0 : 1;
}
