// tarvane-cloud: the self-hostable cloud save server of Tarvane.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CloudServer.h"
#include "RequestData.h"

namespace {

// Goes to stdout for --help and to stderr after a command line error. The defaults for --db and
// --listen are repeated from the variables in main, so change both together.
const char* Usage =
    "Usage: tarvane-cloud [--db FILE | --postgres CONNECTION] [--listen HOST:PORT] [--secret-file FILE]\n"
    "                     [--threads N] [--rate-address N] [--rate-account N] [--rate-register N]\n"
    "                     [--trusted-proxy ADDRESS]... [--allow-origin ORIGIN]...\n"
    "                     [--connections-per-address N] [--request-timeout SECONDS]\n"
    "  --db FILE             SQLite database file (default cloud.db)\n"
    "  --postgres CONNECTION PostgreSQL connection string, e.g. \"host=db dbname=tarvane user=tarvane\";\n"
    "                        several server processes may share one database (and its rate limits)\n"
    "  --listen HOST:PORT    address to serve on (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --secret-file FILE    the server secret (created when missing; default: the database file + .secret,\n"
    "                        required with --postgres); every process of one database needs the same file\n"
    "  --threads N           handler threads (default 8)\n"
    "  --rate-address N      request cost allowed per minute and address, an IPv6 /64 counting as one\n"
    "                        (default 120, 0: no limit)\n"
    "  --rate-account N      requests allowed per minute and account (default 30, 0: no limit)\n"
    "  --rate-register N     new accounts allowed per minute for the whole service (default 600, 0: no "
    "limit)\n"
    "  --trusted-proxy ADDRESS  a reverse proxy's address: its X-Forwarded-For names the client\n"
    "                        (repeatable; none by default)\n"
    "  --allow-origin ORIGIN a browser origin (https://host[:port]) answered with CORS (repeatable; none\n"
    "                        by default)\n"
    "  --connections-per-address N  open connections from one address (default 64, 0: no cap)\n"
    "  --request-timeout SECONDS    time for a whole request to arrive, and idle time between requests\n"
    "                        (default 10)\n"
    "Serves plain HTTP: put it behind a TLS reverse proxy (see docs/cloud.md).\n";

// Takes a whole decimal number from 0 to 1000000 and leaves `out` alone on failure. The upper
// bound also catches overflow, since strtol then returns LONG_MAX, and keeps the cast to int
// exact.
bool Number(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // *end catches trailing text, such as the "s" in "30s". The empty string needs its own test,
    // because strtol gives 0 for it and stops at the terminator.
    if (s.empty() || *end || v < 0 || v > 1000000) return false;
    out = int(v);
    return true;
}

// An origin as browsers send it: scheme and host, maybe a port, nothing after.
bool Origin(const std::string& s) {
    size_t sep = s.find("://");
    // The comparison is case-sensitive, so only lowercase schemes pass.
    if (sep == std::string::npos || (s.substr(0, sep) != "https" && s.substr(0, sep) != "http")) return false;
    const std::string rest = s.substr(sep + 3);
    // A single trailing slash is enough to refuse the value, and so is "*": each allowed origin
    // has to be named in full.
    return !rest.empty() && rest.find_first_of("/?#*@ ") == std::string::npos;
}

}  // namespace

