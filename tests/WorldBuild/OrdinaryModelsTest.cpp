// Scenes as common modelling tools export them, written here: unused materials with
// missing pictures, line meshes beside triangles, no lights, JPEG and embedded pictures,
// pictures of any size, meshes too large for one recording. Each is taken, with what was
// changed counted and warned about.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Host/PngFile.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/TempDir.h"
#include "tests/WorldBuild/GltfBuffer.h"
#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/TexturePicture.h"
#include "tools/worldbuild/WorldBuild.h"

namespace {

using WorldBuild::SceneDesc;

const char kQuadObj[] = "o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n";

// A one-colour picture as PNG bytes.
std::string PngBytes(const TestSupport::TempDir& dir, uint32_t width, uint32_t height, const uint8_t rgb[3]) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = rgb[i % 3];
    const std::string path = dir.Join("scratch.png");
    EXPECT_TRUE(Host::WritePng(path, texels.data(), width, height));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A one-colour picture as JPEG bytes (libjpeg-turbo, best quality).
std::string JpegBytes(uint32_t width, uint32_t height, const uint8_t rgb[3]) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = rgb[i % 3];
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(h, texels.data(), static_cast<int>(width), 0, static_cast<int>(height), TJPF_RGB, &out, &size,
                          TJSAMP_444, 100, 0),
              0);
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

using WorldBuildTest::Base64;

template <class T>
void Append(std::string& out, const std::vector<T>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A textured glTF quad: geometry (92 bytes) then the picture in one buffer. In a .glb the
// buffer is the binary chunk and the picture a buffer view; in a .gltf both are data URIs.
void WriteGltfQuad(const TestSupport::TempDir& dir, const std::string& name, const std::string& picture,
                   const char* mime, bool binary) {
    std::string geometry;
    Append(geometry, std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    Append(geometry, std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0});
    Append(geometry, std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    std::string buffer = geometry;
    std::string image;
    if (binary) {
        buffer += picture;
        while (buffer.size() % 4) buffer += '\0';
        image = "{\"bufferView\":3,\"mimeType\":\"" + std::string(mime) + "\"}";
    } else {
        image = "{\"uri\":\"data:" + std::string(mime) + ";base64," + Base64(picture) + "\"}";
    }
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"quad\",\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},\"indices\":2,\"material\":0}]}],"
        "\"materials\":[{\"name\":\"paint\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[" + image + "],"
        "\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size()) +
        (binary ? std::string() : ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer) + "\"") + "}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":48},{\"buffer\":0,\"byteOffset\":48,\"byteLength\":32},"
        "{\"buffer\":0,\"byteOffset\":80,\"byteLength\":12},{\"buffer\":0,\"byteOffset\":92,\"byteLength\":" +
        std::to_string(picture.size()) + "}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
        "{\"bufferView\":2,\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"}]}";
    if (!binary) {
        dir.WriteFile(name, json);
        return;
    }
    while (json.size() % 4) json += ' ';
    std::string glb;
    const auto word = [&glb](uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    word(0x46546C67);  // "glTF"
    word(2);
    word(static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    word(static_cast<uint32_t>(json.size()));
    word(0x4E4F534A);  // "JSON"
    glb += json;
    word(static_cast<uint32_t>(buffer.size()));
    word(0x004E4942);  // "BIN"
    glb += buffer;
    dir.WriteFile(name, glb);
}

bool Import(const std::string& path, SceneDesc& scene, const WorldBuild::ImportOptions& options = {}) {
    std::string error;
    const bool ok = WorldBuild::ImportScene(path, scene, error, options);
    EXPECT_TRUE(ok) << error;
    return ok;
}

bool Warned(const SceneDesc& scene, const std::string& part) {
    for (const std::string& w : scene.notes.warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// A material no mesh uses is left out before any texture is read: its picture may be
// missing or damaged.
TEST(WorldBuildOrdinary, UnusedMaterialsTexturesAreNotRead) {
    TestSupport::TempDir dir;
    dir.WriteFile("broken.png", "not a picture");
    dir.WriteFile("scene.mtl",
                  "newmtl spare\nKd 1 1 1\nmap_Kd absent.png\n"
                  "newmtl spoilt\nKd 1 1 1\nmap_Kd broken.png\n"
                  "newmtl paint\nKd 1 0.5 0.25\n");
    dir.WriteFile("scene.obj", std::string("mtllib scene.mtl\n") + kQuadObj + "usemtl paint\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    SceneDesc scene;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene));
    ASSERT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.materials[0].name, "paint");
    EXPECT_TRUE(scene.textures.empty());
    EXPECT_EQ(scene.notes.unusedMaterials, 2u);  // the importer's own default is not counted
}

// Lines and points beside triangles are left out with a warning each.
TEST(WorldBuildOrdinary, LineAndPointMeshesAreDroppedWithAWarning) {
    TestSupport::TempDir dir;
    dir.WriteFile("scene.obj", std::string(kQuadObj) +
                                   "f 1 2 3 4\no wire\nv 0 0 1\nv 1 0 1\nl 5 6\no dots\nv 2 2 2\nv 3 3 3\np 7 8\n");
    SceneDesc scene;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene));
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].indices.size(), 6u);
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].name, "quad");
    EXPECT_EQ(scene.notes.droppedMeshes, 2u);
    EXPECT_TRUE(Warned(scene, "\"wire\" holds lines, not triangles: left out"));
    EXPECT_TRUE(Warned(scene, "\"dots\" holds points, not triangles: left out"));
}

