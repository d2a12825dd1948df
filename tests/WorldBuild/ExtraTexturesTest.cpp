// Pictures a scene lists in a node's extras ("textures") reach the world's texture list
// under their names although no material draws them (the glows' halos and the cars'
// paint, numbers and skid marks are found by name); what the extras cannot mean is
// refused by node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Render/ITexture.h"
#include "Engine/World/CWorld.h"
#include "Platform/Host/PngFile.h"
#include "tests/Support/TempDir.h"
#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/WorldBuild.h"

namespace {

// Writes a square RGB picture with every byte 200. The side is widened to size_t before
// multiplying, and the buffer takes side * side * 3 bytes, for example 48 for a side of 4. It
// returns void because ASSERT_TRUE can only be used in such a function.
void WritePicture(const TestSupport::TempDir& dir, const std::string& name, uint32_t side) {
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3, 200);
    ASSERT_TRUE(Host::WritePng(dir.Join(name), rgb.data(), side, side));
}

// One triangle under a material drawing "paint.png", and a node without a mesh whose
// extras are the JSON given.
void WriteScene(const TestSupport::TempDir& dir, const std::string& extras) {
    // The extras are spliced in as raw JSON, so a case can pass any kind of value, also a wrong
    // one. The buffer's 36 bytes are three positions of three 4-byte floats; the count, the view's
    // length and the buffer's length must change together.
    dir.WriteFile("scene.gltf",
                  "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": [0, 1]}],\n"
                  " \"nodes\": [{\"name\": \"tri\", \"mesh\": 0}, {\"name\": \"Pictures\", \"extras\": " + extras + "}],\n"
                  " \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": 0}, \"material\": 0}]}],\n"
                  " \"materials\": [{\"name\": \"m\", \"pbrMetallicRoughness\": {\"baseColorTexture\": {\"index\": 0}}}],\n"
                  " \"textures\": [{\"source\": 0}], \"images\": [{\"uri\": \"paint.png\"}],\n"
                  " \"accessors\": [{\"bufferView\": 0, \"componentType\": 5126, \"count\": 3, \"type\": \"VEC3\","
                  " \"max\": [1, 1, 0], \"min\": [0, 0, 0]}],\n"
                  " \"bufferViews\": [{\"buffer\": 0, \"byteLength\": 36}],\n"
                  " \"buffers\": [{\"byteLength\": 36, \"uri\": \"data:application/octet-stream;base64,"
                  "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA\"}]}\n");
}

// Keeps the order of the scene's list, so comparing the result checks the order and the number of
// textures as well as their names.
std::vector<std::string> TextureNames(const WorldBuild::SceneDesc& scene) {
    std::vector<std::string> names;
    for (const WorldBuild::TextureDesc& t : scene.textures) names.push_back(t.name);
    return names;
}

}  // namespace

TEST(WorldBuildExtraTextures, ListedPicturesJoinTheTexturesOnceEach) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4);
    WritePicture(dir, "glow.png", 8);
    WritePicture(dir, "number.png", 2);
    // One scene serves all the cases on purpose: each import has to replace what the previous one
    // left, not add to it.
    WorldBuild::SceneDesc scene;
    std::string error;
    // The material's picture comes first and the listed ones follow in their order. In the second
    // case "paint.png" is listed too but is not repeated, so three listed names give three
    // textures, not four. A different key adds nothing.
    const struct {
        const char* extras;
        std::vector<std::string> textures;
    } cases[] = {
        {"{\"textures\": \"glow.png\"}", {"paint.png", "glow.png"}},
        {"{\"textures\": [\"glow.png\", \"paint.png\", \"number.png\"]}", {"paint.png", "glow.png", "number.png"}},
        {"{\"other\": \"glow.png\"}", {"paint.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extras);
        WriteScene(dir, c.extras);
        ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("scene.gltf"), scene, error)) << error;
        EXPECT_EQ(TextureNames(scene), c.textures);
    }
    // The case before the last left three textures; only "paint.png" remains after the last
    // import.
    EXPECT_EQ(scene.textures.size(), 1u);
}

TEST(WorldBuildExtraTextures, TheWorldHoldsThemBesideTheMaterialsOnes) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4);
    WritePicture(dir, "glow.png", 8);
    WriteScene(dir, "{\"textures\": [\"glow.png\"]}");
    WorldBuild::WorldCounts counts;
    std::string error;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("scene.gltf"), dir.Join("world.bin"), counts, error)) << error;
    // One texture from the material and one from the extras. The material count below stays at 1,
    // so a listed picture brings no material with it.
    EXPECT_EQ(counts.textures, 2u);
    EXPECT_EQ(counts.materials, 1u);
}

TEST(WorldBuildExtraTextures, WhatTheExtrasCannotMeanIsRefusedByNode) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4);
    // The scene itself is sound in every row, so the extras alone cause the refusal. In the second
    // row "paint.png" exists and the 3 is what fails; "absent.png" is never written. The reasons
    // are fragments of the message.
    const struct {
        const char* extras;
        const char* reason;
    } cases[] = {
        {"{\"textures\": 7}", "node \"Pictures\": its extra \"textures\" is not a text or a list of texts"},
        {"{\"textures\": [\"paint.png\", 3]}", "is not a text or a list of texts"},
        {"{\"textures\": [\"absent.png\"]}", "(node \"Pictures\")"},
        {"{\"textures\": \"../paint.png\"}", "leaves the scene's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extras);
        WriteScene(dir, c.extras);
        // A fresh scene and error in each round, so a message left by an earlier case cannot
        // satisfy a later one.
        WorldBuild::SceneDesc scene;
        std::string error;
        EXPECT_FALSE(WorldBuild::ImportScene(dir.Join("scene.gltf"), scene, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
