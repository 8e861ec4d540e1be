// Resources: the resource root and the lookup of a resource path with its usual extensions.
#include "platform/Resources.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvane {

namespace fs = std::filesystem;

// Finds the resource directory, resolves relative resource paths inside it and loads whole files.
// The environment variable is read on each call and wins; the directory beside the executable is
// worked out once. An empty string or vector reports failure throughout.
std::string ResourceRoot() {
    if (const char* env = std::getenv("TARVANE_RESOURCES"); env && *env) return env;
    // SDL_GetBasePath works before SDL_Init and also where /proc is not available (Android).
    static const std::string besideExe = [] {
        std::string dir;
        if (char* base = SDL_GetBasePath()) {
            dir = (fs::path(base) / "resources").string();
            SDL_free(base);
        }
        return dir;
    }();
    return besideExe;
}

// Tries extensions in the given order and the first regular file wins; the bare name is tried only
// if the list holds an empty extension.
std::string FindResource(std::string_view path, std::initializer_list<std::string_view> extensions) {
    std::string root = ResourceRoot();
    if (root.empty() || path.empty()) return {};
    fs::path relative{std::string(path)};
    // Joining an absolute path would discard the root.
    if (relative.is_absolute()) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    for (std::string_view ext : extensions) {
        fs::path candidate = fs::path(root) / relative;
        // Appends rather than replaces: "a.b" with ".png" becomes "a.b.png".
        candidate += std::string(ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

// An empty file and a failed or short read all give an empty vector.
std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

}  // namespace tarvane
