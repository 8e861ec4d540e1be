// Tests of glTF model files: a good file, each kind of damage refused, and placing a prefab.
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "platform/Model.h"
#include "tests/TestSupport.h"
#include "tests/platform/GltfWriter.h"

namespace tarvane {
namespace {

// Writes small glTF boxes into a temporary folder, loads them back, and checks either the finished
// model or the refusal and its message. Load does both steps for a GltfBox, which the damage test
// edits to carry one fault at a time, while files that are no glTF are written by hand. Each test
// gets its own fixture object, whose destructor removes the folder, so no test sees files of the
// one before.
struct ModelFiles : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvane-models-" + std::to_string(::getpid()));
    ~ModelFiles() override {
        // The error_code form is used because a destructor must not throw; a folder that was never
        // created counts as no error.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ModelRef Load(const GltfBox& box, std::string* error, const std::string& file = "m/box.gltf") {
        box.Write(dir / file);
        return LoadModelFile((dir / file).string(), error);
    }
};

TEST_F(ModelFiles, AGoodFileBecomesAModelWithItsSlots) {
    std::string error;
    ModelRef m = Load(GltfBox{}, &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "box");
    ASSERT_EQ(m->nodes.size(), 1u);
    const ModelNode& n = m->nodes[0];
    EXPECT_EQ(n.name, "Shell");
    ASSERT_TRUE(n.mesh);
    EXPECT_EQ(n.mesh->positions.size(), 8u);
    // Six faces of two triangles each make 12, and all of them share the 8 corners.
    EXPECT_EQ(n.mesh->TriangleCount(), 12u);
    EXPECT_EQ(n.mesh->normals.size(), 8u) << "made from the faces when the file has none";
    ExpectNear(n.mesh->boundsMin, {-0.5f, 0, -1});
    ExpectNear(n.mesh->boundsMax, {0.5f, 0.5f, 1});
    ASSERT_EQ(n.materials.size(), 1u);
    EXPECT_EQ(n.materials[0]->name, "Body");

    // Placed twice, the copies share the mesh and materials of the prefab.
    SceneGraph scene;
    NodeHandle parent = scene.Create("P");
    NodeHandle a = Instantiate(scene, *m, parent), b = Instantiate(scene, *m, parent);
    EXPECT_EQ(scene.Get(a)->name, "box");
    NodeHandle shell = scene.FindChild(a, "Shell");
    ASSERT_FALSE(shell.IsNone());
    EXPECT_EQ(scene.Get(shell)->mesh->mesh, scene.Get(scene.FindChild(b, "Shell"))->mesh->mesh);
}

TEST_F(ModelFiles, DamagedOrEmptyFilesAreRefused) {
    struct Case {
        const char* what;
        GltfBox box;
    };
    std::vector<Case> cases;
    // b goes back to a plain box before each case, so a refusal can only come from the one fault
    // set.
    GltfBox b;
    b.indices.back() = 8;  // one past the last vertex
    cases.push_back({"index out of range", b});
    b = GltfBox{};
    // 12 triangles take 36 indices; with 35 the last triangle has only two corners.
    b.indices.pop_back();
    cases.push_back({"indices not in threes", b});
    b = GltfBox{};
    b.badValue = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"a position that is not a number", b});
    b = GltfBox{};
    b.badValue = std::numeric_limits<float>::infinity();
    cases.push_back({"an infinite position", b});
    b = GltfBox{};
    b.extraCount = 5;
    cases.push_back({"accessor beyond its buffer", b});
    b = GltfBox{};
    // From deep/m two steps up lead to dir, where outside.bin really exists by the time of
    // loading, so a missing file cannot be the reason for the refusal.
    b.bufferUri = "../../outside.bin";
    cases.push_back({"a buffer outside the model's folder", b});
    b = GltfBox{};
    b.noMesh = true;
    cases.push_back({"nothing to draw", b});
    b = GltfBox{};
    b.size = glm::vec3(0.0f);
    cases.push_back({"zero size", b});
    // A file outside the folder that the damaged model points at.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "outside.bin") << std::string(200, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(Load(c.box, &error, "deep/m/box.gltf"));
        EXPECT_FALSE(error.empty());
    }
    // Not glTF at all, empty, missing.
    std::ofstream(dir / "junk.glb") << "GLTF? no";
    // The temporary stream creates the file and closes it at once, which leaves zero bytes.
    std::ofstream(dir / "empty.gltf");
    std::string error;
    EXPECT_FALSE(LoadModelFile((dir / "junk.glb").string(), &error));
    EXPECT_FALSE(LoadModelFile((dir / "empty.gltf").string(), &error));
    EXPECT_FALSE(LoadModelFile((dir / "missing.gltf").string(), &error));
}

}  // namespace
}  // namespace tarvane
