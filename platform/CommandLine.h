// CommandLine: the flags of the tarvane executable.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tarvane {

struct CommandLine {
    PlatformOptions platform;
    int frames = 0;  // quit after this many frames; 0 runs until the window closes
    bool help = false;
    std::string error;  // set when a flag is unknown or its value is bad
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The text of --help.
std::string CommandLineHelp();

}  // namespace tarvane
