// The sample disc's world as the build made it (Worlds/sample.bin from the generated
// scene): it loads in place with the scene's nodes, meshes, materials and texture,
// released it destroys each of its objects once and gives both heaps back, and every other
// build of the scene, in another run of the world builder or in this process, writes the
// very same bytes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Core/GVector3.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CPointLight.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/TempDir.h"
#include "tools/worldbuild/WorldAssembly.h"
#include "tools/worldbuild/WorldBuild.h"

extern char** environ;

using namespace NOX;

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the world builder program; its exit status.
int RunWorldBuild(const std::string& scene, const std::string& output) {
    std::vector<std::string> args = {RR_WORLDBUILD, scene, output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, RR_WORLDBUILD, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

const std::string kDiscWorld = std::string(RR_DISC_DIR) + "/Worlds/sample";
const std::string kScene = std::string(RR_SAMPLE_SCENE_DIR) + "/sample_scene.gltf";

class SampleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        WorldBuild::RegisterWorldBuildClasses();
        m_heaps.emplace();
        m_memory.emplace();
        for (const char* ext : {".bin", ".ptr", ".res"}) {
            const std::string bytes = ReadBytes(kDiscWorld + ext);
            ASSERT_FALSE(bytes.empty()) << kDiscWorld << ext;
            m_fs.Put(std::string("host:sample") + ext, bytes);
        }
        CWIIArchive archive("host:sample.bin");
        ASSERT_EQ(archive.StartLoad("host:sample.bin", *m_memory), ARCHIVE_OK);
        archive.GetDeserializedData(m_world);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        EXPECT_EQ(archive.GetResourceFailures(), 0u);
        archive.EndLoad();
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override {
        // The image goes: every object once (the world is its one root), and with the
        // meshes' buffers and the texture their blocks of external memory; with the load
        // memory, its buffer.
        if (!m_memory) return;
        m_memory->ReleaseMemory();
        if (m_world) {
            EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(ReadBytes(kDiscWorld + ".bin"),
                                                             ReadBytes(kDiscWorld + ".ptr"), m_memory->begin(), 1));
        }
        m_memory.reset();
        EXPECT_TRUE(m_heaps->Balanced());
    }

    CObject3d* Node(const char* name) const {
        const CObjects3dManager& nodes = *m_world->GetObjects3dManager();
        for (unsigned int i = 0; i < nodes.GetSize(); ++i)
            if (nodes.GetAt(i) && nodes.GetAt(i)->GetId().IsEqual(name)) return nodes.GetAt(i);
        return nullptr;
    }

    TestSupport::MemoryFileSystem m_fs;
    std::optional<EngineTest::HeapWatch> m_heaps;  // from after the classes' registration
    std::optional<CWIIArchiveMemory> m_memory;
    CWorld* m_world = nullptr;
};

}  // namespace

TEST_F(SampleWorld, LoadsInPlaceWithTheScenesCounts) {
    CGenericWorld* generic = dynamic_cast<CGenericWorld*>(m_world);
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(m_world->GetName().IsEqual("sample_scene"));
    EXPECT_EQ(m_world->GetFlags(), 3u);
    // Six models (ground, three boxes, the vehicle and its wheels) and two lights.
    EXPECT_EQ(m_world->GetObjects3dManager()->GetSize(), 8u);
    EXPECT_EQ(m_world->GetAlphaObjects3dManager()->GetSize(), 0u);
    EXPECT_EQ(generic->GetLightManager()->GetSize(), 2u);
    EXPECT_EQ(m_world->GetMeshManager()->GetSize(), 6u);
    EXPECT_EQ(m_world->GetMaterialManager()->GetSize(), 6u);
    ASSERT_EQ(m_world->GetTextureManager()->GetSize(), 1u);

    for (const char* name : {"ground", "blue_box", "yellow_box", "red_box", "vehicle", "vehicle_wheels"}) {
        CObject3d* node = Node(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->GetClassId(), CModel3d::kClassId) << name;
        ASSERT_NE(node->GetMeshArray(), nullptr) << name;
        EXPECT_EQ(node->GetMeshArray()->size(), 1u) << name;
    }
    ASSERT_NE(Node("sun"), nullptr);
    EXPECT_EQ(Node("sun")->GetClassId(), CDirectionalLight::kClassId);
    ASSERT_NE(Node("lamp"), nullptr);
    EXPECT_EQ(Node("lamp")->GetClassId(), CPointLight::kClassId);
    // The lamp hangs where the scene puts it.
    const GVector3 lamp = Node("lamp")->GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(lamp.x, 6.0f);
    EXPECT_FLOAT_EQ(lamp.y, 5.0f);
    EXPECT_FLOAT_EQ(lamp.z, -7.0f);
}