// A scene without lights gets one directional light unless asked not to; a scene with
// its own keeps them alone.
TEST(WorldBuildOrdinary, ASceneWithoutLightsGetsOneDefaultDirectionalLight) {
    TestSupport::TempDir dir;
    dir.WriteFile("scene.obj", std::string(kQuadObj) + "f 1 2 3 4\n");
    SceneDesc scene;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene));
    ASSERT_EQ(scene.lights.size(), 1u);
    const WorldBuild::LightDesc& sun = scene.lights[0];
    EXPECT_EQ(sun.name, WorldBuild::kDefaultLightName);
    EXPECT_EQ(sun.kind, WorldBuild::LightDesc::DIRECTIONAL);
    EXPECT_LT(sun.direction[1], -0.5f);  // from above
    EXPECT_NEAR(std::sqrt(sun.direction[0] * sun.direction[0] + sun.direction[1] * sun.direction[1] +
                          sun.direction[2] * sun.direction[2]),
                1.0f, 1e-5f);
    EXPECT_TRUE(scene.notes.defaultLight);

    WorldBuild::ImportOptions unlit;
    unlit.defaultLight = false;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene, unlit));
    EXPECT_TRUE(scene.lights.empty());
    EXPECT_FALSE(scene.notes.defaultLight);

    // Built whole, the light is a node of the world.
    WorldBuild::WorldCounts counts;
    std::string error;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("scene.obj"), dir.Join("out.bin"), counts, error)) << error;
    EXPECT_EQ(counts.lights, 1u);
    EXPECT_EQ(counts.nodes, 2u);
}

TEST(WorldBuildOrdinary, TextureSidesGoToTheNearestPowerOfTwo) {
    const std::pair<uint32_t, uint32_t> kSides[] = {{1, 1},   {2, 2},     {3, 4},      {5, 4},     {6, 8},
                                                    {100, 128}, {767, 512}, {768, 1024}, {1000, 1024}, {4000, 1024}};
    for (const auto& s : kSides) EXPECT_EQ(WorldBuild::NearestTextureSide(s.first), s.second) << s.first;
}