// Parses the flags, loads the secret, opens the database, binds the port and then serves. Exits
// with 2 for a bad command line, 1 when a later step or Run fails, and 0 after --help or when Run
// returns true.
int main(int argc, char** argv) {
    using namespace tarvane::cloudserver;
    // The database and its side files hold support contacts and addresses: for the server's user only.
    umask(077);
    // Writing to a connection the client has closed would otherwise end the whole process; with
    // the signal ignored, the write just fails with an error.
    std::signal(SIGPIPE, SIG_IGN);
    std::string db = "cloud.db", postgres, listen = "127.0.0.1:8080", secretFile;
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` past the value, so call it once per flag. The next argument is taken whatever
        // it looks like: "--db --help" names a database file "--help".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tarvane-cloud: %s needs a value\n%s", a.c_str(), Usage);
                std::exit(2);
            }
            return argv[++i];
        };
        bool ok = true;
        if (a == "--db") {
            db = value();
        } else if (a == "--postgres") {
            postgres = value();
        } else if (a == "--listen") {
            listen = value();
        } else if (a == "--secret-file") {
            secretFile = value();
        } else if (a == "--threads") {
            // Zero passes Number but is refused here, as there would be no thread to handle
            // requests; for the rate flags zero is valid and means no limit.
            ok = Number(value(), options.threads) && options.threads > 0;
        } else if (a == "--rate-address") {
            ok = Number(value(), options.limits.perAddress);
        } else if (a == "--rate-account") {
            ok = Number(value(), options.limits.perAccount);
        } else if (a == "--rate-register") {
            ok = Number(value(), options.limits.registers);
        } else if (a == "--connections-per-address") {
            ok = Number(value(), options.connectionsPerAddress);
        } else if (a == "--request-timeout") {
            ok = Number(value(), options.requestSeconds) && options.requestSeconds > 0;
        } else if (a == "--trusted-proxy") {
            // With no header and no proxies, ClientAddress comes down to a check of the peer, so a
            // host name gives an empty string and is refused. Its result is what gets stored, not
            // the text as typed.
            std::string address = ClientAddress(value(), {}, {});
            ok = !address.empty();
            options.trustedProxies.push_back(address);
        } else if (a == "--allow-origin") {
            std::string origin = value();
            ok = Origin(origin);
            options.allowOrigins.push_back(origin);
        } else if (a == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tarvane-cloud: unknown flag '%s'\n%s", a.c_str(), Usage);
            return 2;
        }
        // A refused value may already be in `options`; that has no effect because main returns
        // before the options are used.
        if (!ok) {
            std::fprintf(stderr, "tarvane-cloud: bad value for %s\n%s", a.c_str(), Usage);
            return 2;
        }
    }
    // Splitting at the last colon leaves the colons of an IPv6 host alone: "[::1]:8080" gives port
    // 8080 and host "[::1]".
    size_t colon = listen.rfind(':');
    int port = -1;
    // Number allows up to 1000000, so the port needs its own upper bound. Port 0 passes and asks
    // for a free one.
    if (colon == std::string::npos || !Number(listen.substr(colon + 1), port) || port > 65535) {
        std::fprintf(stderr, "tarvane-cloud: --listen wants HOST:PORT, not '%s'\n", listen.c_str());
        return 2;
    }
    std::string host = listen.substr(0, colon);
    // The brackets only separate an IPv6 address from its port, so Bind gets "::1" for "[::1]".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (secretFile.empty()) {
        // SQLite has a file to name the secret after, so cloud.db gets cloud.db.secret. PostgreSQL
        // has none, and a secret created separately on each machine would make processes sharing a
        // database compute different hashes.
        if (!postgres.empty()) {
            std::fprintf(stderr, "tarvane-cloud: --postgres needs --secret-file\n");
            return 2;
        }
        secretFile = db + ".secret";
    }
    std::string error;
    // Comes before the database is opened, so a refused secret file ends the start without
    // creating or changing a database.
    std::optional<Secrets> secrets = Secrets::Load(secretFile, error);
    if (!secrets) {
        std::fprintf(stderr, "tarvane-cloud: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Storage> storage;
    try {
        // --postgres wins when both databases are named. It gets as many connections as there are
        // handler threads.
        storage = postgres.empty() ? OpenSqlite(db) : OpenPostgres(postgres, options.threads);
    } catch (const std::exception& e) {
        // The connection string may hold a password: say only what failed.
        std::fprintf(stderr, "tarvane-cloud: cannot open the database: %s\n", e.what());
        return 1;
    }
    // The server takes over the storage and the secrets; neither local may be used after this
    // line.
    CloudServer server(std::move(storage), std::move(*secrets), options);
    // Returns the port really in use, which the message below prints: with --listen port 0 that is
    // the only place to learn it.
    int bound = server.Bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "tarvane-cloud: cannot listen on %s\n", listen.c_str());
        return 1;
    }
    std::printf("tarvane-cloud listening on %s:%d (%s)\n", host.c_str(), bound,
                postgres.empty() ? "sqlite" : "postgresql");
    // Output to a pipe or file is buffered in full, so without the flush a waiting script might
    // not see the port while the server runs.
    std::fflush(stdout);
    return server.Run() ? 0 : 1;
}
