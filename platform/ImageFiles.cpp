// ImageFiles: pictures through stb_image and the sorted listing of a resource folder.
#include "platform/ImageFiles.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "platform/Resources.h"

namespace tarvane {

namespace fs = std::filesystem;

// Decodes pictures into RGBA textures and lists the files of a resource folder. LoadImageFile
// gathers the file's bytes and leaves every check of the picture to DecodeImage, which copies the
// pixels out of stb_image's buffer before freeing it. Failures are reported by a null texture or
// by a list without the files, not by a message.
TextureRef DecodeImage(const unsigned char* data, size_t size, std::string name) {
    if (!data || size == 0 || size > size_t(INT_MAX)) return nullptr;
    int w = 0, h = 0, channels = 0;
    // Check the size from the header before any pixel is decoded.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) return nullptr;
    if (w <= 0 || h <= 0 || w > MaxImageEdge || h > MaxImageEdge) return nullptr;
    // The final 4 asks for four channels whatever the picture holds, which is what makes the copy
    // of w * h * 4 bytes below correct; channels receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->name = std::move(name);
    tex->width = w;
    tex->height = h;
    tex->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    tex->repeat = true;
    stbi_image_free(pixels);
    return tex;
}

TextureRef LoadImageFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + got);
        if (bytes.size() > size_t(256) << 20) break;  // no picture of the game is this large
    }
    std::fclose(f);
    // An empty file reaches DecodeImage with size 0 and gives null. The stem drops folder and
    // extension: "shop/roof.png" is named "roof".
    return DecodeImage(bytes.data(), bytes.size(), fs::path(path).stem().string());
}

std::vector<std::string> ResourceFolderFiles(std::string_view folder,
                                             std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> out;
    std::string root = ResourceRoot();
    if (root.empty() || folder.empty()) return out;
    fs::path relative{std::string(folder)};
    // Joining an absolute path to the root would replace the root, and a ".." part could climb out
    // of it. Whole parts are compared, so a name such as "a..b" is accepted.
    if (relative.is_absolute()) return out;
    for (const auto& part : relative)
        if (part == "..") return out;
    std::error_code ec;
    // With an error code, a missing folder gives an empty list instead of an exception.
    fs::directory_iterator it(fs::path(root) / relative, ec), end;
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // The file's extension is in lower case and keeps its dot, so callers must pass ".png",
        // not "png" or ".PNG".
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            out.push_back(it->path().string());
    }
    // Directory order differs between file systems; the game always takes them sorted.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tarvane