// A picture of other sides is resampled, with a warning; a one-colour picture keeps its
// colour, a left-dark right-light one keeps its order.
TEST(WorldBuildOrdinary, TexturesOfOtherSidesAreResampledWithAWarning) {
    TestSupport::TempDir dir;
    std::vector<uint8_t> rgb(3 * 6 * 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c) rgb[(y * 6 + x) * 3 + c] = x < 3 ? 40 : 220;
    ASSERT_TRUE(Host::WritePng(dir.Join("paint.png"), rgb.data(), 6, 3));
    dir.WriteFile("scene.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd paint.png\n");
    dir.WriteFile("scene.obj", std::string("mtllib scene.mtl\n") + kQuadObj + "usemtl paint\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
    SceneDesc scene;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene));
    ASSERT_EQ(scene.textures.size(), 1u);
    const WorldBuild::TextureDesc& t = scene.textures[0];
    ASSERT_EQ(t.width, 8u);
    ASSERT_EQ(t.height, 4u);
    EXPECT_EQ(scene.notes.resampledTextures, 1u);
    EXPECT_TRUE(Warned(scene, "\"paint.png\" is 6 x 3: resampled to 8 x 4"));
    EXPECT_FALSE(t.translucent);
    for (uint32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(t.rgba[(y * 8 + 0) * 4], 40) << y;   // the edges keep their colour
        EXPECT_EQ(t.rgba[(y * 8 + 7) * 4], 220) << y;
        for (uint32_t x = 1; x < 8; ++x) EXPECT_GE(t.rgba[(y * 8 + x) * 4], t.rgba[(y * 8 + x - 1) * 4]);
    }

    // Shrinking averages: a 2048-wide one-colour picture stays that colour at 1024.
    WorldBuild::TextureDesc wide;
    wide.width = 2048, wide.height = 2;
    wide.rgba.assign(2048 * 2 * 4, 0);
    for (size_t i = 0; i < wide.rgba.size(); i += 4) wide.rgba[i] = 90, wide.rgba[i + 1] = 180, wide.rgba[i + 3] = 255;
    WorldBuild::ResampleTexture(wide, 1024, 2);
    ASSERT_EQ(wide.rgba.size(), 1024u * 2 * 4);
    for (size_t i = 0; i < wide.rgba.size(); i += 4) {
        ASSERT_EQ(wide.rgba[i], 90) << i;
        ASSERT_EQ(wide.rgba[i + 1], 180) << i;
        ASSERT_EQ(wide.rgba[i + 3], 255) << i;
    }
}

