// Tests of PrefStore: values and types, reload, damaged files, unwritable places, and kills mid-write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

// Runs PrefStore on real database files, in a separate folder for each test, and judges it mainly
// by dropping one store and opening the same path again. A new store can only know what an earlier
// one flushed, so the first store has to be gone before the next is opened. The damage test also
// captures the log and looks for renamed files beside the database, and the last test kills a
// child process that writes to the same path.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and tests apart; the folder is still cleared
        // first, since a run that was cut short may have left one of the same name.
        dir = fs::temp_directory_path() /
              ("tarvane-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<PrefStore> Open() {
        std::string error;
        auto store = PrefStore::Open(path, error);
        // EXPECT records a failure but goes on, so a null store can be returned; the kill test
        // asserts on the result for that reason.
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> found;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.broken-", 0) == 0) found.push_back(e.path());
        return found;
    }

    fs::path dir;
    std::string path;
};

TEST_F(PrefStoreTest, ValuesKeepTheirTypeAndSurviveAReload) {
    {
        // The inner block destroys this store before the second one opens, so the checks after it
        // read from the file.
        auto s = Open();
        EXPECT_FALSE(s->HasKey("vrk.coins"));
        EXPECT_EQ(s->GetInt("vrk.coins", 7), 7);
        // Written as a subtraction because 2147483648 does not fit an int, so the plain literal
        // would have a wider type.
        s->SetInt("vrk.coins", -2147483647 - 1);
        s->SetString("vrk.name", "Señora Ñandú 🚗");
        s->SetInt("vrk.gone", 3);
        s->DeleteKey("vrk.gone");
        s->SetString("vrk.empty", "");
        ASSERT_TRUE(s->Flush());
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("vrk.coins"), INT32_MIN);
    EXPECT_EQ(s->GetString("vrk.name"), "Señora Ñandú 🚗");
    EXPECT_TRUE(s->HasKey("vrk.empty"));
    // A stored empty string is a value: it must win over the fallback "x", which is for missing
    // keys.
    EXPECT_EQ(s->GetString("vrk.empty", "x"), "");
    EXPECT_FALSE(s->HasKey("vrk.gone"));
    // A key read as the other type answers the fallback.
    EXPECT_EQ(s->GetInt("vrk.name", 5), 5);
    EXPECT_EQ(s->GetString("vrk.coins", "d"), "d");
    EXPECT_TRUE(s->BrokenPath().empty());
}

TEST_F(PrefStoreTest, OnlyFlushedChangesReachTheDisk) {
    {
        auto s = Open();
        s->SetInt("a", 1);
        ASSERT_TRUE(s->Flush());
        s->SetInt("a", 2);
        s->SetInt("b", 3);
        // Dropped without a flush: as if the process had died here.
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("a"), 1);
    EXPECT_FALSE(s->HasKey("b"));
}

TEST_F(PrefStoreTest, DeleteAllThenNewValuesLeaveOnlyTheNewOnes) {
    {
        auto s = Open();
        s->SetInt("old", 1);
        s->SetString("older", "x");
        ASSERT_TRUE(s->Flush());
        // The deletion and the new value share one flush, so their order must be kept: deleting
        // last would lose "new" as well.
        s->DeleteAll();
        s->SetInt("new", 2);
        ASSERT_TRUE(s->Flush());
    }
    auto s = Open();
    EXPECT_FALSE(s->HasKey("old"));
    EXPECT_FALSE(s->HasKey("older"));
    EXPECT_EQ(s->GetInt("new"), 2);
}

