// ModelFiles: glTF and GLB models through tinygltf, checked accessor by accessor before use.
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/type_ptr.hpp>
#include <set>

#include "platform/ImageFiles.h"
#include "platform/Model.h"

namespace tarvane {

namespace fs = std::filesystem;

namespace {

// Loads a glTF or GLB file into a Model. LoadModelFile reads the bytes, lets tinygltf parse them
// with the callbacks below for side files and pictures, then flattens the node tree into a list.
// MakeMesh builds a mesh when a node first refers to it, and one vertex budget covers the whole
// model. Geometry is read through Access, which checks ranges and returns a View pointing into
// tinygltf's buffers, so the parsed model must outlive it. The helpers reject bad data by throwing
// Refused, which LoadModelFile turns into a null result and an error text.
constexpr size_t MaxModelBytes = size_t(256) << 20;
// Budget of positions for one whole model. Access also allows an accessor three times as many
// elements, 12,000,000, since index lists are usually longer than vertex lists.
constexpr size_t MaxVertices = 4'000'000;
// Top nodes are at depth 0 and depth 64 still passes, so a chain of 65 nodes loads and one of 66
// is refused. This also bounds the recursion in LoadModelFile.
constexpr int MaxDepth = 64;

// Carries the text that ends up in the caller's error. It does not derive from std::exception, so
// a handler for that type would not catch it.
struct Refused {
    std::string why;
};

// Files a model refers to must lie in its own folder (or below it): a model cannot make the game
// read anything else on the device.
struct Folder {
    fs::path root;
};

// The read callback tinygltf uses for files the model names, such as external buffers. The user
// pointer is the Folder set up in LoadModelFile, whose root is already canonical.
bool ReadInside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const Folder& folder = *static_cast<Folder*>(user);
    std::error_code ec;
    // Links and dot segments are resolved before comparing: with root /m/car, the path
    // /m/car/../b.bin becomes /m/b.bin, its relative form is ../b.bin, and the leading ".."
    // refuses it. An empty relative path means the two cannot be related at all.
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) {
        if (err) *err = "no se puede leer " + path;
        return false;
    }
    auto rel = p.lexically_relative(folder.root);
    if (rel.empty() || *rel.begin() == "..") {
        if (err) *err = "fuera de la carpeta del modelo: " + path;
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without filling memory.
    // The limit applies to each file on its own, not to their sum.
    auto size = fs::file_size(p, ec);
    if (ec || size > MaxModelBytes) {
        if (err) *err = "no se puede leer " + path;
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), {});
    return bool(in) || in.eof();
}

// A path that cannot be queried sets ec and counts as absent instead of throwing.
bool Exists(const std::string& path, void*) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
// Paths stay literal: no home folder or environment variable is expanded.
std::string Expand(const std::string& path, void*) {
    return path;
}
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "escritura no permitida";
    return false;
}

// Pictures go through the game's own decoder, which refuses oversized and damaged ones.
bool DecodePicture(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    // A negative size is clamped to zero first, because the cast would turn it into a huge size_t.
    TextureRef t = DecodeImage(bytes, size_t(std::max(size, 0)), image->name);
    if (!t) {
        if (err) *err = "imagen no valida";
        return false;
    }
    image->width = t->width;
    image->height = t->height;
    // Four channels of 8 bits are what LoadModelFile later requires of a picture; it drops one
    // that does not match.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(t->rgba);
    return true;
}

// The bytes of an accessor's elements, checked to lie inside its buffer.
struct View {
    const unsigned char* base = nullptr;
    size_t stride = 0;
    size_t count = 0;
    // Does no range check: i must be below count.
    const unsigned char* At(size_t i) const { return base + i * stride; }
};

