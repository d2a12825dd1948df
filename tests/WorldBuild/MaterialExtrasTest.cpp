// What the race world sorts a track's objects by, read from the scene's own node extras
// ("material": "alpha-specular" or "sphere-environment"): the materials the world builder
// makes of them, written into the archive and loaded back, and the extras it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/World/CWorld.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/TempDir.h"
#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/WorldAssembly.h"

namespace {

using WorldBuild::MaterialDesc;

// A triangle as a data URI: three positions.
const char kTriangle[] = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

// One node per entry (name, mesh, extras JSON or ""), one mesh per material, and the
// materials: "chrome" (half transparent), "paint", "asphalt".
std::string Scene(const std::vector<std::vector<std::string>>& nodes) {
    std::string list, nodeText;
    for (size_t i = 0; i < nodes.size(); ++i) {
        list += (i ? "," : "") + std::to_string(i);
        nodeText += std::string(i ? "," : "") + "{\"name\":\"" + nodes[i][0] + "\",\"mesh\":" + nodes[i][1] +
                    (nodes[i][2].empty() ? "" : ",\"extras\":" + nodes[i][2]) + "}";
    }
    std::string meshes;
    for (int m = 0; m < 3; ++m)
        meshes += std::string(m ? "," : "") + "{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"material\":" +
                  std::to_string(m) + "}]}";
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + list + "]}],\"nodes\":[" + nodeText +
           "],\"meshes\":[" + meshes +
           "],\"materials\":[{\"name\":\"chrome\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,0.5]}},"
           "{\"name\":\"paint\"},{\"name\":\"asphalt\"}],"
           "\"buffers\":[{\"byteLength\":36,\"uri\":\"" + kTriangle + "\"}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
           "\"min\":[0,0,0],\"max\":[1,1,0]}]}";
}

const std::vector<std::vector<std::string>> kTrack = {
    {"gantry", "0", "{\"material\":\"alpha-specular\"}"},
    {"body", "1", "{\"material\":\"sphere-environment\",\"other\":3}"},
    {"road", "2", "{\"note\":\"left alone\"}"},
};

const MaterialDesc* Named(const WorldBuild::SceneDesc& scene, const std::string& name) {
    for (const MaterialDesc& m : scene.materials)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace

// The kinds reach the scene description; an alpha-specular material is never
// translucent, since its alpha is a mask.
TEST(WorldBuildExtras, NodeExtrasGiveTheMaterialsKinds) {
    TestSupport::TempDir dir;
    dir.WriteFile("track.gltf", Scene(kTrack));
    WorldBuild::SceneDesc scene;
    std::string error;
    ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("track.gltf"), scene, error)) << error;
    ASSERT_NE(Named(scene, "chrome"), nullptr);
    EXPECT_EQ(Named(scene, "chrome")->kind, MaterialDesc::ALPHA_SPECULAR);
    EXPECT_FALSE(Named(scene, "chrome")->translucent);
    EXPECT_EQ(Named(scene, "paint")->kind, MaterialDesc::SPHERE_ENVIRONMENT);
    EXPECT_EQ(Named(scene, "asphalt")->kind, MaterialDesc::PLAIN);
}

// In the archive: an unlit material with its alpha as specular (the gantry in the opaque
// list), a sphere-environment material with its environment stage, a lit one.
TEST(WorldBuildExtras, TheArchiveHoldsTheMaterialsTheRaceWorldSortsBy) {
    TestSupport::TempDir dir;
    dir.WriteFile("track.gltf", Scene(kTrack));
    WorldBuild::SceneDesc scene;
    std::string error;
    ASSERT_TRUE(WorldBuild::ImportScene(dir.Join("track.gltf"), scene, error)) << error;
    WorldBuild::ArchiveFiles files;
    WorldBuild::WorldCounts counts;
    ASSERT_TRUE(WorldBuild::AssembleWorld(scene, files, counts, error)) << error;
    EXPECT_EQ(counts.alphaNodes, 0u);

    TestSupport::MemoryFileSystem fs;
    fs.Put("host:track.bin", files.image);
    fs.Put("host:track.ptr", files.pointers);
    fs.Put("host:track.res", files.resources);
    std::optional<NOX::CWIIArchiveMemory> memory;
    memory.emplace();
    NOX::CWorld* world = nullptr;
    {
        NOX::CWIIArchive archive("host:track.bin");
        ASSERT_EQ(archive.StartLoad("host:track.bin", *memory), NOX::ARCHIVE_OK);
        archive.GetDeserializedData(world);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(world, nullptr);
    auto material = [world](const char* node) -> const NOX::CMaterial* {
        const NOX::CObjects3dManager& nodes = *world->GetObjects3dManager();
        for (unsigned int i = 0; i < nodes.GetSize(); ++i) {
            const NOX::CObject3d* o = nodes.GetAt(i);
            if (o && o->GetId().IsEqual(node)) return (*o->GetMeshArray())[0]->GetMaterial();
        }
        return nullptr;
    };
    const NOX::CMaterial* gantry = material("gantry");
    ASSERT_NE(gantry, nullptr);
    ASSERT_EQ(gantry->GetClassId(), NOX::CWIIGenericMaterial::kClassId);
    EXPECT_TRUE(static_cast<const NOX::CWIIGenericMaterial*>(gantry)->GetAlphaAsSpecular());
    // The alpha is kept as the mask (in the diffuse colour), not taken as transparency.
    EXPECT_GT(gantry->GetDiffuse(0).a, 0);
    EXPECT_LT(gantry->GetDiffuse(0).a, 255);
    const NOX::CMaterial* body = material("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetClassId(), NOX::CWIISphereEnvMaterial::kClassId);
    EXPECT_EQ(static_cast<const NOX::CWIISphereEnvMaterial*>(body)->GetEnvMode(), NOX::CWIISphereEnvMaterial::kEnvModeNormals);
    const NOX::CMaterial* road = material("road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetClassId(), NOX::CWIIGenericLightingMaterial::kClassId);
    memory->ReleaseMemory();
}

TEST(WorldBuildExtras, ExtrasThatCannotBeHonouredAreRefused) {
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> nodes;
        const char* reason;
    } cases[] = {
        {"an unknown kind", {{"gantry", "0", "{\"material\":\"shiny\"}"}}, "\"shiny\", neither"},
        {"not a text", {{"gantry", "0", "{\"material\":1}"}}, "is not a text"},
        {"one material asked two ways",
         {{"a", "1", "{\"material\":\"sphere-environment\"}"}, {"b", "1", "{\"material\":\"alpha-specular\"}"}},
         "material \"paint\" is used by nodes asking for different kinds"},
        {"asked by one node, left plain by another", {{"a", "0", ""}, {"b", "0", "{\"material\":\"alpha-specular\"}"}},
         "node \"b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        dir.WriteFile("track.gltf", Scene(c.nodes));
        WorldBuild::SceneDesc scene;
        std::string error;
        EXPECT_FALSE(WorldBuild::ImportScene(dir.Join("track.gltf"), scene, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
