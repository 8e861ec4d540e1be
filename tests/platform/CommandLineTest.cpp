// Tests of the tarvane flags: values, and the errors that stop the game with status 2.
#include <gtest/gtest.h>

#include "game/TarvaneGame.h"
#include "platform/CommandLine.h"

namespace tarvane {
namespace {

// Runs a list of arguments through the parser with the game's own highest level as the limit for
// --level. A bad argument comes back as text in `error`, and an empty `error` means the whole list
// was accepted. One test checks the parsed fields and their defaults, the other that each bad list
// sets `error`.
CommandLine Parse(const std::vector<std::string>& args) {
    return ParseCommandLine(args, TarvaneGame::MaxLevelNumber);
}

TEST(CommandLine, ReadsEveryFlag) {
    CommandLine cl =
        Parse({"--dev", "--size", "1280x720", "--frames", "120", "--screenshot", "out.png"});
    EXPECT_EQ(cl.error, "");
    EXPECT_TRUE(cl.platform.devFlag);
    EXPECT_EQ(cl.platform.width, 1280);
    EXPECT_EQ(cl.platform.height, 720);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.platform.screenshot, "out.png");
    EXPECT_FALSE(cl.help);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    // With no arguments, 0 stands for "not given" in frames and level. It can't be mistaken for a
    // real value, because the parser refuses an explicit 0 for both flags.
    CommandLine none = Parse({});
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(none.frames, 0);
    EXPECT_EQ(none.platform.width, 0);
    EXPECT_EQ(none.level, 0);
    EXPECT_FALSE(none.autoplay);
    CommandLine play = Parse({"--level", "37", "--autoplay"});
    EXPECT_EQ(play.error, "");
    EXPECT_EQ(play.level, 37);
    EXPECT_TRUE(play.autoplay);
    // The last level is the highest the flag takes.
    EXPECT_EQ(Parse({"--level", std::to_string(TarvaneGame::MaxLevelNumber)}).level, TarvaneGame::MaxLevelNumber);
    // A repeated --key adds an entry in the order of the arguments, not of the frames: tab at
    // frame 20 stays ahead of minus at frame 3.
    CommandLine keys = Parse({"--key", "tab@20", "--key", "minus@3"});
    EXPECT_EQ(keys.error, "");
    ASSERT_EQ(keys.keys.size(), 2u);
    EXPECT_EQ(keys.keys[0].key, Key::Tab);
    EXPECT_EQ(keys.keys[0].frame, 20);
    EXPECT_EQ(keys.keys[1].key, Key::Minus);
    CommandLine drag = Parse({"--drag", "10,20>300,40@7"});
    EXPECT_EQ(drag.error, "");
    ASSERT_EQ(drag.drags.size(), 1u);
    EXPECT_EQ(drag.drags[0].x, 10);
    EXPECT_EQ(drag.drags[0].y, 20);
    EXPECT_EQ(drag.drags[0].x2, 300);
    EXPECT_EQ(drag.drags[0].y2, 40);
    EXPECT_EQ(drag.drags[0].frame, 7);
    // An absent --end has to be -1, since 0 already means "lost" and 1 means "won".
    EXPECT_EQ(play.end, -1);
    EXPECT_EQ(play.platform.frameTime, 0);
    CommandLine timed = Parse({"--frame-time", "0.1", "--end", "lost"});
    EXPECT_EQ(timed.error, "");
    EXPECT_DOUBLE_EQ(timed.platform.frameTime, 0.1);
    EXPECT_EQ(timed.end, 0);
    EXPECT_EQ(Parse({"--end", "won"}).end, 1);
    EXPECT_EQ(Parse({"--steps-per-frame", "60"}).stepsPerFrame, 60);
    EXPECT_EQ(play.stepsPerFrame, 0);
    // The default is -1 because 0 is a real code here: "low" gives 0, while "0" gives 1.
    EXPECT_EQ(play.platform.msaa, -1);
    // The flag's names become the stored preference's codes.
    EXPECT_EQ(Parse({"--msaa", "0"}).platform.msaa, 1);
    EXPECT_EQ(Parse({"--msaa", "4"}).platform.msaa, 4);
    EXPECT_EQ(Parse({"--msaa", "low"}).platform.msaa, 0);
}

TEST(CommandLine, BadFlagsAndValuesAreErrors) {
    // Each row has to fail by itself. Some stop before their value, some leave characters after a
    // number, such as "12k", and some sit just outside a range, such as 601 steps. "100001" ties
    // this table to the game: raising MaxLevelNumber to that value would make the row valid. "nan"
    // fails every ordered comparison, so a range check has to be written to refuse it. For --msaa,
    // "1" is refused although 1 is a stored code, and names are case-sensitive.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"level"},
        {"--size"},
        {"--size", "720"},
        {"--size", "0x10"},
        {"--size", "10x"},
        {"--size", "axb"},
        {"--size", "720x1280x3"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-1"},
        {"--frames", "12k"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--level"},
        {"--level", "0"},
        {"--level", "-3"},
        {"--level", "7b"},
        {"--level", "99999999999"},
        {"--level", "100001"},
        {"--level", "2147483647"},
        {"--key"},
        {"--key", "tab"},
        {"--key", "tab@0"},
        {"--key", "space@3"},
        {"--key", "@3"},
        {"--drag"},
        {"--drag", "1,2@3"},
        {"--drag", "1,2>3@4"},
        {"--drag", "1,2>3,4"},
        {"--drag", "1,2>3,4@0"},
        {"--drag", "3,4@5>1,2"},
        {"--drag", "-1,2>3,4@5"},
        {"--frame-time"},
        {"--frame-time", "0"},
        {"--frame-time", "0.4"},
        {"--frame-time", "0.1s"},
        {"--frame-time", "nan"},
        {"--end"},
        {"--end", "draw"},
        {"--steps-per-frame", "0"},
        {"--steps-per-frame", "601"},
        {"--steps-per-frame", "2.5"},
        {"--msaa"},
        {"--msaa", "3"},
        {"--msaa", "8"},
        {"--msaa", "-1"},
        {"--msaa", "1"},
        {"--msaa", "LOW"},
    };
    for (const auto& args : bad) {
        // The joined arguments name the failing row in the output. The test asks for some error
        // text but leaves its wording free.
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_NE(Parse(args).error, "") << joined;
    }
}

}  // namespace
}  // namespace tarvane