// Follows accessor, buffer view and buffer, checking each index before using it. The type must
// match exactly and the component type must be in the list, so callers can copy a fixed number of
// bytes per element.
View Access(const tinygltf::Model& g, int index, int type, std::initializer_list<int> components) {
    if (index < 0 || size_t(index) >= g.accessors.size()) throw Refused{"accesor inexistente"};
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    if (a.sparse.isSparse) throw Refused{"accesor disperso"};
    if (a.type != type) throw Refused{"tipo de accesor inesperado"};
    if (std::find(components.begin(), components.end(), a.componentType) == components.end())
        throw Refused{"componente de accesor inesperado"};
    if (a.bufferView < 0 || size_t(a.bufferView) >= g.bufferViews.size()) throw Refused{"vista inexistente"};
    const tinygltf::BufferView& bv = g.bufferViews[size_t(a.bufferView)];
    if (bv.buffer < 0 || size_t(bv.buffer) >= g.buffers.size()) throw Refused{"buffer inexistente"};
    const tinygltf::Buffer& buf = g.buffers[size_t(bv.buffer)];
    // Bytes in one element: a VEC3 of floats takes 4 * 3 = 12. ByteStride returns this packed size
    // when the view sets no stride, and -1 when the stride is invalid, hence the signed test
    // below.
    const size_t elem = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType))) *
                        size_t(tinygltf::GetNumComponentsInType(uint32_t(a.type)));
    const int strideInt = a.ByteStride(bv);
    if (strideInt <= 0 || size_t(strideInt) < elem) throw Refused{"paso de vista no valido"};
    const size_t stride = size_t(strideInt);
    // Subtracting instead of adding offset and length avoids overflow, and the first test keeps
    // the subtraction from wrapping below zero.
    if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
        throw Refused{"vista fuera del buffer"};
    // Has to come before the span is computed, where count - 1 would wrap around for an empty
    // accessor.
    if (a.count == 0) throw Refused{"accesor vacio"};
    if (a.count > MaxVertices * 3) throw Refused{"accesor demasiado grande"};
    // The last element needs only its own bytes, not a full stride: three 12-byte positions with
    // stride 32 span 32 * 2 + 12 = 76 bytes, not 96.
    const size_t span = a.byteOffset + stride * (a.count - 1) + elem;
    if (a.byteOffset > bv.byteLength || span > bv.byteLength) throw Refused{"accesor fuera de su vista"};
    return View{buf.data.data() + bv.byteOffset + a.byteOffset, stride, a.count};
}

// Copies the bytes instead of casting the pointer, because nothing guarantees that the address is
// aligned for a float.
glm::vec3 Vec3(const View& v, size_t i) {
    float f[3];
    std::memcpy(f, v.At(i), sizeof f);
    return {f[0], f[1], f[2]};
}

// The component argument must be the type the view was made with. The default branch reads four
// bytes, which holds because Access admits only the three unsigned types for indices.
uint32_t Index(const View& v, int component, size_t i) {
    const unsigned char* p = v.At(i);
    switch (component) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return s;
        }
        default: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
    }
}

// Gives one primitive its material, with the base colour and its texture. The texture takes two
// lookups: the material names a texture, and that texture's source names the image. If either is
// missing, or the image was dropped, the material keeps just its colour.
MaterialRef MakeSlot(const tinygltf::Model& g, int index, std::vector<TextureRef>& images) {
    if (index < 0 || size_t(index) >= g.materials.size()) return MakeMaterial(nullptr, "Default");
    const tinygltf::Material& gm = g.materials[size_t(index)];
    MaterialRef m = MakeMaterial(nullptr, gm.name);
    const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) m->SetColor(glm::vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3])));
    int tex = gm.pbrMetallicRoughness.baseColorTexture.index;
    if (tex >= 0 && size_t(tex) < g.textures.size()) {
        int src = g.textures[size_t(tex)].source;
        if (src >= 0 && size_t(src) < images.size() && images[size_t(src)])
            m->SetMainTexture(images[size_t(src)]);
    }
    return m;
}

