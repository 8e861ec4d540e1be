// Render test support: running the real game under Xvfb, its screenshot, and the same level
// built on the headless platform at the same size, so a test knows where its pieces project.
#pragma once

#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/TestPaths.h"
#include "tests/render/OneSample.h"

namespace tarvane {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    static Shot Load(const std::filesystem::path& file) {
        Shot s;
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &s.width, &s.height, &channels, 3)) {
            s.rgb.assign(data, data + size_t(s.width) * size_t(s.height) * 3);
            stbi_image_free(data);
        }
        return s;
    }
    // One pixel, clamped to the picture, 0 to 1.
    glm::vec3 Px(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const unsigned char* c = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
    // The median of each channel over the 5 x 5 pixels around p, 0 to 1.
    glm::vec3 At(glm::vec2 p) const {
        std::vector<float> ch[3];
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                glm::vec3 c = Px(int(p.x) + dx, int(p.y) + dy);
                for (int k = 0; k < 3; ++k) ch[k].push_back(c[k]);
            }
        glm::vec3 out;
        for (int k = 0; k < 3; ++k) {
            std::nth_element(ch[k].begin(), ch[k].begin() + 12, ch[k].end());
            out[k] = ch[k][12];
        }
        return out;
    }
};

// Runs tarvane with these arguments under Xvfb, its data in dir/data and its output in
// dir/out.txt; the exit status. The scene at one sample unless the arguments say (--msaa).
inline int RunGame(const std::filesystem::path& dir, const std::string& args) {
    std::string cmd = "SDL_AUDIODRIVER=dummy TARVANE_DATA_DIR='" + (dir / "data").string() +
                      "' xvfb-run -a -s '-screen 0 2600x2600x24' '" + TARVANE_EXE + "' " + AtOneSample(args) + " >'" +
                      (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A returning player's data in dir/data: the tutorial of the first levels is done, so its
// spotlight does not darken a level that a test looks at.
inline bool SkipTutorial(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "data");
    std::string error;
    auto prefs = PrefStore::Open((dir / "data" / "prefs.db").string(), error);
    if (!prefs) return false;
    prefs->SetInt(std::string(KeyTutorial), 7);
    return prefs->Flush();
}

inline std::string GameOutput(const std::filesystem::path& dir) {
    std::ifstream in(dir / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same first frames as the executable: start-up, then the level asked for, out of the menu.
struct Twin {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    Twin(int w, int h, int level) {
        LogSink old = SetLogSink([](const std::string&) {});
        platform.SetScreenSize(w, h);
        game = TarvaneGame::Boot(platform);
        platform.BeginFrame(1.0 / 60);
        game->Frame();
        game->level = level;
        game->NewLevel(game->EffLevel());
        game->inMenu = false;
        for (int i = 0; i < 3; ++i) {
            platform.BeginFrame(1.0 / 60);
            game->Frame();
        }
        SetLogSink(old);
    }
    glm::vec2 Screen(glm::vec3 world) const {
        glm::vec3 s = game->View().WorldToScreen(world);
        return {s.x, s.y};
    }
};

}  // namespace tarvane
