// Cloud sync: when saves go out, what they carry, retries and what survives a quit.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cloud/CloudFixture.h"
#include "platform/CommandLine.h"
#include "platform/Log.h"

namespace tarvane {

// The two steps straddle the eight second mark. After 7.9 s nothing has gone out, and 0.2 s more
// makes 8.1 s and one save. The body carries level and coins at its top level, beside the
// preference keys under data.
TEST_F(CloudTest, ASaveWaitsForEightQuietSeconds) {
    Link();
    Prefs().SetInt("vrk.hintsBank", 2);
    Step(7.9);
    EXPECT_EQ(Saves(), 0);
    Step(0.2);
    ASSERT_EQ(Saves(), 1);
    const HttpRequest& r = http->sent.back();
    EXPECT_EQ(r.url, "https://cloud.example/api/v1/save");
    EXPECT_THAT(r.headers, ::testing::Contains(
                               std::pair<std::string, std::string>("Authorization", "Bearer tok-secret")));
    EXPECT_THAT(r.headers,
                ::testing::Contains(std::pair<std::string, std::string>("Content-Type", "application/json")));
    Json body = SentBody(0);
    EXPECT_EQ(body["data"]["vrk.hintsBank"].get<double>(), 2);
    EXPECT_EQ(body["level"].get<double>(), 1);
    EXPECT_EQ(body["coins"].get<double>(), 0);
    Reply(200);
    EXPECT_GT(game->cloudLastSave, 0);
    // A save answered 200 leaves nothing pending, so 30 more seconds without a change must not
    // send a second one.
    Step(30);
    EXPECT_EQ(Saves(), 1);
}

TEST_F(CloudTest, ABurstOfChangesSendsOneSaveAfterTheLast) {
    Link();
    // Each change restarts the wait. The changes fall at 0, 3 and 6 s, so at 9 s the first is past
    // its eight seconds but the last is only 3 s old. Another 5.1 s brings that to 8.1 s, and the
    // one save carries all three changes: 3 x 10 = 30 coins.
    for (int i = 0; i < 3; ++i) {
        game->coins += 10;
        game->SaveProfile();
        Step(3);
    }
    EXPECT_EQ(Saves(), 0);
    Step(5.1);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(SentBody(0)["coins"].get<double>(), 30);
}

TEST_F(CloudTest, ASteadyStreamOfChangesIsStillSaved) {
    Link();
    // Changes 2 s apart never leave eight quiet seconds, so only the maximum delay can trigger
    // this save. The loop stops at the first save and gives up after 40 rounds, or 80 s.
    for (int i = 0; i < 40 && Saves() == 0; ++i) {
        game->coins += 1;
        game->SaveProfile();
        Step(2);
    }
    EXPECT_EQ(Saves(), 1);
    // Coins count the rounds: 30 rounds take 60 s, and the bound of 31 leaves one 2 s step of
    // slack.
    EXPECT_LE(game->coins, 31);  // within the maximum delay of a minute
}

TEST_F(CloudTest, EveryWriteOfATravellingKeyMarksTheCopy) {
    Link();
    struct Case {
        std::string key;
        bool travels;
    };
    // Progress keys travel, including whole families with a number at the end. Sound, intro,
    // account id and API keys stay on the device, so writing them must not cause a save.
    const Case cases[] = {{"vrk.baytokens", true},  {"vrk.sp.202606", true}, {"vrk.st17", true},
                          {"vrk.eq.2", true},       {"vrk.own", true},       {"vrk.sfx", false},
                          {"vrk.intro.ice", false}, {"vrk.cloud.id", false}, {"vrk.api", false}};
    for (const Case& c : cases) {
        // The flag stays set once a key has raised it, so it is cleared before each case;
        // otherwise one travelling key would hide the result of the next.
        game->cloudDirty = false;
        if (c.key == "vrk.own" || c.key.starts_with("vrk.eq.") || c.key == "vrk.cloud.id")
            Prefs().SetString(c.key, "x");
        else
            Prefs().SetInt(c.key, 1);
        EXPECT_EQ(game->cloudDirty, c.travels) << c.key;
    }
    // Writing the value a key already holds changes nothing.
    game->cloudDirty = false;
    // The first case of the table left this key at 1, so this write repeats the stored value.
    Prefs().SetInt("vrk.baytokens", 1);
    EXPECT_FALSE(game->cloudDirty);
}

TEST_F(CloudTest, UnlinkedNothingIsMarkedOrSent) {
    game->coins = 50;
    game->SaveProfile();
    EXPECT_FALSE(game->cloudDirty);
    // Without a linked account even a save asked for by the player sends nothing, and the 20 s are
    // well past the quiet period of an automatic one.
    game->CloudSaveNow(true);
    Step(20);
    EXPECT_TRUE(http->sent.empty());
    // The mark kept in the store must stay absent too, or a later start could take the copy for
    // unsent.
    EXPECT_FALSE(Prefs().HasKey(std::string(KeyCloudDirtyMark)));
}

TEST_F(CloudTest, AFailedSaveIsRetriedLaterAndQuietlyWhenAutomatic) {
    Link();
    Prefs().SetInt("vrk.xp", 5);
    Step(8.1);
    ASSERT_EQ(Saves(), 1);
    // A code of -1 means no HTTP answer came. The failure of an automatic save shows no message,
    // but the copy stays dirty so that it is tried again.
    Reply(-1);
    EXPECT_EQ(Msg(), "");
    EXPECT_TRUE(game->cloudDirty);
    // A failure puts off the next attempt far longer than a change does: nothing at 37.8 s, a
    // second save by 38.2 s.
    Step(37.8);
    EXPECT_EQ(Saves(), 1);
    Step(0.4);
    EXPECT_EQ(Saves(), 2);
    Reply(500, R"({"error":"base de datos caída"})");
    EXPECT_EQ(Msg(), "");
    // Asked for by the player, the error shows.
    game->CloudSaveNow(true);
    EXPECT_EQ(Msg(), "Sincronizando...");
    Reply(500, R"({"error":"base de datos caída"})");
    EXPECT_EQ(Msg(), "Base de datos caída");
    EXPECT_FALSE(MsgOk());
    // A save asked for by the player does not wait out the retry delay; it goes out straight after
    // the failure before it.
    game->CloudSaveNow(true);
    Reply(-1);
    EXPECT_EQ(Msg(), "Sin conexión con el servidor");
    game->CloudSaveNow(true);
    Reply(200);
    EXPECT_EQ(Msg(), "Progreso guardado en la nube");
    EXPECT_TRUE(MsgOk());
}

TEST_F(CloudTest, AnExpiredSessionShowsEvenWhenAutomaticAndKeepsTheAccount) {
    Link();
    Prefs().SetInt("vrk.xp", 5);
    Step(8.1);
    // Unlike other failures of an automatic save, a 401 is shown, since the player has to recover
    // the account with the key. The status alone decides it, as this body cannot be parsed. The
    // token is kept, so the account still counts as linked.
    Reply(401, "not json at all");
    EXPECT_EQ(Msg(), "La sesión ha caducado: recupera tu cuenta con la clave");
    EXPECT_FALSE(MsgOk());
    EXPECT_TRUE(game->CloudLinked());
    EXPECT_EQ(game->CloudToken(), "tok-secret");
}

TEST_F(CloudTest, ErrorsBecomeMessages) {
    struct Case {
        int64_t code;
        std::string body, want;
    };
    // Codes of 0 and below mean no connection, whatever the body says. Above that a non-empty
    // error text is shown with its first letter raised. An empty text, one that is not a string,
    // or a body that is not an object falls back to the number, so {"error":7} with 429 gives
    // "Error 429".
    const Case cases[] = {
        {-1, "{}", "Sin conexión con el servidor"},
        {0, R"({"error":"x"})", "Sin conexión con el servidor"},
        {500, R"({"error":"fallo interno"})", "Fallo interno"},
        {503, R"({"error":""})", "Error 503"},
        {502, "<html>bad gateway</html>", "Error 502"},
        {418, R"(["error","array"])", "Error 418"},
        {429, R"({"error":7})", "Error 429"},
    };
    for (const Case& c : cases) {
        Json r = Json::object();
        // ErrOf is handed an object in every case: a body that fails to parse, such as the HTML
        // one, or that is an array leaves r as the empty object.
        try {
            Json parsed = MiniJson::Parse(c.body);
            if (parsed.is_object()) r = parsed;
        } catch (const MiniJson::ParseError&) {
        }
        EXPECT_EQ(TarvaneGame::ErrOf(c.code, r), c.want) << c.body;
    }
}

TEST_F(CloudTest, ARequestOutlivesLevelChangesAndScreenTurns) {
    Link();
    game->CloudSaveNow(true);
    ASSERT_TRUE(game->cloudBusy);
    // None of these may drop or finish the request in flight: cloudBusy has to hold until the
    // reply, which still reaches the game and shows its message.
    game->NewLevel(game->EffLevel());
    game->Retry();
    p.SetScreenSize(1280, 720);
    Step(1);
    p.SetScreenSize(720, 1280);
    Step(1);
    EXPECT_TRUE(game->cloudBusy);
    Reply(200);
    EXPECT_FALSE(game->cloudBusy);
    EXPECT_EQ(Msg(), "Progreso guardado en la nube");
    // And the client takes the next request.
    game->CloudSaveNow(true);
    EXPECT_TRUE(game->cloudBusy);
}

TEST_F(CloudTest, NoServerConfiguredFailsAsNoConnection) {
    p.SetApiBase("");
    Link();
    game->CloudSaveNow(true);
    Step(0.1);
    // The failure must also lower cloudBusy, or no later request could start.
    EXPECT_FALSE(game->cloudBusy);
    EXPECT_EQ(Msg(), "Sin conexión con el servidor");
}

// The store on disk, as a restart finds it.
class CloudRestartTest : public CloudTest {
  protected:
    // The game is released before the store is switched under it, then started again on the file.
    // mkdtemp writes the final name into its argument, so tmpl has to be a writable array.
    CloudRestartTest() {
        char tmpl[] = "/tmp/tarvane-cloud-XXXXXX";
        dir = mkdtemp(tmpl);
        game.reset();
        p.ReopenStore(dir + "/prefs.db");
        Boot();
    }
    // The store leaves the directory before the directory is removed.
    ~CloudRestartTest() override {
        game.reset();
        p.ReopenStore(":memory:");
        std::filesystem::remove_all(dir);
    }
    // Runs the quit handler first, then starts a new game on the same file, so only what reached
    // the disk survives. Saves() counts from zero again after it.
    void Restart() {
        game->OnQuit();
        game.reset();
        p.ReopenStore(dir + "/prefs.db");
        Boot();
    }
    std::string dir;
};

TEST_F(CloudRestartTest, AChangeJustBeforeQuittingIsSentAfterTheNextStart) {
    Link();
    game->coins = 77;
    game->SaveProfile();
    // Three seconds are less than the quiet period, so the change is still unsent when the game
    // quits.
    Step(3);
    Restart();
    EXPECT_TRUE(game->CloudLinked());
    EXPECT_EQ(game->coins, 77);
    Step(8.1);
    ASSERT_EQ(Saves(), 1);
    EXPECT_EQ(SentBody(0)["coins"].get<double>(), 77);
    Reply(200);
    // Once saved, the next start has nothing to send.
    Restart();
    Step(20);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(CloudRestartTest, CredentialsLiveInAPrivateFileOfTheirOwn) {
    Link("tok-very-secret", "VC999");
    const std::string path = dir + "/credentials.json";
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits: 0600 lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Restart();
    EXPECT_EQ(game->CloudToken(), "tok-very-secret");
    EXPECT_EQ(game->CloudVerify(), "VC999");
    // Not in the preference store.
    EXPECT_FALSE(Prefs().HasKey(std::string(KeyCloudToken)));
    EXPECT_FALSE(Prefs().HasKey(std::string(KeyCloudVc)));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(CloudRestartTest, ADamagedCredentialFileLeavesTheGameUnlinkedWithOneLine) {
    Link("tok-very-secret");
    game.reset();
    // In turn: a cut-off object, valid JSON that is not an object, a token that is not a string,
    // and bytes that are not JSON.
    for (const char* damage :
         {"{\"vrk.cloud.token\":", "[1,2]", "{\"vrk.cloud.token\":5}", "\x01\x02garbage"}) {
        {
            FILE* f = fopen((dir + "/credentials.json").c_str(), "w");
            fputs(damage, f);
            fclose(f);
        }
        std::vector<std::string> lines;
        // The sink is in place before the store is reopened, so a line logged during either the
        // reopening or the start is caught. Searching for "redential" matches the word with a
        // capital or a small first letter.
        LogSink old = SetLogSink([&](const std::string& l) {
            if (l.find("redential") != std::string::npos) lines.push_back(l);
        });
        p.ReopenStore(dir + "/prefs.db");
        Boot();
        // The sink refers to the local lines, so the old one returns before an ASSERT can leave
        // the test.
        SetLogSink(old);
        EXPECT_FALSE(game->CloudLinked()) << damage;
        ASSERT_EQ(lines.size(), 1u) << damage;
        EXPECT_NE(lines[0].find("damaged"), std::string::npos);
        EXPECT_EQ(lines[0].find("tok-very-secret"), std::string::npos);
        game.reset();
    }
    p.ReopenStore(dir + "/prefs.db");
    Boot();
}

}  // namespace tarvane

namespace tarvane {

TEST(CloudAddress, ComesFromTheFlagOrTheVariable) {
    CommandLine ok = ParseCommandLine({"--api-base", "https://cloud.example/"}, TarvaneGame::MaxLevelNumber);
    EXPECT_EQ(ok.error, "");
    // The trailing slash is dropped, so that paths can be appended with their own.
    EXPECT_EQ(ResolveApiBase(ok.platform.apiBase), "https://cloud.example");
    // The flag refuses plain http to another machine, other schemes, embedded credentials and an
    // empty value, with an error that names it.
    for (const char* bad : {"http://cloud.example", "ftp://127.0.0.1", "https://u:p@cloud.example", ""}) {
        CommandLine cl = ParseCommandLine({"--api-base", bad}, TarvaneGame::MaxLevelNumber);
        EXPECT_NE(cl.error.find("--api-base"), std::string::npos) << bad;
    }
    EXPECT_NE(ParseCommandLine({"--api-base"}, TarvaneGame::MaxLevelNumber).error, "");

    std::vector<std::string> lines;
    LogSink old = SetLogSink([&](const std::string& l) { lines.push_back(l); });
    setenv("TARVANE_API_BASE", "http://127.0.0.1:8080", 1);
    EXPECT_EQ(ResolveApiBase(""), "http://127.0.0.1:8080");
    EXPECT_EQ(ResolveApiBase("https://flag.example"), "https://flag.example");  // the flag wins
    // A refused variable is no fatal error: the address comes back empty and one line is logged.
    // The count of one also shows that the accepted addresses above logged nothing.
    setenv("TARVANE_API_BASE", "http://cloud.example", 1);
    EXPECT_EQ(ResolveApiBase(""), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("TARVANE_API_BASE"), std::string::npos);
    unsetenv("TARVANE_API_BASE");
    EXPECT_EQ(ResolveApiBase(""), "");
    SetLogSink(old);
    // Name lookups must not stop the frame: the HTTP library resolves on a thread of its own.
    EXPECT_TRUE(HttpResolvesAsynchronously());
}

}  // namespace tarvane