// Joins the triangle primitives of a mesh into shared vertex arrays. Each adds one submesh and one
// entry in slots, so the same position in both lists belongs together; a skipped primitive adds
// neither. Returns null when no triangles are left.
MeshRef MakeMesh(const tinygltf::Model& g, const tinygltf::Mesh& gm, std::vector<MaterialRef>& slots,
                 std::vector<TextureRef>& images, size_t& vertexBudget) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gm.name;
    bool allNormals = true;
    for (const tinygltf::Primitive& prim : gm.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            continue;  // points and lines draw nothing
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) throw Refused{"primitiva sin posiciones"};
        View p = Access(g, pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT});
        // Charged before any copying. With at most 4,000,000 vertices in total, base and the
        // shifted indices fit easily in 32 bits.
        if (p.count > vertexBudget) throw Refused{"demasiados vertices"};
        vertexBudget -= p.count;
        // Indices in the file count from zero within each primitive. After a first primitive of
        // 100 vertices base is 100, and index 2 of the second becomes 102.
        const uint32_t base = uint32_t(mesh->positions.size());
        for (size_t i = 0; i < p.count; ++i) {
            glm::vec3 v = Vec3(p, i);
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                throw Refused{"posicion no finita"};
            mesh->positions.push_back(v);
        }
        auto nrm = prim.attributes.find("NORMAL");
        if (nrm != prim.attributes.end()) {
            View n = Access(g, nrm->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT});
            if (n.count != p.count) throw Refused{"normales y posiciones no coinciden"};
            for (size_t i = 0; i < n.count; ++i) {
                glm::vec3 v = Vec3(n, i);
                // A zero, tiny or non-finite normal has no usable direction and becomes straight
                // up, so the division cannot produce NaN.
                float len = glm::length(v);
                mesh->normals.push_back(std::isfinite(len) && len > 1e-6f ? v / len : glm::vec3(0, 1, 0));
            }
        } else {
            // Placeholders keep normals as long as positions. A single primitive without normals
            // makes the whole mesh go through RecalculateNormals at the end.
            allNormals = false;
            mesh->normals.resize(mesh->positions.size(), glm::vec3(0, 1, 0));
        }
        auto uv = prim.attributes.find("TEXCOORD_0");
        if (uv != prim.attributes.end()) {
            View t = Access(g, uv->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT});
            if (t.count != p.count) throw Refused{"coordenadas y posiciones no coinciden"};
            // Earlier primitives may have had no coordinates. If they held 100 vertices, this adds
            // 100 zero pairs so that the new ones start at vertex 100.
            mesh->uvs.resize(base, glm::vec2(0.0f));
            for (size_t i = 0; i < t.count; ++i) {
                float f[2];
                std::memcpy(f, t.At(i), sizeof f);
                mesh->uvs.push_back(std::isfinite(f[0]) && std::isfinite(f[1]) ? glm::vec2(f[0], f[1])
                                                                               : glm::vec2(0.0f));
            }
        } else if (!mesh->uvs.empty()) {
            mesh->uvs.resize(mesh->positions.size(), glm::vec2(0.0f));
        }
        std::vector<uint32_t> tris;
        if (prim.indices >= 0) {
            const tinygltf::Accessor& ia = g.accessors.at(size_t(prim.indices));
            View idx = Access(g, prim.indices, TINYGLTF_TYPE_SCALAR,
                              {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
            if (idx.count % 3 != 0) throw Refused{"indices que no forman triangulos"};
            tris.reserve(idx.count);
            for (size_t i = 0; i < idx.count; ++i) {
                uint32_t k = Index(idx, ia.componentType, i);
                // Compared with this primitive's own count before base is added, so an index
                // cannot reach another primitive's vertices.
                if (k >= p.count) throw Refused{"indice fuera de rango"};
                tris.push_back(base + k);
            }
        } else {
            if (p.count % 3 != 0) throw Refused{"vertices que no forman triangulos"};
            for (uint32_t i = 0; i < uint32_t(p.count); ++i) tris.push_back(base + i);
        }
        mesh->submeshes.push_back(std::move(tris));
        slots.push_back(MakeSlot(g, prim.material, images));
    }
    // Leaves uvs either empty, when no primitive had coordinates, or exactly as long as positions.
    if (!mesh->uvs.empty()) mesh->uvs.resize(mesh->positions.size(), glm::vec2(0.0f));
    if (mesh->submeshes.empty()) return nullptr;
    // Without normals in the file, light the model by its faces.
    if (!allNormals) mesh->RecalculateNormals();
    // With 65535 vertices the highest index is 65534 and 16 bits are kept; from 65536 vertices on,
    // indices are 32-bit.
    mesh->index32 = mesh->positions.size() > 65535;
    // Exported models often mix windings or rely on two-sided materials: draw both sides.
    mesh->doubleSided = true;
    mesh->RecalculateBounds();
    return mesh;
}

// glTF stores matrices column by column, as glm does, so the values are copied in order without
// transposing.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
        return m;
    }
    return glm::mat4(1.0f);
}

}  // namespace

