// Render tests: the real tarvane executable under Xvfb, checked through its screenshots.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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
        std::string cmd = underX ? env + "xvfb-run -a " + server + exe + args : env + exe + args;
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

    // The frame shows a drawn scene, not only the colour it was cleared to: many colours, and
    // no single one covering most of the picture.
    void ExpectScene(const Picture& p) {
        std::map<int, int> colours;
        int samples = 0;
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7, ++samples) {
                const unsigned char* c = p.At(x, y);
                ++colours[(c[0] / 8) << 10 | (c[1] / 8) << 5 | (c[2] / 8)];
            }
        int largest = 0;
        for (auto& [colour, count] : colours) largest = std::max(largest, count);
        EXPECT_GT(colours.size(), 20u);
        EXPECT_LT(largest, samples * 7 / 10);
    }

    fs::path dir;
};

TEST_F(WindowRender, PortraitWindowShowsTheScene) {
    fs::path shot = dir / "portrait.png";
    ASSERT_EQ(Run("--frames 10 --screenshot '" + shot.string() + "'", true, ""), 0) << Output();
    Picture p = Load(shot);
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_GT(p.height, p.width);
    // 720 x 1280 logical, scaled down to fit the 1024-pixel-high display with room for a frame.
    EXPECT_LT(p.height, 1024);
    EXPECT_GT(p.height, 800);
    EXPECT_NEAR(double(p.width) / p.height, 720.0 / 1280.0, 0.01);
    ExpectScene(p);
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
    ASSERT_EQ(Run("--size 1280x720 --frames 10 --screenshot '" + shot.string() + "'"), 0) << Output();
    Picture p = Load(shot);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    ExpectScene(p);
}

TEST_F(WindowRender, ProgressStoreIsCreatedInTheDataFolder) {
    ASSERT_EQ(Run("--frames 3"), 0) << Output();
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
}

TEST_F(WindowRender, BadFlagsExitWithStatus2) {
    for (const char* args :
         {"--bogus", "--size 12", "--size 0x100", "--frames", "--frames -3", "--frames x"}) {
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