TEST_F(SampleWorld, LightsKeepTheirDirectionColourAndStrength) {
    // The sun shines along its node's turned -Z: down and across, (-1/2, -1/sqrt 2, -1/2).
    const CDirectionalLight* sun = static_cast<const CDirectionalLight*>(Node("sun"));
    const GVector3 z = sun->GetLocalMatrix().GetZAxis();
    EXPECT_NEAR(z.x, -0.5f, 1e-5f);
    EXPECT_NEAR(z.y, -0.70710678f, 1e-5f);
    EXPECT_NEAR(z.z, -0.5f, 1e-5f);
    EXPECT_EQ(sun->GetDiffuseColor(), GColor(153, 145, 130, 255));  // (1, 0.95, 0.85) at 0.6
    // The lamp's intensity of 20 moves out of its colour (1, 0.8, 0.5) into its
    // inverse-square attenuation: the same light at every distance.
    const CPointLight* lamp = static_cast<const CPointLight*>(Node("lamp"));
    EXPECT_EQ(lamp->GetDiffuseColor(), GColor(255, 204, 128, 255));
    EXPECT_FLOAT_EQ(lamp->GetConstantAttenuation(), 0.0f);
    EXPECT_FLOAT_EQ(lamp->GetLinearAttenuation(), 0.0f);
    EXPECT_FLOAT_EQ(lamp->GetQuadraticAttenuation(), 1.0f / 20.0f);
}

TEST_F(SampleWorld, NodesMeshesAndMaterialsKeepTheScenesValues) {
    // The red box: a unit cube scaled by 2 and moved to (-6, 1, 1), its placement flattened
    // into its matrix (row vectors).
    const GMatrix& red = Node("red_box")->GetLocalMatrix();
    EXPECT_FLOAT_EQ(red(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(red(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(red(2, 2), 2.0f);
    EXPECT_FLOAT_EQ(red(3, 0), -6.0f);
    EXPECT_FLOAT_EQ(red(3, 1), 1.0f);
    EXPECT_FLOAT_EQ(red(3, 2), 1.0f);
    // The wheels hang under the vehicle: they take its turn of 30 degrees and its place.
    const GMatrix& wheels = Node("vehicle_wheels")->GetLocalMatrix();
    EXPECT_NEAR(wheels(0, 0), 0.8660254f, 1e-5f);
    EXPECT_NEAR(wheels(0, 2), -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(wheels(3, 0), 6.0f);
    EXPECT_FLOAT_EQ(wheels(3, 2), -7.0f);

    const CMesh* cube = Node("red_box")->GetMeshArray()->at(0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetNumVertices(), 24u);
    EXPECT_EQ(cube->GetNumIndices(), 36u);
    const CMaterial* redMaterial = cube->GetMaterial();
    ASSERT_NE(redMaterial, nullptr);
    EXPECT_EQ(redMaterial->GetClassId(), CWIIGenericMaterial::kClassId);  // unlit in the scene
    EXPECT_EQ(redMaterial->GetDiffuse(0), GColor(230, 26, 26, 255));
    EXPECT_EQ(redMaterial->GetAmbient(0), GColor(0, 0, 0, 0));
    EXPECT_EQ(redMaterial->GetTexture(0), nullptr);
    EXPECT_EQ(redMaterial->GetCullMode(0), eCULL_FRONT);  // the scene's back faces

    const CMesh* ground = Node("ground")->GetMeshArray()->at(0);
    EXPECT_EQ(ground->GetNumVertices(), 81u);
    EXPECT_EQ(ground->GetNumIndices(), 8u * 8u * 6u);
    const CMaterial* groundMaterial = ground->GetMaterial();
    ASSERT_NE(groundMaterial, nullptr);
    EXPECT_EQ(groundMaterial->GetClassId(), CWIIGenericLightingMaterial::kClassId);
    // The ground and the vehicle's body share the one texture.
    const ITexture* checker = groundMaterial->GetTexture(0);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(Node("vehicle")->GetMeshArray()->at(0)->GetMaterial()->GetTexture(0), checker);
    EXPECT_EQ(m_world->GetTextureManager()->GetAt(0), checker);
    const CWIITexture2d* texture = dynamic_cast<const CWIITexture2d*>(checker);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(0), 64u);
    EXPECT_EQ(texture->GetHeight(0), 64u);
    EXPECT_EQ(texture->GetFormat(), eTEXTUREFORMAT_R5G6B5);
}

// The bytes depend only on the scene: a second run of the program, and two builds one
// after the other in this process (with the counters the engine keeps between them), write
// what the disc's build wrote.
TEST(SampleWorldBuild, EveryBuildWritesTheSameBytes) {
    TestSupport::TempDir dir;
    ASSERT_EQ(RunWorldBuild(kScene, dir.Join("again.bin")), 0);
    WorldBuild::WorldCounts counts;
    std::string error;
    for (const char* name : {"inside1.bin", "inside2.bin"}) {
        ASSERT_TRUE(WorldBuild::BuildWorld(kScene, dir.Join(name), counts, error)) << error;
    }
    for (const char* ext : {".bin", ".ptr", ".res"}) {
        const std::string first = ReadBytes(kDiscWorld + ext);
        ASSERT_FALSE(first.empty());
        for (const char* build : {"again", "inside1", "inside2"}) {
            EXPECT_TRUE(first == ReadBytes(dir.Join(std::string(build) + ext))) << build << ext << " differs";
        }
    }
}
