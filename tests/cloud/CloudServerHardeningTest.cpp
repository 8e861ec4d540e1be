// The cloud server under attack and load: hostile bodies and connections, disk and database
// failures, file modes, limits behind a proxy, CORS and durability of grouped saves under kill -9.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cloud/RawHttp.h"
#include "cloud/ServerFixture.h"

namespace tarvane {

namespace {

using nlohmann::json;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A profile body whose data carries the counter `n` and `pad` bytes of filler.
std::string Profile(int n, size_t pad = 100) {
    return json{{"data", {{"n", n}, {"pad", std::string(pad, 'x')}}}, {"level", 1}, {"coins", n}}.dump();
}

struct Account {
    std::string token, id;
};

Account Register(int port, const std::string& headers = {}) {
    RawHttp c(port);
    RawAnswer a = c.Post("/api/v1/register", Profile(0), headers);
    json j = json::parse(a.body, nullptr, false);
    if (a.status != 200 || !j.is_object()) return {};
    return {j.value("token", ""), j.value("accountId", "")};
}

std::string Bearer(const Account& a) {
    return "Authorization: Bearer " + a.token + "\r\n";
}

// One text column of the SQLite database, read outside the server.
std::string SqliteText(const std::string& db, const std::string& sql, const std::string& arg = {}) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            if (!arg.empty()) sqlite3_bind_text(st, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                           size_t(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

int StoredCounter(const std::string& data) {
    json j = json::parse(data, nullptr, false);
    return j.is_object() ? j.value("n", -1) : -1;
}

struct TempDir {
    TempDir() : path(MakeTempDir("tarvane-cloud-hard")) {}
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// Whether the user `uid` may run `program`: asked in a child that has become that user.
bool ReachableBy(uid_t uid, const std::string& program) {
    pid_t pid = fork();
    if (pid == 0) _exit(setgid(uid) == 0 && setuid(uid) == 0 && access(program.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Nested(int depth) {
    return R"({"data":{"a":)" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') +
           R"(},"level":1,"coins":1})";
}

}  // namespace

// Nesting is bounded before anything walks the body: deep bodies are refused and the server lives.
TEST(CloudServerHardening, DeepBodiesAreRefused) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--rate-address", "0"});
    ASSERT_GT(server.port, 0);
    Account acc = Register(server.port);
    ASSERT_FALSE(acc.token.empty());
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"/api/v1/register", Nested(70000), 400},  // once a crash of the whole server
        {"/api/v1/register", Nested(62), 200},     // with the body and its data object: 64 levels
        {"/api/v1/register", Nested(63), 400},
        {"/api/v1/save", Nested(70000), 400},
        // A raw NUL ends the text for the JSON parser; what hides behind it is no valid body.
        {"/api/v1/save", Profile(1) + std::string("\0{{{", 4), 400},
        {"/api/v1/ticket", R"({"message":)" + std::string(4000, '[') + "}", 400},
        {"/api/v1/recover", R"({"key":)" + std::string(500, '{') + "}", 400},
        // Brackets inside strings are text, not nesting.
        {"/api/v1/ticket", R"({"message":")" + std::string(2000, '[') + R"("})", 200},
    };
    for (const Case& c : cases) {
        RawHttp h(server.port);
        RawAnswer a = h.Post(c.path, c.body, Bearer(acc));
        EXPECT_EQ(a.status, c.status) << c.path << " " << c.body.size();
    }
    RawHttp h(server.port);
    EXPECT_EQ(h.Post("/api/v1/save", Profile(1), Bearer(acc)).status, 200);
}

// Idle and trickling sockets cost a descriptor, never a worker: others are served meanwhile, and a
// request that has not arrived by the deadline is dropped however it trickles.
TEST(CloudServerHardening, IdleAndTricklingConnectionsStarveNobody) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--rate-address", "0", "--rate-account", "0",
                          "--request-timeout", "2", "--connections-per-address", "0"});
    ASSERT_GT(server.port, 0);
    Account acc = Register(server.port);
    ASSERT_FALSE(acc.token.empty());
    std::vector<std::unique_ptr<RawHttp>> idle, trickle;
    for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawHttp>(server.port, "127.0.0.2"));
    for (int i = 0; i < 16; ++i) {
        trickle.push_back(std::make_unique<RawHttp>(server.port, "127.0.0.3"));
        trickle.back()->Send("POST /api/v1/save HTTP/1.1\r\n");
    }
    std::atomic<bool> stop{false};
    std::thread trickler([&] {
        while (!stop) {
            for (auto& t : trickle) t->Send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Every save is answered within the client's 2 s read timeout.
    for (int i = 0; i < 20; ++i) {
        RawHttp c(server.port, "127.0.0.1", 2000);
        EXPECT_EQ(c.Post("/api/v1/save", Profile(i), Bearer(acc)).status, 200) << i;
    }
    // Past the 2 s deadline the tricklers are cut off, though each of them kept sending.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    stop = true;
    trickler.join();
    for (auto& t : trickle) EXPECT_TRUE(t->Closed());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(idle[size_t(i)]->Closed());
}

TEST(CloudServerHardening, ConnectionsPerAddressAreCapped) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--connections-per-address", "8"});
    ASSERT_GT(server.port, 0);
    std::vector<std::unique_ptr<RawHttp>> held;
    for (int i = 0; i < 8; ++i) held.push_back(std::make_unique<RawHttp>(server.port, "127.0.0.4", 300));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all eight accepted
    RawHttp extra(server.port, "127.0.0.4", 2000);
    EXPECT_TRUE(extra.Closed());
    EXPECT_FALSE(held[0]->Closed());  // read timed out: still open
    RawHttp other(server.port, "127.0.0.5");
    EXPECT_EQ(other.Post("/api/v1/nothing", "{}").status, 404);
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawHttp again(server.port, "127.0.0.4");
    EXPECT_EQ(again.Post("/api/v1/nothing", "{}").status, 404);
}

// A kept-alive connection gets each answer whole in one piece, not its header waiting for an ACK.
TEST(CloudServerHardening, KeepAliveAnswersArriveWhole) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--rate-address", "0", "--rate-account", "0"});
    ASSERT_GT(server.port, 0);
    Account acc = Register(server.port);
    ASSERT_FALSE(acc.token.empty());
    RawHttp c(server.port);
    for (int i = 0; i < 20; ++i) {
        RawAnswer a = c.Post("/api/v1/save", Profile(i, 20000), Bearer(acc));
        ASSERT_EQ(a.status, 200) << i;
        EXPECT_EQ(a.reads, 1) << i;
        EXPECT_EQ(RawHttp::Lower(a.head).find("connection: close"), std::string::npos);
    }
}

// Requests no client sends: answered at once with the right status, the connection then closed.
TEST(CloudServerHardening, MalformedRequestsAreAnsweredAtOnce) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--rate-address", "0"});
    ASSERT_GT(server.port, 0);
    std::string manyHeaders;
    for (int i = 0; i < 100; ++i) manyHeaders += "X-H" + std::to_string(i) + ": 1\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"negative length", "POST /api/v1/ticket HTTP/1.1\r\nHost: t\r\nContent-Length: -1\r\n\r\n", 400},
        {"two lengths",
         "POST /api/v1/ticket HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"huge length", "POST /api/v1/save HTTP/1.1\r\nHost: t\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"many headers",
         "POST /api/v1/ticket HTTP/1.1\r\nHost: t\r\n" + manyHeaders + "Content-Length: 2\r\n\r\n{}", 431},
        {"long header",
         "POST /api/v1/ticket HTTP/1.1\r\nHost: t\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"GET", "GET /api/v1/save HTTP/1.1\r\nHost: t\r\n\r\n", 405},
        {"PUT", "PUT /api/v1/register HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n\r\n{}", 405},
        {"OPTIONS without origins",
         "OPTIONS /api/v1/save HTTP/1.1\r\nHost: t\r\nOrigin: https://a.example\r\n\r\n", 405},
        {"unknown path", "POST /api/v2/save HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n\r\n{}", 404},
        {"not HTTP", "\x01\x02\x03 nonsense\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        RawHttp h(server.port, "127.0.0.1", 2000);
        h.Send(c.request);
        RawAnswer a = h.Read();
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_NE(a.body.find("\"error\""), std::string::npos) << c.name;
        if (c.status == 405) {
            EXPECT_NE(a.head.find("Allow: POST"), std::string::npos) << c.name;
        }
    }
}

// Ticket text is cut at a character boundary and a NUL kept visible, the same in both storages.
void CheckTicketText(int port, const std::function<std::string(const std::string& column)>& stored) {
    RawHttp c(port);
    const std::string body = json{{"accountId", "VRK-NONE-NONE"},
                                  {"contact", std::string("yo\0tu@example.com", 17)},
                                  {"message", std::string(999, 'a') + "é y más"},
                                  {"device", std::string(600, 'x') + "ñ" + std::string(500, 'y')}}
                                 .dump();
    ASSERT_EQ(c.Post("/api/v1/ticket", body).status, 200);
    EXPECT_EQ(stored("message"), std::string(999, 'a'));
    EXPECT_EQ(stored("contact"), "yo\xEF\xBF\xBDtu@example.com");
    EXPECT_EQ(stored("device"), std::string(600, 'x') + "ñ" + std::string(398, 'y'));
}

TEST(CloudServerHardening, TicketTextIsCutAtCharacterBoundaries) {
    TempDir dir;
    const std::string db = dir.path + "/cloud.db";
    ServerProcess server({"--db", db});
    ASSERT_GT(server.port, 0);
    CheckTicketText(server.port, [&](const std::string& column) {
        return SqliteText(db, "SELECT " + column + " FROM tickets ORDER BY id DESC LIMIT 1");
    });
}

TEST(CloudServerHardening, TicketTextIsCutAtCharacterBoundariesInPostgres) {
    PgCluster pg;
    if (!pg.Ok()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg.why;
    ServerProcess server({"--postgres", pg.connection, "--secret-file", pg.dir + "/cloud.secret"});
    ASSERT_GT(server.port, 0);
    CheckTicketText(server.port, [&](const std::string& column) {
        return pg.Query("SELECT " + column + " FROM tickets ORDER BY id DESC LIMIT 1");
    });
}

// PostgreSQL gone: saves and tickets are answered 503, each with a log line.
TEST(CloudServerHardening, PostgresDownAnswers503) {
    PgCluster pg;
    if (!pg.Ok()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg.why;
    const std::string log = pg.dir + "/server.log";
    ServerProcess server(
        {"--postgres", pg.connection, "--secret-file", pg.dir + "/cloud.secret", "--threads", "1"}, log);
    ASSERT_GT(server.port, 0);
    Account acc = Register(server.port);
    ASSERT_FALSE(acc.token.empty());
    ASSERT_EQ(std::system(pg.stop.c_str()), 0);
    for (const char* path : {"/api/v1/save", "/api/v1/ticket"}) {
        RawHttp c(server.port, "127.0.0.1", 5000);
        RawAnswer a = c.Post(path, Profile(1), Bearer(acc));
        EXPECT_EQ(a.status, 503) << path << " " << a.body;
        EXPECT_NE(a.body.find("servicio no disponible"), std::string::npos) << a.body;
        EXPECT_NE(ReadAll(log).find(std::string("503 on ") + path), std::string::npos) << ReadAll(log);
    }
    EXPECT_EQ(ReadAll(log).find("password"), std::string::npos);
}

// Files: the database and its side files for the server's user only; a readable secret refused;
// a database that cannot be written refused before serving.
TEST(CloudServerHardening, FilesAreGuarded) {
    TempDir dir;
    const std::string db = dir.path + "/cloud.db";
    {
        ServerProcess server({"--db", db});
        ASSERT_GT(server.port, 0);
        ASSERT_FALSE(Register(server.port).token.empty());
        for (const char* f : {"", "-wal", "-shm", ".secret"}) {
            struct stat st {};
            ASSERT_EQ(stat((db + f).c_str(), &st), 0) << f;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
        }
    }
    // The secret file, readable by others.
    chmod((db + ".secret").c_str(), 0644);
    {
        ServerProcess server({"--db", db}, dir.path + "/err1.log");
        EXPECT_EQ(server.port, 0);
        EXPECT_EQ(WEXITSTATUS(server.Exit()), 1);
        EXPECT_NE(ReadAll(dir.path + "/err1.log").find(db + ".secret"), std::string::npos);
    }
    chmod((db + ".secret").c_str(), 0600);
    // A database file that cannot be written. As root the server runs as "nobody", whom the mode binds.
    chmod(db.c_str(), 0444);
    std::function<void()> asNobody;
    std::string program = TARVANE_CLOUD_EXE;
    if (geteuid() == 0) {
        chmod(dir.path.c_str(), 0755);
        (void)chown((db + ".secret").c_str(), 65534, 65534);
        asNobody = [] {
            (void)setgid(65534);
            (void)setuid(65534);
        };
        // "nobody" may not reach the build folder (a checkout inside a folder of mode 0700): it runs
        // a copy of the server in this test's own folder.
        program = dir.path + "/tarvane-cloud";
        std::filesystem::copy_file(TARVANE_CLOUD_EXE, program);
        chmod(program.c_str(), 0755);
        if (!ReachableBy(65534, program))
            GTEST_SKIP() << "the user nobody cannot reach " << program << " (the temporary folder's parents)";
    }
    ServerProcess server({"--db", db}, dir.path + "/err2.log", asNobody, program);
    EXPECT_EQ(server.port, 0);
    EXPECT_EQ(WEXITSTATUS(server.Exit()), 1);
    EXPECT_NE(ReadAll(dir.path + "/err2.log").find("cannot be written"), std::string::npos)
        << ReadAll(dir.path + "/err2.log");
}

// A full disk: 503 with a log line; every save answered 200 is stored, and none answered 503 is.
TEST(CloudServerHardening, FullDiskAnswers503AndLosesNothingAcknowledged) {
    TempDir dir;
    const std::string db = dir.path + "/cloud.db";
    std::vector<Account> accounts;
    {
        ServerProcess server({"--db", db, "--rate-address", "0"});
        ASSERT_GT(server.port, 0);
        for (int i = 0; i < 4; ++i) accounts.push_back(Register(server.port));
    }
    for (const Account& a : accounts) ASSERT_FALSE(a.id.empty());
    // The file size limit stands in for a full disk: writes past it fail as on a full one.
    const rlim_t limit = rlim_t(std::filesystem::file_size(db) + 200 * 1024);
    std::map<std::string, int> acked;
    int refused = 0;
    {
        ServerProcess server({"--db", db, "--rate-address", "0", "--rate-account", "0"},
                             dir.path + "/err.log", [limit] {
                                 signal(SIGXFSZ, SIG_IGN);
                                 rlimit r{limit, limit};
                                 setrlimit(RLIMIT_FSIZE, &r);
                             });
        ASSERT_GT(server.port, 0);
        for (int n = 1; n <= 60 && refused < 3; ++n) {
            const Account& a = accounts[size_t(n) % accounts.size()];
            RawHttp c(server.port);
            int status = c.Post("/api/v1/save", Profile(n, 20000), Bearer(a)).status;
            if (status == 200)
                acked[a.id] = n;
            else if (status == 503)
                ++refused;
            else
                ADD_FAILURE() << "save " << n << " answered " << status;
        }
    }
    EXPECT_GE(refused, 3);
    EXPECT_FALSE(acked.empty());
    const std::string log = ReadAll(dir.path + "/err.log");
    EXPECT_NE(log.find("503 on /api/v1/save"), std::string::npos) << log;
    EXPECT_EQ(log.find("xxxxxxxx"), std::string::npos);  // no profile in the log
    EXPECT_EQ(SqliteText(db, "PRAGMA integrity_check"), "ok");
    for (const Account& a : accounts)
        EXPECT_EQ(StoredCounter(SqliteText(db, "SELECT data FROM accounts WHERE id = ?", a.id)),
                  acked.count(a.id) ? acked[a.id] : 0)
            << a.id;
}

// Saves from many connections at once, then kill -9: every save answered 200 is in the database.
void KillDuringBurst(const std::function<ServerProcess*()>& start,
                     const std::function<int(const std::string& id)>& storedCounter,
                     const std::function<void()>& checkIntegrity) {
    std::unique_ptr<ServerProcess> server(start());
    ASSERT_GT(server->port, 0);
    constexpr int Clients = 16;
    std::vector<Account> accounts;
    for (int i = 0; i < Clients; ++i) accounts.push_back(Register(server->port));
    std::vector<int> acked(Clients, 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < Clients; ++i)
        clients.emplace_back([&, i] {
            RawHttp c(server->port);
            for (int n = 1; !stop; ++n) {
                if (c.Post("/api/v1/save", Profile(n, 2000), Bearer(accounts[size_t(i)])).status != 200)
                    return;
                acked[size_t(i)] = n;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    server->Stop(SIGKILL);
    stop = true;
    for (std::thread& t : clients) t.join();
    int total = 0;
    for (int i = 0; i < Clients; ++i) {
        total += acked[size_t(i)];
        EXPECT_GE(storedCounter(accounts[size_t(i)].id), acked[size_t(i)]) << i;
    }
    EXPECT_GT(total, Clients);  // the burst did run
    checkIntegrity();
}

TEST(CloudServerHardening, KillDuringGroupedSavesLosesNoAcknowledgedSave) {
    TempDir dir;
    const std::string db = dir.path + "/cloud.db";
    const std::vector<std::string> args = {"--db", db, "--rate-address", "0", "--rate-account", "0"};
    KillDuringBurst([&] { return new ServerProcess(args); },
                    [&](const std::string& id) {
                        return StoredCounter(SqliteText(db, "SELECT data FROM accounts WHERE id = ?", id));
                    },
                    [&] { EXPECT_EQ(SqliteText(db, "PRAGMA integrity_check"), "ok"); });
}

TEST(CloudServerHardening, KillDuringGroupedSavesLosesNoAcknowledgedSaveInPostgres) {
    PgCluster pg;
    if (!pg.Ok()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg.why;
    const std::vector<std::string> args = {
        "--postgres",     pg.connection, "--secret-file",  pg.dir + "/cloud.secret",
        "--rate-address", "0",           "--rate-account", "0"};
    KillDuringBurst([&] { return new ServerProcess(args); },
                    [&](const std::string& id) {
                        return StoredCounter(pg.Query("SELECT data FROM accounts WHERE id = '" + id + "'"));
                    },
                    [&] { EXPECT_EQ(pg.Query("SELECT count(*) > 0 FROM accounts"), "t"); });
}

// Limits key on the client a trusted proxy names, per IPv6 /64; a header from anyone else is ignored.
TEST(CloudServerHardening, LimitsFollowTheClientBehindATrustedProxy) {
    TempDir dir;
    // Each ticket costs 10: two from one client fit a limit of 20, a third does not.
    auto thirdRefused = [](int port, const std::string& first, const std::string& second) {
        for (int i = 0; i < 2; ++i) {
            RawHttp c(port);
            if (c.Post("/api/v1/ticket", "{}", "X-Forwarded-For: " + first + "\r\n").status != 200)
                return false;
        }
        RawHttp c(port);
        return c.Post("/api/v1/ticket", "{}", "X-Forwarded-For: " + second + "\r\n").status == 429;
    };
    struct Case {
        const char* first;
        const char* second;
        bool sameBucket;
    };
    const Case cases[] = {
        {"203.0.113.5", "203.0.113.5", true},
        {"203.0.113.5", "203.0.113.6", false},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"::ffff:198.51.100.7", "198.51.100.7", true},
        // Proxies append: the last entry is the one the trusted proxy saw.
        {"10.9.9.9, 203.0.113.8", "10.1.1.1, 203.0.113.8", true},
    };
    for (const Case& c : cases) {
        ServerProcess proxied(
            {"--db", dir.path + "/cloud.db", "--rate-address", "20", "--trusted-proxy", "127.0.0.1"});
        ASSERT_GT(proxied.port, 0);
        EXPECT_EQ(thirdRefused(proxied.port, c.first, c.second), c.sameBucket)
            << c.first << " / " << c.second;
    }
    // Without --trusted-proxy the header is the client's own claim: it changes nothing.
    ServerProcess direct({"--db", dir.path + "/cloud.db", "--rate-address", "20"});
    ASSERT_GT(direct.port, 0);
    EXPECT_TRUE(thirdRefused(direct.port, "203.0.113.5", "203.0.113.6"));
    // New accounts meet one limit for the whole service, whatever the addresses.
    ServerProcess global(
        {"--db", dir.path + "/cloud.db", "--rate-register", "3", "--trusted-proxy", "127.0.0.1"});
    ASSERT_GT(global.port, 0);
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
        RawHttp c(global.port);
        statuses.push_back(c.Post("/api/v1/register", Profile(0),
                                  "X-Forwarded-For: 203.0.113." + std::to_string(20 + i) + "\r\n")
                               .status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
}

// With PostgreSQL the buckets live in the database: two processes count together.
TEST(CloudServerHardening, ProcessesOnOnePostgresShareTheLimits) {
    PgCluster pg;
    if (!pg.Ok()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg.why;
    const std::vector<std::string> args = {
        "--postgres", pg.connection, "--secret-file", pg.dir + "/cloud.secret", "--rate-address", "20"};
    ServerProcess a(args);
    ASSERT_GT(a.port, 0);
    ServerProcess b(args);
    ASSERT_GT(b.port, 0);
    RawHttp c1(a.port), c2(b.port), c3(a.port), c4(b.port);
    EXPECT_EQ(c1.Post("/api/v1/ticket", "{}").status, 200);
    EXPECT_EQ(c2.Post("/api/v1/ticket", "{}").status, 200);
    EXPECT_EQ(c3.Post("/api/v1/ticket", "{}").status, 429);
    EXPECT_EQ(c4.Post("/api/v1/ticket", "{}").status, 429);
}

// CORS for exactly the origins given; none by default.
TEST(CloudServerHardening, CorsAnswersOnlyTheAllowedOrigins) {
    TempDir dir;
    ServerProcess server({"--db", dir.path + "/cloud.db", "--allow-origin", "https://juego.example",
                          "--allow-origin", "http://127.0.0.1:8000"});
    ASSERT_GT(server.port, 0);
    struct Case {
        const char* method;
        const char* origin;
        int status;
        bool allowed;
    };
    const Case cases[] = {
        {"OPTIONS", "https://juego.example", 204, true},
        {"OPTIONS", "http://127.0.0.1:8000", 204, true},
        {"OPTIONS", "https://otro.example", 405, false},
        {"OPTIONS", "https://juego.example.evil", 405, false},
        {"POST", "https://juego.example", 404, true},  // an answer of any kind carries the header
        {"POST", "https://otro.example", 404, false},
    };
    for (const Case& c : cases) {
        RawHttp h(server.port);
        h.Send(std::string(c.method) + " /api/v1/" + (c.method == std::string("POST") ? "nothing" : "save") +
               " HTTP/1.1\r\nHost: t\r\nOrigin: " + c.origin +
               "\r\nAccess-Control-Request-Method: POST\r\nContent-Length: 2\r\n\r\n{}");
        RawAnswer a = h.Read();
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.origin;
        const bool hasHeader =
            a.head.find(std::string("Access-Control-Allow-Origin: ") + c.origin) != std::string::npos;
        EXPECT_EQ(hasHeader, c.allowed) << c.method << " " << c.origin;
        if (c.status == 204) {
            EXPECT_NE(a.head.find("Access-Control-Allow-Headers: Content-Type, Authorization"),
                      std::string::npos);
        }
    }
}

}  // namespace tarvane
