// Resources: where the game's optional resource files live and how a resource path finds its file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane {

// $TARVANE_RESOURCES when set, else resources/ beside the executable.
std::string ResourceRoot();

// The file of a resource path ("Audio/sfx_win") under the root with the first of the extensions
// (".ogg", ".wav") that exists as a regular file; empty when none does. A path that is absolute or
// climbs out of the root with ".." finds nothing.
std::string FindResource(std::string_view path, std::initializer_list<std::string_view> extensions);

// A whole file's bytes, read in one go (a font is read by every process that draws text); empty
// when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

}  // namespace tarvane
