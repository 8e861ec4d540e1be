// A small glTF writer for tests: a box-shaped model with one mesh, in a file the test owns.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tarvane {

inline std::string Base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

// The eight corners of a box of this size standing on y = 0 and its twelve triangles, with one
// material called `material`. Tests spoil a field to make a damaged file.
struct GltfBox {
    glm::vec3 size{1.0f, 0.5f, 2.0f};
    std::string material = "Body";
    std::string nodeName = "Shell";
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                     1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    float badValue = 0;     // when not 0, written into the first position's x
    int extraCount = 0;     // added to the position accessor's count
    std::string bufferUri;  // replaces the embedded data
    bool noMesh = false;

    std::string Json() const {
        std::vector<glm::vec3> p;
        glm::vec3 h = size * 0.5f;
        for (int y = 0; y < 2; ++y)
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                p.push_back({c.x * h.x, float(y) * size.y, c.y * h.z});
        if (badValue != 0) p[0].x = badValue;
        std::vector<uint8_t> bytes(p.size() * 12 + indices.size() * 2);
        std::memcpy(bytes.data(), p.data(), p.size() * 12);
        std::memcpy(bytes.data() + p.size() * 12, indices.data(), indices.size() * 2);
        std::string uri =
            bufferUri.empty() ? "data:application/octet-stream;base64," + Base64(bytes) : bufferUri;
        std::string n = std::to_string(p.size() + size_t(extraCount));
        std::string j = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)";
        if (noMesh) return j + R"("nodes":[{"name":"Empty"}]})";
        j += R"("nodes":[{"name":")" + nodeName + R"(","mesh":0,"translation":[0,0,0]}],)";
        j +=
            R"("meshes":[{"name":"M","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)";
        j += R"("materials":[{"name":")" + material + R"("}],)";
        j += R"("buffers":[{"byteLength":)" + std::to_string(bytes.size()) + R"(,"uri":")" + uri + R"("}],)";
        j += R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" + std::to_string(p.size() * 12) +
             R"(},{"buffer":0,"byteOffset":)" + std::to_string(p.size() * 12) + R"(,"byteLength":)" +
             std::to_string(indices.size() * 2) + "}],";
        j += R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" + n +
             R"(,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":)" +
             std::to_string(indices.size()) + R"(,"type":"SCALAR"}]})";
        return j;
    }

    void Write(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << Json();
    }
};

}  // namespace tarvane