// JPEG files beside the scene, JPEG and PNG pictures in a .glb's buffer and in data URIs
// are decoded; a file is read by its content whatever its name says, and only what had to
// be decoded (a JPEG or an embedded picture) counts as decoded.
TEST(WorldBuildOrdinary, JpegAndEmbeddedPicturesAreDecoded) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {200, 100, 50};
    struct Case {
        const char* what;
        const char* scene;
        bool jpeg;
        bool binary;
        const char* file;  // a picture file named by an OBJ material, or null
    };
    const Case kCases[] = {
        {"JPEG file", "scene.obj", true, false, "paint.jpg"},
        {"PNG file named .jpg", "scene.obj", false, false, "paint.jpg"},
        {"JPEG file named .png", "scene.obj", true, false, "paint.png"},
        {"PNG in a .glb", "scene.glb", false, true, nullptr},
        {"JPEG in a .glb", "jpeg.glb", true, true, nullptr},
        {"PNG data URI", "scene.gltf", false, false, nullptr},
        {"JPEG data URI", "jpeg.gltf", true, false, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string picture = c.jpeg ? JpegBytes(8, 4, colour) : PngBytes(dir, 8, 4, colour);
        if (c.file) {
            dir.WriteFile(c.file, picture);
            dir.WriteFile("scene.mtl", std::string("newmtl paint\nKd 1 1 1\nmap_Kd ") + c.file + "\n");
            dir.WriteFile("scene.obj", std::string("mtllib scene.mtl\n") + kQuadObj + "usemtl paint\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
        } else {
            WriteGltfQuad(dir, c.scene, picture, c.jpeg ? "image/jpeg" : "image/png", c.binary);
        }
        SceneDesc scene;
        if (!Import(dir.Join(c.scene), scene)) continue;
        ASSERT_EQ(scene.textures.size(), 1u);
        const WorldBuild::TextureDesc& t = scene.textures[0];
        ASSERT_EQ(t.width, 8u);
        ASSERT_EQ(t.height, 4u);
        for (size_t i = 0; i < t.rgba.size(); i += 4) {
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(t.rgba[i + k], colour[k], c.jpeg ? 3 : 0) << i;
            ASSERT_EQ(t.rgba[i + 3], 255);
        }
        EXPECT_EQ(scene.notes.decodedTextures, c.file && !c.jpeg ? 0u : 1u);
        EXPECT_EQ(scene.notes.unusedMaterials, 0u);  // the importer's own default (unnamed in glTF) is not counted
        ASSERT_EQ(scene.materials.size(), 1u);
        EXPECT_EQ(scene.materials[0].texture, 0);
    }
    // A damaged embedded picture is refused, naming the texture.
    WriteGltfQuad(dir, "bad.glb", "\xFF\xD8\xFF broken", "image/jpeg", true);
    SceneDesc scene;
    std::string error;
    EXPECT_FALSE(WorldBuild::ImportScene(dir.Join("bad.glb"), scene, error));
    EXPECT_NE(error.find("is not a readable JPEG"), std::string::npos) << error;
}

// A binary scene whose header or chunks claim more bytes than the file holds, a data URI
// whose base64 holds bytes outside ASCII, and a picture's type without its '/' are refused
// before Assimp reads them: it would allocate what the lengths claim, lose the payload it
// allocated for the URI, and read from address 1 for the type.
TEST(WorldBuildOrdinary, DamagedGltfClaimsAreRefusedBeforeImport) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {20, 40, 60};
    const std::string picture = PngBytes(dir, 2, 2, colour);
    WriteGltfQuad(dir, "quad.glb", picture, "image/png", true);
    WriteGltfQuad(dir, "quad.gltf", picture, "image/png", false);
    const std::string glb = dir.ReadFile("quad.glb"), gltf = dir.ReadFile("quad.gltf");
    const uint32_t jsonLength = *reinterpret_cast<const uint32_t*>(glb.data() + 12);
    const size_t binHeader = 20 + jsonLength;
    const auto patched = [&glb](size_t at, uint32_t value) {
        std::string bytes = glb;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // A picture's type written without its '/' (Assimp reads the type after the '/' it
    // assumes, and reads from address 1 without one).
    const auto NoSlash = [](std::string bytes, const std::string& typed) {
        const size_t at = bytes.find(typed);
        EXPECT_NE(at, std::string::npos) << typed;
        if (at != std::string::npos) bytes[at + typed.find('/')] = '_';
        return bytes;
    };
    // The picture's base64 with two digits made a character outside ASCII, raw or as a JSON escape.
    const size_t digit = gltf.find("data:image/png;base64,") + 30;
    std::string rawByte = gltf, escaped = gltf;
    rawByte.replace(digit, 2, "\xC3\xA9");
    escaped.replace(digit, 2, "\\u00e9");
    std::string glbVersion1 = patched(4, 1);
    glbVersion1 = glbVersion1.substr(0, 12) + std::string(8, '\0') + glbVersion1.substr(12);
    std::memcpy(&glbVersion1[8], "\x10\0\0\0", 4);   // 16 bytes: less than the header itself
    std::memcpy(&glbVersion1[12], "\x40\0\0\0", 4);  // the scene's length past that
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* reason;  // null: imported
    };
    const Case kCases[] = {
        {"whole binary scene", "a.glb", glb, nullptr},
        {"whole text scene", "a.gltf", gltf, nullptr},
        {"header claims 4 GB", "b.glb", patched(8, 0xFFFFFFF0u), "the header claims 4294967280 bytes"},
        {"JSON chunk claims 4 GB", "c.glb", patched(12, 0xFFFFFFF0u), "a chunk claims 4294967280 bytes"},
        {"binary chunk claims 4 GB", "d.glb", patched(binHeader, 0xFFFFFFF0u), "a chunk claims 4294967280 bytes"},
        {"version 1 body before its header", "e.glb", glbVersion1, "the scene claims"},
        {"version 3", "f.glb", patched(4, 3), "only version 2 is read"},
        {"non-ASCII base64 byte", "g.gltf", rawByte, "outside ASCII"},
        {"non-ASCII base64 escape", "h.gltf", escaped, "outside ASCII"},
        {"picture type without its '/'", "i.glb", NoSlash(glb, "\"image/png\""), "is not a type/subtype"},
        {"data URI type without its '/'", "j.gltf", NoSlash(gltf, "data:image/png"), "is not a type/subtype"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile(c.file, c.bytes);
        SceneDesc scene;
        std::string error;
        const bool ok = WorldBuild::ImportScene(dir.Join(c.file), scene, error);
        if (!c.reason) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(scene.textures.size(), 1u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A glTF scene is read by the glTF readers alone. Text that is no JSON object, and a .glb
// without its signature, are refused before Assimp sees them; a JSON object the glTF
// readers refuse is refused too, never handed to the reader of another format that
// recognises words in it (the OpenGEX reader read such text out of bounds; the OBJ reader
// imported OBJ lines inside braces as a scene).
TEST(WorldBuildOrdinary, AGltfSceneIsReadAsGltfOnly) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {90, 120, 150};
    WriteGltfQuad(dir, "quad.gltf", PngBytes(dir, 2, 2, colour), "image/png", false);
    const std::string gltf = dir.ReadFile("quad.gltf");
    // The shape of the fuzzing's input: the signature's first letters, an OpenGEX word and
    // bytes outside ASCII (or spaces), then a broken JSON tail.
    const auto notJson = [](char filler) {
        return "gl{$fi" + std::string(9, filler) + "indexarray" + std::string(16, filler) + "lename{\"vese0,\"s4\":[";
    };
    const char kObjInBraces[] = "{\no quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n}\n";
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* reason;  // null: imported
    };
    const Case kCases[] = {
        {"whole text scene", "a.gltf", gltf, nullptr},
        {"whole text scene after blank lines", "b.gltf", " \r\n\t" + gltf, nullptr},
        {"text that is no JSON object", "c.gltf", notJson(' '), "its text is not a JSON object"},
        {"text that is no JSON object nor UTF-8", "k.gltf", notJson('\xA9'), "is not UTF-8"},
        {"empty text", "d.gltf", "", "its text is not a JSON object"},
        {"JSON text after a byte order mark", "e.gltf", "\xEF\xBB\xBF" + gltf, "save it without one"},
        {"a .glb holding JSON text", "f.glb", gltf, "its 12-byte header is missing"},
        {"OBJ lines inside braces", "g.gltf", kObjInBraces, "not a readable scene"},
        {"OpenGEX words in a JSON object", "h.gltf", "{\"Metric\": 1, \"GeometryNode\": [\"IndexArray\"]}",
         "not a readable scene"},
        {"OBJ lines inside braces, named as neither", "i.txt", kObjInBraces, "not a readable scene"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        dir.WriteFile(c.file, c.bytes);
        SceneDesc scene;
        std::string error;
        const bool ok = WorldBuild::ImportScene(dir.Join(c.file), scene, error);
        if (!c.reason) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(scene.meshes.size(), 1u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The same OBJ lines named as OBJ are still read.
    dir.WriteFile("j.obj", kObjInBraces);
    SceneDesc scene;
    std::string error;
    EXPECT_TRUE(WorldBuild::ImportScene(dir.Join("j.obj"), scene, error)) << error;
}

// The glTF import's fuzz seeds: the textured quad as a text scene and as a binary one.
TEST(WorldBuildOrdinary, GltfFuzzSeedsMatchTheWriters) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {200, 100, 50};
    const std::string picture = PngBytes(dir, 2, 2, colour);
    WriteGltfQuad(dir, "quad.glb", picture, "image/png", true);
    WriteGltfQuad(dir, "quad.gltf", picture, "image/png", false);
    TestSupport::MatchSeed("gltf_scene", "quad.glb", dir.ReadFile("quad.glb"));
    TestSupport::MatchSeed("gltf_scene", "quad.gltf", dir.ReadFile("quad.gltf"));
}

namespace {

// n separate triangles in one OBJ group: 3n vertices, none shared.
std::string ManyTriangles(int n) {
    std::string obj = "o big\n";
    for (int t = 0; t < n; ++t) {
        const std::string x = std::to_string(t);
        obj += "v " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\n";
    }
    for (int t = 0; t < n; ++t)
        obj += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) + "\n";
    return obj;
}

}  // namespace

// A mesh larger than one recording holds (and past 16-bit indices) becomes pieces of at
// most the triangle budget, all on the mesh's node, every triangle kept in place.
TEST(WorldBuildOrdinary, MeshesLargerThanOneRecordingAreSplit) {
    TestSupport::TempDir dir;
    dir.WriteFile("scene.obj", ManyTriangles(22000));
    SceneDesc scene;
    ASSERT_TRUE(Import(dir.Join("scene.obj"), scene));
    ASSERT_EQ(scene.meshes.size(), 6u);  // 5 x 4096 + 1520
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].meshes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(scene.notes.splitMeshes, 1u);
    EXPECT_EQ(scene.notes.splitPieces, 6u);
    EXPECT_TRUE(Warned(scene, "\"big\" has 22000 triangles: split into 6 meshes of at most 4096"));
    std::map<float, int> triangles;  // by the x every vertex of a triangle shares
    for (const WorldBuild::MeshDesc& m : scene.meshes) {
        EXPECT_LE(m.indices.size() / 3, WorldBuild::kMaxMeshTriangles) << m.name;
        EXPECT_LE(m.VertexCount(), WorldBuild::kMaxMeshVertices) << m.name;
        EXPECT_EQ(m.normals.size(), m.positions.size()) << m.name;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const float x = m.positions[m.indices[i] * 3];
            EXPECT_EQ(m.positions[m.indices[i + 1] * 3], x);
            EXPECT_EQ(m.positions[m.indices[i + 2] * 3], x);
            ++triangles[x];
        }
    }
    EXPECT_EQ(triangles.size(), 22000u);
    EXPECT_EQ(scene.meshes[0].name, "big_1");
    EXPECT_EQ(scene.meshes[5].indices.size(), 1520u * 3);
}

// The success line says what the world holds and, only when it happened, what was left
// out, split, resampled, decoded or added.
TEST(WorldBuildOrdinary, TheSuccessLineCountsWhatWasChanged) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {10, 20, 30};
    dir.WriteFile("paint.jpg", JpegBytes(6, 4, colour));
    dir.WriteFile("scene.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd paint.jpg\nnewmtl spare\nKd 1 1 1\n");
    dir.WriteFile("scene.obj", "mtllib scene.mtl\nusemtl paint\n" + ManyTriangles(5000) +
                                   "o wire\nv 0 0 1\nv 1 0 1\nl 15001 15002\n");
    WorldBuild::WorldCounts counts;
    std::string error;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("scene.obj"), dir.Join("out.bin"), counts, error)) << error;
    EXPECT_EQ(WorldBuild::SuccessLine("out.bin", counts),
              "out.bin: 2 nodes (0 alpha, 1 lights), 2 meshes, 1 materials, 1 textures; 1 point or line meshes dropped, "
              "1 unused materials dropped, 1 meshes split into 2, 1 textures resampled, 1 JPEG or embedded textures "
              "decoded, 1 default light added");
    EXPECT_EQ(counts.notes.warnings.size(), 3u);  // the line mesh, the split, the resampling

    dir.WriteFile("plain.obj", std::string(kQuadObj) + "f 1 2 3 4\n");
    WorldBuild::ImportOptions unlit;
    unlit.defaultLight = false;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("plain.obj"), dir.Join("plain.bin"), counts, error, unlit)) << error;
    EXPECT_EQ(WorldBuild::SuccessLine("plain.bin", counts),
              "plain.bin: 1 nodes (0 alpha, 0 lights), 1 meshes, 1 materials, 0 textures");
}

// The picture decoder's fuzz seeds: a PNG and a JPEG, as the writers used above make them.
TEST(WorldBuildOrdinary, PictureFuzzSeedsMatchTheWriters) {
    TestSupport::TempDir dir;
    const uint8_t colour[3] = {200, 100, 50};
    TestSupport::MatchSeed("texture_picture", "six-by-three.png", PngBytes(dir, 6, 3, colour));
    TestSupport::MatchSeed("texture_picture", "eight-by-four.jpg", JpegBytes(8, 4, colour));
}
