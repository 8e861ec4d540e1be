// ImageFiles: optional pictures (PNG, JPEG) read into textures, and the files of a resource folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Render.h"

namespace tarvane {

// Largest edge of a picture the game accepts; anything bigger is treated as damaged.
constexpr int MaxImageEdge = 8192;

// The picture in the file as an RGBA texture named after the file; null when the file is missing,
// unreadable, damaged or larger than MaxImageEdge on a side.
TextureRef LoadImageFile(const std::string& path);
// The same for a picture held in memory (a model may carry its textures inside).
TextureRef DecodeImage(const unsigned char* data, size_t size, std::string name);

// The regular files directly inside a resource folder ("Models/Meshy/shop") whose names end in one
// of the extensions, as full paths in sorted order; empty when the folder is missing or escapes
// the resource root.
std::vector<std::string> ResourceFolderFiles(std::string_view folder,
                                             std::initializer_list<std::string_view> extensions);

}  // namespace tarvane
