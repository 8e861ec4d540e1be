// Render tests: the real tarvane executable under Xvfb, checked through its screenshots.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

class WindowRender : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-render-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tarvane with its data in the test's folder; returns the exit status.
    // screen: the Xvfb screen, or empty for xvfb-run's own default (1280x1024).
    int Run(const std::string& args, bool underX = true, const std::string& screen = "1920x1920x24") {
        std::string env = "TARVANE_DATA_DIR='" + (dir / "data").string() + "' ";
        std::string exe = std::string("'") + TARVANE_EXE + "' ";
        std::string server = screen.empty() ? "" : "-s '-screen 0 " + screen + "' ";
        std::string cmd = underX ? env + "xvfb-run -a " + server + exe + args
                                 : env + exe + args;
        cmd += " >'" + (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (data) {
            p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
            stbi_image_free(data);
        }
        return p;
    }

    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every pixel of the picture is the lot's grass background.
    void ExpectBackground(const Picture& p) {
        const int expected[3] = {102, 166, 102};  // 0.4, 0.65, 0.4
        int wrong = 0;
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(p.At(x, y)[c]) - expected[c]) > 2) ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    fs::path dir;
};

TEST_F(WindowRender, PortraitWindowShowsTheBackground) {
    fs::path shot = dir / "portrait.png";
    ASSERT_EQ(Run("--frames 120 --screenshot '" + shot.string() + "'", true, ""), 0) << Output();
    Picture p = Load(shot);
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_GT(p.height, p.width);
    // 720 x 1280 logical, scaled down to fit the 1024-pixel-high display with room for a frame.
    EXPECT_LT(p.height, 1024);
    EXPECT_GT(p.height, 800);
    EXPECT_NEAR(double(p.width) / p.height, 720.0 / 1280.0, 0.01);
    ExpectBackground(p);
}

TEST_F(WindowRender, PortraitWindowKeepsItsLogicalSizeWhenTheDisplayIsTallEnough) {
    fs::path shot = dir / "full.png";
    ASSERT_EQ(Run("--frames 5 --screenshot '" + shot.string() + "'"), 0) << Output();
    Picture p = Load(shot);
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 1280);
}

TEST_F(WindowRender, SizeFlagGivesALandscapeWindow) {
    fs::path shot = dir / "landscape.png";
    ASSERT_EQ(Run("--size 1280x720 --frames 120 --screenshot '" + shot.string() + "'"), 0) << Output();
    Picture p = Load(shot);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    ExpectBackground(p);
}

TEST_F(WindowRender, ProgressStoreIsCreatedInTheDataFolder) {
    ASSERT_EQ(Run("--frames 3"), 0) << Output();
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
}

TEST_F(WindowRender, BadFlagsExitWithStatus2) {
    for (const char* args : {"--bogus", "--size 12", "--size 0x100", "--frames", "--frames -3", "--frames x"}) {
        EXPECT_EQ(Run(args, false), 2) << args;
        EXPECT_NE(Output().find("tarvane:"), std::string::npos) << args;
    }
}

TEST_F(WindowRender, UnwritableDataFolderIsAClearError) {
    // A file where the data folder should be: it can be neither created nor written.
    std::ofstream(dir / "data") << "not a folder";
    EXPECT_EQ(Run("--frames 3"), 1);
    EXPECT_NE(Output().find("data folder"), std::string::npos) << Output();
}

}  // namespace
