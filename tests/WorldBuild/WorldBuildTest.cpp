// The world builder on small scenes written here: what an OBJ scene becomes, and the
// scenes it refuses (a broken file, a missing texture, an oversized mesh and the rest),
// each with a clear reason and no file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Platform/Host/PngFile.h"
#include "tests/Support/TempDir.h"
#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/WorldAssembly.h"
#include "tools/worldbuild/WorldBuild.h"

namespace {

namespace fs = std::filesystem;

void WritePicture(const TestSupport::TempDir& dir, const std::string& name, uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37);
    ASSERT_TRUE(Host::WritePng(dir.Join(name), rgb.data(), width, height));
}

// One quad (two triangles) under a material naming the texture, if any.
void WriteQuad(const TestSupport::TempDir& dir, const std::string& texture, int illum = 2) {
    std::string mtl = "newmtl paint\nKd 1 0.5 0.25\nillum " + std::to_string(illum) + "\n";
    if (!texture.empty()) mtl += "map_Kd " + texture + "\n";
    dir.WriteFile("scene.mtl", mtl);
    dir.WriteFile("scene.obj",
                  "mtllib scene.mtl\no quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                  "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nusemtl paint\nf 1/1/1 2/2/1 3/3/1 4/4/1\n");
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(WorldBuildScene, AnObjQuadBecomesOneMeshWithTextureRowsTopFirst) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4, 2);
    WriteQuad(dir, "paint.png");
    WorldBuild::SceneDesc scene;
    std::string error;
    ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("scene.obj"), scene, error)) << error;
    ASSERT_EQ(scene.meshes.size(), 1u);
    ASSERT_EQ(scene.materials.size(), 1u);  // the importer's default material is dropped
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].width, 4u);
    EXPECT_EQ(scene.textures[0].height, 2u);
    EXPECT_TRUE(scene.materials[0].lit);
    EXPECT_EQ(scene.materials[0].texture, 0);
    EXPECT_FLOAT_EQ(scene.materials[0].diffuse[1], 0.5f);
    const WorldBuild::MeshDesc& quad = scene.meshes[0];
    EXPECT_EQ(quad.VertexCount(), 4u);
    EXPECT_EQ(quad.indices.size(), 6u);
    // OBJ counts v from the bottom row; the world's textures store the top row first.
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(quad.uvs[v * 2 + 1], 1.0f - quad.positions[v * 3 + 1]) << "vertex " << v;
    }
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].meshes, std::vector<int>{0});

    // Without shading ("illum 0") the material is the unlit one.
    WriteQuad(dir, "", 0);
    ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("scene.obj"), scene, error)) << error;
    EXPECT_FALSE(scene.materials[0].lit);
    EXPECT_EQ(scene.materials[0].texture, -1);
}

// Texture names written with the other system's separator are found all the same; one
// that leaves the folder that way is still refused.
TEST(WorldBuildScene, TextureNamesWithBackslashesAreFound) {
    TestSupport::TempDir dir;
    fs::create_directories(dir.Join("maps"));
    WritePicture(dir, "maps/paint.png", 4, 2);
    WorldBuild::SceneDesc scene;
    std::string error;
    for (const char* name : {".\\maps\\paint.png", "maps\\paint.png"}) {
        SCOPED_TRACE(name);
        WriteQuad(dir, name);
        ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("scene.obj"), scene, error)) << error;
        ASSERT_EQ(scene.textures.size(), 1u);
        EXPECT_EQ(scene.textures[0].width, 4u);
    }
    WriteQuad(dir, "..\\paint.png");
    EXPECT_FALSE(WorldBuild::ImportScene(dir.Join("scene.obj"), scene, error));
    EXPECT_NE(error.find("leaves the scene's folder"), std::string::npos) << error;
}

TEST(WorldBuildScene, WritesTheThreeFilesBesideTheNameGiven) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4, 4);
    WriteQuad(dir, "paint.png");
    WorldBuild::WorldCounts counts;
    std::string error;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("scene.obj"), dir.Join("quad.world"), counts, error)) << error;
    EXPECT_EQ(counts.nodes, 2u);  // the quad and the default light of a scene without lights
    EXPECT_EQ(counts.lights, 1u);
    EXPECT_EQ(counts.meshes, 1u);
    EXPECT_EQ(counts.materials, 1u);
    EXPECT_EQ(counts.textures, 1u);
    for (const char* name : {"quad.bin", "quad.ptr", "quad.res"}) EXPECT_TRUE(fs::is_regular_file(dir.Join(name))) << name;
    EXPECT_FALSE(fs::exists(dir.Join("quad.world")));
}

