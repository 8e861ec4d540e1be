// Tests of tarvane-sfx: every effect written as a WAV file that reads back as the synthesised
// clip, and the exit codes for bad arguments and folders that cannot be written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/GameAudio.h"
#include "platform/AudioFiles.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_SFX_EXE
namespace tarvane {
namespace {

namespace fs = std::filesystem;

class TarvaneSfxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-sfx-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& args) {
        // The tool's command line may start with an emulator (cross builds): not quoted as one word.
        std::string cmd = std::string(TARVANE_SFX_EXE) + " " + args + " >'" + (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
};

TEST_F(TarvaneSfxTest, WritesEveryEffectAsA22050HzMonoWav) {
    fs::path out = dir / "new" / "sfx";
    ASSERT_EQ(Run("'" + out.string() + "'"), 0);
    for (int i = 0; i < GameAudio::SfxCount; ++i) {
        ClipRef synth = GameAudio::Synth(Sfx(i));
        std::string error;
        ClipRef file = LoadSoundFile((out / (synth->Name() + ".wav")).string(), synth->Name(), error);
        ASSERT_TRUE(file) << synth->Name() << ": " << error;
        EXPECT_EQ(file->Rate(), 22050);
        EXPECT_EQ(file->Channels(), 1);
        ASSERT_EQ(file->Frames(), synth->Frames()) << synth->Name();
        for (size_t s = 0; s < file->Frames(); s += 61)
            ASSERT_NEAR(file->Samples()[s], synth->Samples()[s], 1e-4) << synth->Name() << " sample " << s;
    }
}

TEST_F(TarvaneSfxTest, BadArgumentsAndUnwritableFolders) {
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("a b"), 2);
    EXPECT_EQ(Run("''"), 2);
    EXPECT_EQ(Run("--frames"), 2);
    EXPECT_EQ(Run("--help"), 0);
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(Run("'" + (dir / "file").string() + "'"), 1) << "a file where the folder should be";
    fs::create_directories(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // root ignores folder permissions; the check only means something for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(Run("'" + (dir / "ro").string() + "'"), 1);
    }
    fs::permissions(dir / "ro", fs::perms::owner_all);
}

}  // namespace
}  // namespace tarvane
#endif
