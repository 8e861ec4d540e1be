// Tests of `tarvane-levels play`: its argument errors and its output for a short run.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/tools/RunTool.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_LEVELS_EXE

namespace tarvane {
namespace {

std::pair<int, std::string> Play(const std::string& args) {
    ToolRun r = RunTool(std::string(TARVANE_LEVELS_EXE) + " play " + args + " 2>&1");
    return {r.code, r.out};
}

TEST(PlayCommand, BadArgumentsExit2) {
    for (const char* args :
         {"", "3", "3 1", "0 2", "1 x", "1 2 --daily", "1 2 --daily 20260230", "1 2 extra"}) {
        SCOPED_TRACE(args);
        auto [code, out] = Play(args);
        EXPECT_EQ(code, 2);
        EXPECT_NE(out.find("usage:"), std::string::npos);
    }
}

TEST(PlayCommand, PrintsOneResultLinePerLevelAndTheFrameTimes) {
    auto [code, out] = Play("1 2");
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("[Resultado] Nivel 1 GANADO: "), std::string::npos);
    EXPECT_NE(out.find("[Resultado] Nivel 2 GANADO: "), std::string::npos);
    EXPECT_NE(out.find("2 levels, 0 not won, "), std::string::npos);
    EXPECT_NE(out.find("frame ms median "), std::string::npos);
    // Only result lines: the generation summaries stay out of the output.
    EXPECT_EQ(out.find("bahías mínimas"), std::string::npos);
}

}  // namespace
}  // namespace tarvane

#endif
