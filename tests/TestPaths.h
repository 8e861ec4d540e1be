// Where tests find the checkout's files and the built programs (the CMake definitions name these).
#pragma once

// The values are defined in the build folder's generated TestPaths.cpp, the one test source that
// holds the checkout's own paths: every other test object is then the same in any checkout, and a
// compiler cache shares it between them. A program's definition (TARVANE_LEVELS_EXE…) exists only
// in builds that have the program, so tests test for it with #ifdef.
namespace tarvane::testpaths {

extern const char* const sourceDir;     // the checkout
extern const char* const goldenLevels;  // tests/level/data/golden-levels.txt
// Command lines of the built programs; a cross build puts its emulator in front.
extern const char* const levelsExe;
extern const char* const sfxExe;
extern const char* const cloudExe;
extern const char* const gameExe;
extern const char* const renderSceneExe;

}  // namespace tarvane::testpaths
