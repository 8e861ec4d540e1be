// The real client against the real server over loopback, in both storage modes, and against a fake
// server that answers badly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "cloud/ServerFixture.h"

namespace tarvane {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The same steps whatever the server stores its accounts in.
void EveryOperation(const std::string& url) {
    LoopbackGame a(url);
    a.game->coins = 120;
    a.game->level = 6;
    a.game->SaveProfile();
    a.p.Prefs().SetInt("vrk.st3", 2);
    a.game->CloudRegister();
    ASSERT_TRUE(a.Finish());
    ASSERT_TRUE(a.game->CloudLinked()) << a.Msg();
    ASSERT_TRUE(a.game->revealKey);
    const std::string key1 = *a.game->revealKey;
    EXPECT_EQ(key1.size(), 29u);
    EXPECT_EQ(a.game->CloudId().size(), 13u);
    const std::string code = a.game->CloudVerify();
    EXPECT_FALSE(code.empty());
    a.game->ConfirmKeySaved();

    // A change goes out by itself after the quiet seconds.
    a.game->coins = 300;
    a.game->SaveProfile();
    a.Step(8.2);
    ASSERT_TRUE(a.Finish());
    EXPECT_GT(a.game->cloudLastSave, 0);
    EXPECT_FALSE(a.game->cloudDirty);

    // Recovering into an empty store brings everything back.
    LoopbackGame b(url);
    b.game->CloudRecover(key1);
    ASSERT_TRUE(b.Finish());
    EXPECT_EQ(b.Msg(), "¡Cuenta recuperada! Progreso restaurado.");
    EXPECT_EQ(b.game->coins, 300);
    EXPECT_EQ(b.game->level, 6);
    EXPECT_EQ(b.game->BestStars(3), 2);
    EXPECT_EQ(b.game->CloudId(), a.game->CloudId());
    EXPECT_EQ(b.game->CloudVerify(), code);

    // The recovery gave b a new token and revoked a's.
    a.game->CloudSaveNow(true);
    ASSERT_TRUE(a.Finish());
    EXPECT_EQ(a.Msg(), "La sesión ha caducado: recupera tu cuenta con la clave");
    EXPECT_TRUE(a.game->CloudLinked());

    // A new key: the old one stops working, the new one works.
    b.game->CloudRegenerate();
    ASSERT_TRUE(b.Finish());
    ASSERT_TRUE(b.game->revealKey) << b.Msg();
    const std::string key2 = *b.game->revealKey;
    EXPECT_NE(key2, key1);
    LoopbackGame c(url);
    c.game->CloudRecover(key1);
    ASSERT_TRUE(c.Finish());
    EXPECT_EQ(c.Msg(), "Esa clave no es válida");
    EXPECT_FALSE(c.game->CloudLinked());
    c.game->CloudRecover(" " + key2 + " ");
    ASSERT_TRUE(c.Finish());
    EXPECT_TRUE(c.game->CloudLinked()) << c.Msg();

    // Leaving sends nothing and keeps the progress; a ticket goes through either way.
    c.game->CloudUnlink();
    EXPECT_FALSE(c.game->CloudLinked());
    EXPECT_EQ(c.game->coins, 300);
    for (const std::string& id : {b.game->CloudId(), std::string("VRK-NONE-NONE")}) {
        c.game->tkId = id;
        c.game->tkCode = code;
        c.game->tkContact = "yo@example.com";
        c.game->tkMsg = "Perdí la clave";
        c.game->CloudTicket();
        ASSERT_TRUE(c.Finish());
        EXPECT_EQ(c.Msg(), "Ticket enviado. Te contestaremos por el medio de contacto indicado.");
    }
}

}  // namespace

