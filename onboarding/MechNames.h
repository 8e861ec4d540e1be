// MechNames: the names of the mechanics a level recipe holds, as the level banner lists them.
#pragma once

#include <string>
#include <vector>

#include "level/LevelConfig.h"

namespace tarvane {

std::vector<std::string> MechNames(const LevelCfg& c);

}  // namespace tarvane