// The error pointer may be null and is written only on failure. The path is made canonical first,
// so that its parent can serve as the root ReadInside compares against.
ModelRef LoadModelFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> ModelRef {
        if (error) *error = why;
        return nullptr;
    };
    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::path(path), ec);
    if (ec || !fs::is_regular_file(file, ec)) return fail("no existe");
    auto size = fs::file_size(file, ec);
    if (ec || size == 0) return fail("archivo vacio");
    if (size > MaxModelBytes) return fail("archivo demasiado grande");
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The callbacks keep a raw pointer to this object, so it must live until parsing has finished.
    Folder folder{file.parent_path()};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&Exists, &Expand, &ReadInside, &NoWrite, &folder});
    loader.SetImageLoader(&DecodePicture, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    bool ok;
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The lower-cased extension alone picks the parser. Narrowing the size to unsigned loses
    // nothing, as it was capped at 268,435,456 bytes above.
    if (ext == ".glb")
        ok = loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                         folder.root.string());
    else
        ok = loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                        unsigned(bytes.size()), folder.root.string());
    if (!ok) return fail(err.empty() ? "archivo glTF no valido" : err);

    try {
        std::vector<TextureRef> images;
        for (tinygltf::Image& im : g.images) {
            if (im.width <= 0 || im.height <= 0 || im.width > MaxImageEdge || im.height > MaxImageEdge ||
                im.bits != 8 || im.component != 4 ||
                im.image.size() != size_t(im.width) * size_t(im.height) * 4) {
                // A rejected picture keeps its place as a null entry, because MakeSlot finds
                // images by their glTF index.
                images.push_back(nullptr);
                continue;
            }
            auto t = std::make_shared<Texture>();
            t->name = im.name;
            t->width = im.width;
            t->height = im.height;
            t->rgba = std::move(im.image);
            t->repeat = true;
            images.push_back(t);
        }
        auto model = std::make_shared<Model>();
        model->name = file.stem().string();
        std::vector<MeshRef> meshes(g.meshes.size());
        std::vector<std::vector<MaterialRef>> slots(g.meshes.size());
        size_t budget = MaxVertices;
        std::set<int> seen;
        std::function<void(int, int, int)> add = [&](int index, int parent, int depth) {
            if (index < 0 || size_t(index) >= g.nodes.size()) throw Refused{"nodo inexistente"};
            // A node may be reached only once, so a cycle or a node with two parents fails the
            // insert.
            if (depth > MaxDepth || !seen.insert(index).second) throw Refused{"jerarquia de nodos no valida"};
            const tinygltf::Node& n = g.nodes[size_t(index)];
            ModelNode node;
            node.name = n.name;
            node.parent = parent;
            if (n.matrix.size() == 16) {
                // Splits the matrix: the fourth column is the position, the lengths of the other
                // three are the scale, and those columns divided by it give the rotation. A first
                // column of (0, 2, 0) yields scale 2 and axis (0, 1, 0). The 1e-12 floor prevents
                // division by zero on a collapsed axis.
                glm::mat4 m = NodeMatrix(n);
                node.position = glm::vec3(m[3]);
                node.scale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                       glm::length(glm::vec3(m[2])));
                glm::mat3 r{glm::vec3(m[0]) / std::max(node.scale.x, 1e-12f),
                            glm::vec3(m[1]) / std::max(node.scale.y, 1e-12f),
                            glm::vec3(m[2]) / std::max(node.scale.z, 1e-12f)};
                node.rotation = glm::quat_cast(r);
            } else {
                if (n.translation.size() == 3)
                    node.position =
                        glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
                // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
                if (n.rotation.size() == 4)
                    node.rotation = glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]),
                                                             float(n.rotation[1]), float(n.rotation[2])));
                if (n.scale.size() == 3)
                    node.scale = glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
            }
            auto finite = [](glm::vec3 v) {
                return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
            };
            if (!finite(node.position) || !finite(node.scale) || !std::isfinite(node.rotation.w))
                throw Refused{"transformacion no finita"};
            if (n.mesh >= 0) {
                if (size_t(n.mesh) >= g.meshes.size()) throw Refused{"malla inexistente"};
                // Nodes that refer to the same mesh share the built one, so its vertices are
                // charged to the budget once.
                if (!meshes[size_t(n.mesh)])
                    meshes[size_t(n.mesh)] =
                        MakeMesh(g, g.meshes[size_t(n.mesh)], slots[size_t(n.mesh)], images, budget);
                node.mesh = meshes[size_t(n.mesh)];
                node.materials = slots[size_t(n.mesh)];
            }
            model->nodes.push_back(std::move(node));
            // A node is stored before its children, so a parent's index is lower than theirs. The
            // index is passed on, not a reference, because the vector may reallocate as it grows.
            int self = int(model->nodes.size()) - 1;
            for (int c : n.children) add(c, self, depth + 1);
        };
        std::vector<int> tops;
        int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
        if (size_t(sceneIndex) < g.scenes.size()) {
            tops = g.scenes[size_t(sceneIndex)].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::set<int> children;
            for (const auto& n : g.nodes) children.insert(n.children.begin(), n.children.end());
            for (int i = 0; i < int(g.nodes.size()); ++i)
                if (!children.count(i)) tops.push_back(i);
        }
        for (int t : tops) add(t, -1, 0);
        if (!model->HasMeshes()) return fail("el modelo no tiene mallas");
        // The limits start inverted so that the first box replaces them. Boxes are taken in each
        // mesh's own space, and only the longest side is tested, so a flat plane passes while a
        // single point is refused.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const ModelNode& n : model->nodes)
            if (n.mesh && !n.mesh->positions.empty()) {
                lo = glm::min(lo, n.mesh->boundsMin);
                hi = glm::max(hi, n.mesh->boundsMax);
            }
        glm::vec3 ext3 = hi - lo;
        if (std::max({ext3.x, ext3.y, ext3.z}) < 1e-6f) return fail("el modelo no tiene tamano");
        return model;
    } catch (const Refused& r) {
        return fail(r.why);
    }
}

}  // namespace tarvane