// Files that are not a readable store: each is moved aside and the game starts with defaults.
TEST_F(PrefStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // The filler bytes come first, so the file does not begin with the header SQLite expects.
    auto garbage = [&] { std::ofstream(path, std::ios::binary) << std::string(5000, '\x7f') << "not a database"; };
    auto truncated = [&] {
        {
            auto s = Open();
            // 500 values of 200 characters are 100,000 bytes, enough for many pages, so the halved
            // file keeps its header but lacks pages the database needs.
            for (int i = 0; i < 500; ++i) s->SetString("k" + std::to_string(i), std::string(200, 'v'));
            ASSERT_TRUE(s->Flush());
        }
        // Fold the journal into the main file, then cut the file in the middle of its pages.
        fs::resize_file(path, fs::file_size(path) / 2 + 100);
    };
    auto foreignSchema = [&] {
        {
            auto s = Open();
            s->SetInt("x", 1);
            ASSERT_TRUE(s->Flush());
        }
        // Another program's table under our name.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // SQLite itself still finds a sound database here; only the table's columns give it away.
        EXPECT_EQ(sqlite3_exec(db, "DROP TABLE prefs; CREATE TABLE prefs (a INTEGER);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {{"garbage", garbage}, {"truncated", truncated}, {"foreign schema", foreignSchema}};

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder lets each case expect exactly one broken file, whatever
        // the case before it left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage();
        std::vector<std::string> lines;
        // The sink holds a reference to lines, which ends with this iteration, so the old sink is
        // put back before an ASSERT can leave the function.
        LogSink old = SetLogSink([&](const std::string& l) { lines.push_back(l); });
        std::string error;
        auto s = PrefStore::Open(path, error);
        SetLogSink(old);
        ASSERT_TRUE(s) << error;
        EXPECT_FALSE(s->BrokenPath().empty());
        EXPECT_TRUE(fs::exists(s->BrokenPath()));
        EXPECT_EQ(BrokenFiles().size(), 1u);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(s->BrokenPath()), std::string::npos);
        EXPECT_FALSE(s->HasKey("x"));
        EXPECT_FALSE(s->HasKey("k1"));
        // The fresh store works and keeps what it is given.
        s->SetInt("after", 9);
        ASSERT_TRUE(s->Flush());
        s.reset();
        EXPECT_EQ(Open()->GetInt("after"), 9);
    }
}

TEST_F(PrefStoreTest, AStoreThatCannotBeCreatedIsAnErrorNotACrash) {
    // A plain file used as a folder makes creation fail even for root, which missing permissions
    // would not.
    std::ofstream(dir / "file") << "a file, not a folder";
    std::string error;
    auto s = PrefStore::Open((dir / "file" / "prefs.db").string(), error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find("prefs.db"), std::string::npos) << error;
    EXPECT_TRUE(BrokenFiles().empty());
}

// A process killed at random moments while it writes and flushes: the file always opens intact
// and holds at least the last change whose flush had returned.
TEST_F(PrefStoreTest, KillsAtAnyMomentLoseAtMostTheUnflushedChanges) {
    for (int round = 0; round < 12; ++round) {
        // The child sends a counter value through this pipe only after its flush returned, so the
        // last value read is a lower bound for what the file must hold.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            std::string error;
            auto s = PrefStore::Open(path, error);
            // _exit skips the destructors and test cleanup of the forked copy; codes 3, 4 and 5
            // tell which step failed.
            if (!s) ::_exit(3);
            // The rounds share one database, so each child counts on from where the last one was
            // killed.
            int start = s->GetInt("counter", 0);
            for (int i = start + 1;; ++i) {
                s->SetInt("counter", i);
                s->SetString("mirror", std::to_string(i) + std::string(size_t(i % 700), '#'));
                s->SetInt("c" + std::to_string(i % 50), i);
                if (!s->Flush()) ::_exit(4);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(fds[1]);
        // Let it get some flushes done, then kill it wherever it is.
        int acked = -1, value = 0, wanted = 3 + round * 7;
        // The parent has closed its own write end, so read reports the end once the child is dead;
        // otherwise the draining loop after the kill would wait forever. The awaited reports grow
        // from 3 in round 0 to 80 in round 11.
        for (int n = 0; n < wanted && ::read(fds[0], &value, sizeof value) == sizeof value; ++n) acked = value;
        ::usleep(useconds_t(round * 137 % 900));
        ::kill(child, SIGKILL);
        while (::read(fds[0], &value, sizeof value) == sizeof value) acked = value;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

        auto s = Open();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->BrokenPath().empty()) << "round " << round;
        int counter = s->GetInt("counter", -1);
        EXPECT_GE(counter, acked) << "round " << round;
        // The kill can fall after a commit but before its report: if 41 was read last, the file
        // may hold 41 or 42, never 43.
        EXPECT_LE(counter, acked + 1) << "round " << round;
        // The changes of one flush land together.
        EXPECT_EQ(s->GetString("mirror").substr(0, std::to_string(counter).size()), std::to_string(counter));
        // The 50 keys are reused in turn: with counter 123, key c23 must hold 123 and not the 73
        // of the pass before.
        EXPECT_EQ(s->GetInt("c" + std::to_string(counter % 50)), counter);
    }
}

}  // namespace
}  // namespace tarvane
