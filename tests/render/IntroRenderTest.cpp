// Render tests of the intro pages: the real executable under Xvfb from an empty data folder shows
// them before the menu, OMITIR leads to the menu, and the automatic player never shows them.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class IntroRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-intro-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A 540 x 960 window (the interface unit is 0.75) with its data in a folder of its own.
    std::vector<unsigned char> Shot(const std::string& name, const std::string& args) {
        fs::path file = dir / (name + ".png");
        std::string cmd = "TARVANE_DATA_DIR='" + (dir / name).string() +
                          "' xvfb-run -a -s '-screen 0 1920x1920x24' '" + TARVANE_EXE + "' --size 540x960 " +
                          args + " --screenshot '" + file.string() + "' >'" + (dir / "out.txt").string() +
                          "' 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
        int w = 0, h = 0, channels = 0;
        std::vector<unsigned char> rgb;
        if (unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 3)) {
            if (w == 540 && h == 960) rgb.assign(data, data + size_t(w) * size_t(h) * 3);
            stbi_image_free(data);
        }
        EXPECT_FALSE(rgb.empty()) << name;
        return rgb;
    }
    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

const unsigned char* At(const std::vector<unsigned char>& rgb, int x, int y) {
    static const unsigned char none[3] = {0, 0, 0};
    return rgb.empty() ? none : &rgb[(size_t(y) * 540 + size_t(x)) * 3];
}
// The intro's SIGUIENTE button, blue, left of its label; its centre is 71 units above the card's bottom.
bool BlueButtonAt(const std::vector<unsigned char>& rgb) {
    const unsigned char* p = At(rgb, 165, 835);
    return p[2] > 200 && p[2] > p[0] + 90;
}
bool Greenish(const unsigned char* p) {
    return p[1] > p[0] + 60 && p[1] > p[2] + 30;
}

TEST_F(IntroRender, AFirstStartShowsThePagesThenOmitirShowsTheMenuAndTheAutomaticPlayerNeither) {
    std::vector<unsigned char> intro = Shot("first", "--frames 20");
    EXPECT_TRUE(BlueButtonAt(intro));
    // The card's header of the first page is blue across its width.
    const unsigned char* header = At(intro, 120, 120);
    EXPECT_GT(header[2], header[0] + 60);

    // OMITIR at the card's top right: the menu, with its green play button at 0.38 of the height.
    std::vector<unsigned char> menu = Shot("skipped", "--frames 40 --tap 474,104@5");
    EXPECT_FALSE(BlueButtonAt(menu));
    EXPECT_TRUE(Greenish(At(menu, 270, int(0.38f * 960 + 70 * 0.75f))));

    std::vector<unsigned char> autoplay = Shot("autoplay", "--dev --autoplay --frames 20");
    EXPECT_FALSE(BlueButtonAt(autoplay));
}

}  // namespace