TEST(CloudServer, EveryOperationWithSqlite) {
    const std::string dir = MakeTempDir("tarvane-cloud-db");
    {
        ServerProcess server({"--db", dir + "/cloud.db"});
        ASSERT_GT(server.port, 0);
        EveryOperation(server.Url());
    }
    // Tokens, keys and codes never reach the database in a readable form.
    struct stat st {};
    ASSERT_EQ(stat((dir + "/cloud.db.secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::filesystem::remove_all(dir);
}

TEST(CloudServer, EveryOperationWithPostgres) {
    PgCluster pg;
    if (!pg.Ok()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg.why;
    const std::string secret = pg.dir + "/cloud.secret";
    ServerProcess server({"--postgres", pg.connection, "--secret-file", secret, "--threads", "4"});
    ASSERT_GT(server.port, 0);
    EveryOperation(server.Url());
    // A second, stateless process on the same database serves the same accounts.
    LoopbackGame a(server.Url());
    a.game->coins = 41;
    a.game->SaveProfile();
    a.game->CloudRegister();
    ASSERT_TRUE(a.Finish());
    ASSERT_TRUE(a.game->revealKey);
    ServerProcess second({"--postgres", pg.connection, "--secret-file", secret});
    ASSERT_GT(second.port, 0);
    LoopbackGame b(second.Url());
    b.game->CloudRecover(*a.game->revealKey);
    ASSERT_TRUE(b.Finish());
    EXPECT_EQ(b.game->coins, 41) << b.Msg();
}

TEST(CloudServer, KeepsSecretsOutOfTheDatabaseAndLimitsRequests) {
    const std::string dir = MakeTempDir("tarvane-cloud-db");
    {
        ServerProcess server({"--db", dir + "/cloud.db", "--rate-address", "40", "--rate-account", "3"});
        ASSERT_GT(server.port, 0);
        LoopbackGame a(server.Url());
        a.game->CloudRegister();
        ASSERT_TRUE(a.Finish());
        ASSERT_TRUE(a.game->revealKey);
        const std::string token = a.game->CloudToken(), key = *a.game->revealKey,
                          code = a.game->CloudVerify();
        std::string stored = ReadAll(dir + "/cloud.db") + ReadAll(dir + "/cloud.db-wal");
        EXPECT_NE(stored.find(a.game->CloudId()), std::string::npos);
        EXPECT_EQ(stored.find(token), std::string::npos);
        EXPECT_EQ(stored.find(key), std::string::npos);
        EXPECT_EQ(stored.find(code), std::string::npos);
        EXPECT_GE(token.size(), 32u);  // at least 128 random bits

        // The account's limit: three saves a minute, then 429 with its message.
        std::vector<std::string> msgs;
        for (int i = 0; i < 4; ++i) {
            a.game->CloudSaveNow(true);
            ASSERT_TRUE(a.Finish());
            msgs.push_back(a.Msg());
        }
        EXPECT_EQ(msgs[2], "Progreso guardado en la nube");
        EXPECT_EQ(msgs[3], "Demasiadas peticiones, espera un momento");

        // Oversized bodies are refused per endpoint, with a JSON error.
        std::unique_ptr<HttpClient> http = MakeCurlHttp();
        std::vector<HttpResponse> got;
        auto post = [&](const std::string& ep, std::string body) {
            HttpRequest r;
            r.url = server.Url() + "/api/v1/" + ep;
            r.body = std::move(body);
            http->Post(r, [&](const HttpResponse& res) { got.push_back(res); });
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (http->InFlight() && std::chrono::steady_clock::now() < until) {
                http->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        post("recover", R"({"key":")" + std::string(5000, 'A') + R"("})");
        post("register", std::string(300 * 1024, ' '));
        post("recover", "not json");
        post("nothing", "{}");
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].status, 413);
        EXPECT_EQ(got[1].status, 413);
        EXPECT_EQ(got[2].status, 400);
        EXPECT_EQ(got[3].status, 404);
        for (const HttpResponse& r : got) EXPECT_NE(r.body.find("\"error\""), std::string::npos) << r.body;
        // The address's limit catches a flood of recovery guesses.
        long last = 0;
        for (int i = 0; i < 12 && last != 429; ++i) {
            post("recover", R"({"key":"AAAA-AAAA-AAAA-AAAA-AAAA-AAAA"})");
            last = got.back().status;
        }
        EXPECT_EQ(last, 429);
    }
    std::filesystem::remove_all(dir);
}

// Each bad answer shows its message and loses nothing on the device.
TEST(CloudServer, BadAnswersLoseNothing) {
    struct Case {
        const char* name;
        FakeServer::Respond respond;
        const char* msg;
    };
    const Case cases[] = {
        {"401", [](int s) { FakeServer::Send(s, FakeServer::Answer(401, R"({"error":"token revocado"})")); },
         "La sesión ha caducado: recupera tu cuenta con la clave"},
        {"404", [](int s) { FakeServer::Send(s, FakeServer::Answer(404, "{}")); }, "Error 404"},
        {"500", [](int s) { FakeServer::Send(s, FakeServer::Answer(500, R"({"error":"fallo interno"})")); },
         "Fallo interno"},
        {"garbage", [](int s) { FakeServer::Send(s, "\x01\x02 this is not HTTP\r\n\r\n"); },
         "Sin conexión con el servidor"},
        {"garbage body", [](int s) { FakeServer::Send(s, FakeServer::Answer(502, "<html>{{{")); },
         "Error 502"},
        {"huge body",
         [](int s) {
             FakeServer::Send(s,
                              FakeServer::Answer(200, std::string(HttpClient::MaxResponseBytes + 10, ' ')));
         },
         "Sin conexión con el servidor"},
        {"slow body",
         [](int s) {
             FakeServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{");
             std::this_thread::sleep_for(std::chrono::milliseconds(2500));
         },
         "Sin conexión con el servidor"},
        {"dropped", [](int) {}, "Sin conexión con el servidor"},
        // A redirect is not followed: it is an answer that is not a success.
        {"redirect",
         [](int s) {
             FakeServer::Send(s,
                              "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/elsewhere\r\n"
                              "Content-Length: 0\r\nConnection: close\r\n\r\n");
         },
         "Error 302"},
    };
    for (const Case& c : cases) {
        FakeServer fake(c.respond);
        LoopbackGame g(fake.Url());
        g.game->cloudTimeoutSeconds = 1;  // the slow body gives up after a second instead of twenty
        g.p.Credentials().Set(KeyCloudToken, "tok");
        g.game->coins = 55;
        g.game->SaveProfile();
        g.game->CloudSaveNow(true);
        ASSERT_TRUE(g.Finish()) << c.name;
        EXPECT_EQ(g.Msg(), c.msg) << c.name;
        EXPECT_EQ(g.game->coins, 55) << c.name;
        EXPECT_EQ(g.p.Prefs().GetInt("vrk.coins"), 55) << c.name;
        EXPECT_TRUE(g.game->CloudLinked()) << c.name;
        EXPECT_TRUE(g.game->cloudDirty) << c.name;  // sent again later
    }
    // A recovery answered 404 by the fake says so and changes nothing.
    FakeServer fake([](int s) { FakeServer::Send(s, FakeServer::Answer(404, "{}")); });
    LoopbackGame g(fake.Url());
    g.game->coins = 9;
    g.game->SaveProfile();
    g.game->CloudRecover("AAAA");
    ASSERT_TRUE(g.Finish());
    EXPECT_EQ(g.Msg(), "Esa clave no es válida");
    EXPECT_EQ(g.game->coins, 9);
}

TEST(CloudServer, OnlySafeAddressesAreUsed) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://cloud.tarvane.example", true},
        {"https://cloud.example:8443/base", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9", true},
        {"http://[::1]:80", true},
        {"http://127.1.2.3", true},
        {"http://cloud.example", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"https://user:pw@cloud.example", false},
        {"https://", false},
        {"cloud.example", false},
        {"", false},
        {"https://cloud.example/a b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudUrlAllowed(c.url), c.ok) << c.url;
    // A refused address fails at once as no connection, without leaving the machine.
    LoopbackGame g("http://cloud.example");
    g.p.Credentials().Set(KeyCloudToken, "tok");
    g.game->CloudSaveNow(true);
    ASSERT_TRUE(g.Finish());
    EXPECT_EQ(g.Msg(), "Sin conexión con el servidor");
}

}  // namespace tarvane