namespace {

struct BadScene {
    const char* what;
    const char* scene;  // the file handed to the builder
    void (*write)(const TestSupport::TempDir& dir);
    const char* reason;  // part of the message
};

const BadScene kBadScenes[] = {
    {"a broken glTF file", "scene.gltf",
     [](const TestSupport::TempDir& dir) {
         dir.WriteFile("scene.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"mesh\": 0}], \"meshes\": [");
     },
     "not a readable scene"},
    {"a missing texture", "scene.obj", [](const TestSupport::TempDir& dir) { WriteQuad(dir, "absent.png"); },
     "missing texture file"},
    {"no scene file", "absent.gltf", [](const TestSupport::TempDir&) {}, "no scene file"},
    {"a texture outside the scene's folder", "scene.obj",
     [](const TestSupport::TempDir& dir) { WriteQuad(dir, "../paint.png"); }, "leaves the scene's folder"},
    {"a texture named by an absolute path", "scene.obj",
     [](const TestSupport::TempDir& dir) { WriteQuad(dir, "/etc/paint.png"); }, "absolute path"},
    {"a picture too large to resample", "scene.obj",
     [](const TestSupport::TempDir& dir) {
         WritePicture(dir, "paint.png", 16384, 4);
         WriteQuad(dir, "paint.png");
     },
     "is 16384 x 4: pictures up to 8192 a side are taken"},
    {"a texture file that is no PNG", "scene.obj",
     [](const TestSupport::TempDir& dir) {
         dir.WriteFile("paint.png", "GIF89a, not a PNG at all");
         WriteQuad(dir, "paint.png");
     },
     "neither PNG nor JPEG"},
    {"a scene of lines only", "scene.obj",
     [](const TestSupport::TempDir& dir) { dir.WriteFile("scene.obj", "o wire\nv 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n"); },
     "holds no triangles (only points or lines)"},
    // The tool's own words where the importer's checks would answer with theirs.
    {"a point cloud", "scene.obj",
     [](const TestSupport::TempDir& dir) { dir.WriteFile("scene.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"); },
     "the scene is a point cloud"},
    {"a glTF scene without nodes", "scene.gltf",
     [](const TestSupport::TempDir& dir) {
         dir.WriteFile("scene.gltf", "{\"asset\":{\"version\":\"2.0\"},\"scenes\":[{\"nodes\":[]}],\"scene\":0}");
     },
     "the scene has no nodes"},
    {"OBJ text in UTF-16", "scene.obj",
     [](const TestSupport::TempDir& dir) {
         std::string wide = "\xFF\xFE";
         for (char c : std::string("o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n")) wide += std::string(1, c) + '\0';
         dir.WriteFile("scene.obj", wide);
     },
     "the scene's text is UTF-16 or UTF-32: save it as UTF-8"},
    {"glTF text in UTF-16 with its mark", "scene.gltf",
     [](const TestSupport::TempDir& dir) {
         std::string wide = "\xFF\xFE";
         for (char c : std::string("{\"asset\":{\"version\":\"2.0\"}}")) wide += std::string(1, c) + '\0';
         dir.WriteFile("scene.gltf", wide);
     },
     "the scene's text is UTF-16 or UTF-32: save it as UTF-8"},
    {"glTF text in UTF-16 without its mark", "scene.gltf",
     [](const TestSupport::TempDir& dir) {
         std::string wide;
         for (char c : std::string("{\"asset\":{\"version\":\"2.0\"}}")) wide += std::string(1, c) + '\0';
         dir.WriteFile("scene.gltf", wide);
     },
     "holds zero bytes"},
};

}  // namespace

TEST(WorldBuildScene, RefusedScenesWriteNothingAndSayWhy) {
    for (const BadScene& bad : kBadScenes) {
        SCOPED_TRACE(bad.what);
        TestSupport::TempDir dir;
        bad.write(dir);
        fs::create_directories(dir.Join("out"));
        WorldBuild::WorldCounts counts;
        std::string error;
        EXPECT_FALSE(WorldBuild::BuildWorld(dir.Join(bad.scene), dir.Join("out/world.bin"), counts, error));
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_NE(error.find(bad.scene), std::string::npos) << "the message names the scene: " << error;
        EXPECT_TRUE(FilesIn(dir.Join("out")).empty());
    }
}

// A mesh's indices are 16 bits: a described mesh of more vertices than they reach is
// refused by name (the import splits large meshes; this is for descriptions made
// otherwise), never written with indices cut short.
TEST(WorldBuildScene, AMeshBeyondSixteenBitIndicesIsRefusedByName) {
    for (const uint32_t vertices : {WorldBuild::kMaxMeshVertices, WorldBuild::kMaxMeshVertices + 1}) {
        SCOPED_TRACE(vertices);
        WorldBuild::SceneDesc scene;
        scene.name = "wide";
        scene.materials.emplace_back();
        WorldBuild::MeshDesc mesh;
        mesh.name = "fan";
        for (uint32_t v = 0; v < vertices; ++v) mesh.positions.insert(mesh.positions.end(), {float(v), 0.0f, float(v % 2)});
        mesh.indices = {0, vertices - 2, vertices - 1};  // the last vertex, past 16 bits in the larger mesh
        scene.meshes.push_back(mesh);
        WorldBuild::NodeDesc node{};
        node.name = "fan";
        for (int i = 0; i < 16; ++i) node.matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
        node.meshes = {0};
        scene.nodes.push_back(node);
        WorldBuild::ArchiveFiles files;
        WorldBuild::WorldCounts counts;
        std::string error;
        const bool built = WorldBuild::AssembleWorld(scene, files, counts, error);
        if (vertices <= WorldBuild::kMaxMeshVertices) {
            EXPECT_TRUE(built) << error;
        } else {
            EXPECT_FALSE(built);
            EXPECT_NE(error.find("mesh \"fan\" has 65537 vertices"), std::string::npos) << error;
            EXPECT_TRUE(files.image.empty());
        }
    }
}

// A refused build leaves an earlier archive of the same name as it was.
TEST(WorldBuildScene, ARefusedBuildLeavesAnEarlierArchiveAlone) {
    TestSupport::TempDir dir;
    WritePicture(dir, "paint.png", 4, 4);
    WriteQuad(dir, "paint.png");
    WorldBuild::WorldCounts counts;
    std::string error;
    ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("scene.obj"), dir.Join("out/quad.bin"), counts, error)) << error;
    const std::string image = dir.ReadFile("out/quad.bin");
    WriteQuad(dir, "absent.png");
    EXPECT_FALSE(WorldBuild::BuildWorld(dir.Join("scene.obj"), dir.Join("out/quad.bin"), counts, error));
    EXPECT_EQ(dir.ReadFile("out/quad.bin"), image);
    EXPECT_EQ(FilesIn(dir.Join("out")).size(), 3u);
}
