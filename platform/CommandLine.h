// CommandLine: the flags of the tarvane executable.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tarvane {

// --tap X,Y@F: a click at interface pixel (X, Y) in frame F, for tests of the real window.
struct ScriptedTap {
    float x = 0, y = 0;
    int frame = 0;
};
// --drag X,Y>X2,Y2@F: a press at (X, Y) in frame F, moved to (X2, Y2) in frame F + 1 and released
// there in frame F + 2.
struct ScriptedDrag {
    float x = 0, y = 0, x2 = 0, y2 = 0;
    int frame = 0;
};

// --key NAME@F: a key pressed in frame F (tab, enter, escape, left, right, up, down, h, b, f,
// plus, minus), for tests and screenshots of keyboard play.
struct ScriptedKey {
    Key key = Key::Escape;
    int frame = 0;
};

struct CommandLine {
    PlatformOptions platform;
    int frames = 0;            // quit after this many frames; 0 runs until the window closes
    int level = 0;             // --level N: play level N at once; 0 plays the stored level
    bool autoplay = false;     // --autoplay: the automatic player (development builds or --dev only)
    bool renderStats = false;  // --render-stats: print draw calls, triangles and frame CPU time at the end
    std::vector<ScriptedTap> taps;
    std::vector<ScriptedKey> keys;
    std::vector<ScriptedDrag> drags;
    std::string replay;  // --replay FILE: play a recorded game back in the window
    std::string record;  // --record FILE: each level that ends writes its replay to FILE
    int end = -1;  // --end won|lost: 1 wins, 0 loses the level at once (development only)
    // --steps-per-frame N: every drawn frame runs N play steps, whatever the time (development only;
    // long automatic runs where drawing is slow); 0 runs the steps the frame's time covers.
    int stepsPerFrame = 0;
    bool help = false;
    bool version = false;  // --version: print the version and quit
    std::string error;     // set when a flag is unknown or its value is bad
};

// maxLevel is the game's last level, the highest --level accepts.
CommandLine ParseCommandLine(const std::vector<std::string>& args, int maxLevel);
// The text of --help.
std::string CommandLineHelp(int maxLevel);

}  // namespace tarvane
