// Tests of the material factories: cache keys, colours, shader fallbacks and the prop textures.
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "tests/TestSupport.h"
#include "tests/audio/AudioFixture.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

using Materials = PlayLot;

void ExpectColor(const glm::vec4& a, const glm::vec4& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "channel " << i;
}

TEST_F(Materials, EnvMatKeysOnTheRgbHex) {
    MaterialRef a = game->EnvMat({1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(a, game->EnvMat({1.0f, 0.5f, 0.0f, 0.3f})) << "alpha is not part of the key";
    EXPECT_NE(a, game->EnvMat({1.0f, 0.52f, 0.0f, 1.0f}));
    EXPECT_EQ(game->matCache.at("envFF8000"), a);
    ExpectColor(a->Color(), {1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(a->shader, game->platform.Shaders().Find("Standard"));
    EXPECT_FLOAT_EQ(a->GetFloat("_Smoothness", -1), 0.25f);
    // The first colour used with a key wins.
    MaterialRef s = game->SharedMat("test-key", {0, 1, 0, 1});
    EXPECT_EQ(game->SharedMat("test-key", {1, 0, 0, 1}), s);
    ExpectColor(s->Color(), {0, 1, 0, 1});
    // MakeMat always makes a new one from the template.
    EXPECT_NE(game->MakeMat({0, 1, 0, 1}), game->MakeMat({0, 1, 0, 1}));
}

TEST_F(Materials, TintMatColoursBySlotName) {
    const auto& pal = TarvaneGame::Palette;
    struct Case {
        const char* name;
        int color;
        glm::vec4 expected;
    } cases[] = {
        {"Body", 2, pal[2]},
        {"CarBody_Glass", 1, pal[1]},  // Body is tested first
        {"Accent", 0, {0.985f, 0.8875f, 0.8875f, 1}},
        {"Glass", 4, {0.13f, 0.2f, 0.3f, 1}},
        {"Lights", 4, {1, 0.93f, 0.62f, 1}},
        {"Skin", 0, {0.96f, 0.79f, 0.64f, 1}},
        {"Metal", 0, {0.58f, 0.6f, 0.65f, 1}},
        {"Tyres", 3, {0.09f, 0.09f, 0.11f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialRef m = game->TintMat(c.name, c.color);
        ExpectColor(m->Color(), c.expected);
        EXPECT_EQ(game->matCache.at(std::string(c.name) + std::to_string(c.color)), m);
        EXPECT_EQ(game->TintMat(c.name, c.color), m);
    }
    EXPECT_NE(game->TintMat("Body", 2), game->TintMat("Body", 3));
}

TEST_F(Materials, RolesAndTheirFallbacksWhenAShaderIsMissing) {
    const ShaderLibrary& lib = game->platform.Shaders();
    MaterialRef unlit = game->UnlitCol("u1", {0.3f, 0.3f, 0.3f, 1});
    EXPECT_EQ(unlit->shader, lib.Find("Unlit/Color"));
    MaterialRef sprite = game->SpriteMat("s1", {1, 0, 0, 0.5f});
    EXPECT_EQ(sprite->shader, lib.Find("Sprites/Default"));
    EXPECT_EQ(sprite->MainTexture(), TarvaneGame::DiscTex());
    ExpectColor(sprite->Color(), {1, 0, 0, 0.5f});
    MaterialRef shadow = game->ShadowMat();
    EXPECT_EQ(shadow->MainTexture(), TarvaneGame::ShadowTex());
    ExpectColor(shadow->Color(), {0, 0, 0, 0.45f});
    EXPECT_EQ(game->ShadowMat(), shadow);
    EXPECT_EQ(game->TrailMat()->shader, lib.Find("Sprites/Default"));

    // A game on a platform without those shaders gets lit materials of the colour asked for.
    HeadlessPlatform bare;
    bare.Shaders().Hide("Unlit/Color");
    bare.Shaders().Hide("Sprites/Default");
    bare.Shaders().Hide("VRK/TintWhites");
    auto g = TarvaneGame::Boot(bare);
    const Shader* lit = bare.Shaders().Find("Standard");
    MaterialRef u = g->UnlitCol("u1", {0.3f, 0.3f, 0.3f, 1});
    EXPECT_EQ(u->shader, lit);
    ExpectColor(u->Color(), {0.3f, 0.3f, 0.3f, 1});
    MaterialRef s = g->SpriteMat("s1", {1, 0, 0, 0.5f});
    EXPECT_EQ(s->shader, lit);
    EXPECT_EQ(s->MainTexture(), TarvaneGame::DiscTex());
    EXPECT_EQ(g->ShadowMat()->shader, lit);
    ExpectColor(g->TrailMat()->Color(), {1, 1, 1, 1});
    // Seat numbers need their own shader: without it there is no number material, and no error.
    bare.Shaders().Hide("VRK/Text3D");
    size_t lines = log.size();
    EXPECT_FALSE(g->NumTextMat());
    EXPECT_EQ(log.size(), lines);
    if (MaterialRef num = game->NumTextMat()) {
        EXPECT_EQ(num->shader, lib.Find("VRK/Text3D"));
        EXPECT_TRUE(num->MainTexture());
        EXPECT_EQ(game->NumTextMat(), num);
    }
    MaterialRef prop = g->PropMat("shop");
    EXPECT_EQ(prop->shader, lit);
    ExpectColor(prop->Color(), {1, 1, 1, 1});
}

TEST_F(Materials, GreyMatIsOneCopyPerSharedSource) {
    MaterialRef body = game->TintMat("Body", 1);
    MaterialRef grey = game->GreyMat(body);
    EXPECT_NE(grey, body);
    EXPECT_EQ(game->GreyMat(body), grey);
    EXPECT_EQ(game->matCache.at("grey:Body1"), grey);
    ExpectColor(grey->Color(), {0.66f, 0.69f, 0.74f, 1});
    ExpectColor(body->Color(), TarvaneGame::Palette[1]);  // the source keeps its colour
    // A tinting material greys its tint.
    MaterialRef prop = game->PropMat("bench_lamp");
    ExpectColor(game->GreyMat(prop)->GetColor("_Tint"), {0.66f, 0.69f, 0.74f, 1});
    // A material of one node only is not cached: its grey copy goes with that node.
    size_t cached = game->matCache.size();
    MaterialRef own = game->MakeMat({0, 0, 1, 1});
    MaterialRef g1 = game->GreyMat(own), g2 = game->GreyMat(own);
    EXPECT_NE(g1, g2);
    EXPECT_EQ(game->matCache.size(), cached);
}

// Writes a 4 x 4 picture of one colour, or any bytes, under the test's resource folder.
void Png(const std::filesystem::path& p, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(p.parent_path());
    uint8_t px[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        px[i * 4] = r;
        px[i * 4 + 1] = g;
        px[i * 4 + 2] = b;
        px[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png(p.c_str(), 4, 4, 4, px, 16));
}
void Bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST_F(Materials, PropMatTakesTheFirstTextureInSortedOrder) {
    TempResources res;
    Png(res.dir / "Models/Meshy/shop/b_texture.png", 0, 255, 0);
    Png(res.dir / "Models/Meshy/shop/a_texture.png", 255, 0, 0);
    Png(res.dir / "Models/Meshy/shop/0_normal.png", 0, 0, 255);
    Bytes(res.dir / "Models/Meshy/palm/palm_texture.png", "not a picture");
    MaterialRef m = game->PropMat("shop");
    EXPECT_EQ(m->shader, game->platform.Shaders().Find("VRK/TintWhites"));
    ExpectColor(m->GetColor("_Tint"), {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.2f);
    TextureRef t = m->MainTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "a_texture");
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->rgba[0], 255);
    EXPECT_EQ(t->rgba[1], 0);
    EXPECT_EQ(game->PropMat("shop"), m);
    // A damaged picture or a missing folder leaves the prop white and untextured.
    EXPECT_FALSE(game->PropMat("palm")->MainTexture());
    EXPECT_FALSE(game->PropMat("cactus")->MainTexture());
}

}  // namespace
}  // namespace tarvane
