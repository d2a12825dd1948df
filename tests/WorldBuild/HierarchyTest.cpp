// What car archives need of a scene, with the hierarchy kept (--hierarchy): each node
// placed relative to its parent, nodes without meshes as null objects, a node whose
// extras give "lod" distances as a level-of-detail model of its first children's meshes,
// vertex colours as a colour element, and a node's meshes marked "unjoined" keeping their
// vertices as stored. Flattened builds (tracks, sample scenes) are as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Materials/CMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/CWorld.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/TempDir.h"
#include "tests/WorldBuild/GltfBuffer.h"
#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/WorldAssembly.h"
#include "tools/worldbuild/WorldBuild.h"

using namespace NOX;

namespace {

// The shadow's fan: ten triangles round a centre, 30 vertices over 12 positions.
std::vector<float> ShadowFan() {
    std::vector<float> positions;
    // The point at angle 0.6 * i on the unit circle in the plane y = 0. Neighbouring triangles ask
    // for their shared point with the same i and so get exactly equal floats, which joining and
    // counting distinct positions need.
    const auto rim = [](int i) {
        const float a = 0.6f * static_cast<float>(i);
        return std::vector<float>{std::cos(a), 0.0f, std::sin(a)};
    };
    // The triangles use rim(1) to rim(11), which with the centre makes 12 positions. The angles
    // run from 0.6 to 6.6, a span of 6.0 that is less than a full turn of about 6.28, so the last
    // point does not fall on the first. Ten triangles of three vertices give 30 vertices, or 90
    // floats.
    for (int t = 1; t <= 10; ++t) {
        for (const std::vector<float>& p : {std::vector<float>{0.0f, 0.0f, 0.0f}, rim(t), rim(t + 1)})
            positions.insert(positions.end(), p.begin(), p.end());
    }
    return positions;
}

// Four components for each of the triangle's three vertices: red with alpha 1, green with alpha
// 0.5 and blue with alpha 0. The differing alphas show that the fourth component is carried too.
const float kColours[12] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f};

// A car-like scene: a level-of-detail chassis (levels "chassis_hi" and "chassis_lo", then
// a wheel with its translucent blur below it and an exhaust dummy), a triangle with vertex colours and
// the shadow fan twice, once marked "unjoined". The low level's material "glossy" is
// asked to reflect the environment, "paint" is plain. chassisExtras replaces the
// chassis's extras, levels its first children, blurExtras the blur's.
const char* const kChassisExtras = "{\"lod\": [10, 40.5], \"material\": {\"glossy\": \"sphere-environment\"}}";
// These two entries become nodes 1 and 2. A replacement must also hold exactly two nodes, because
// the child and root lists in CarScene refer to the nodes after them by fixed index.
const char* const kLevels = "{\"name\": \"chassis_hi\", \"mesh\": 0}, {\"name\": \"chassis_lo\", \"mesh\": 1}";

// Builds the glTF text by joining strings: the accessors go into the buffer first, their indices
// go into the mesh attributes, and the buffer's JSON closes the document. The arguments are
// inserted as raw JSON, unchecked, which lets the refusal tests pass values of the wrong type.
std::string CarScene(const std::string& chassisExtras = kChassisExtras, const std::string& levels = kLevels,
                     const std::string& shadowExtras = "{\"unjoined\": true}", const std::string& blurExtras = "{}") {
    WorldBuildTest::GltfBuffer buffer;
    const int triangle = buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
    const int colours = buffer.Floats(std::vector<float>(kColours, kColours + 12), 4);
    const std::vector<float> fan = ShadowFan();
    const int shadow = buffer.Floats(fan, 3);
    std::vector<float> up;
    // One normal for each stored vertex, all pointing up. As the normals are equal, copies of a
    // position differ in nothing, and the unmarked shadow can be joined down to 12 vertices.
    for (size_t v = 0; v < fan.size() / 3; ++v) up.insert(up.end(), {0.0f, 1.0f, 0.0f});
    const int normals = buffer.Floats(up, 3);
    // The material index refers to the list at the end of the text: 0 is "paint", 1 is "glossy"
    // and 2 is "blur".
    const auto mesh = [](const std::string& attributes, int material = 0) {
        return "{\"primitives\": [{\"attributes\": {" + attributes + "}, \"material\": " + std::to_string(material) + "}]}";
    };
    const std::string position = "\"POSITION\": " + std::to_string(triangle);
    const std::string fanAttributes = "\"POSITION\": " + std::to_string(shadow) + ", \"NORMAL\": " + std::to_string(normals);
    // Nodes are referred to by position: 0 is the chassis, 1 and 2 its levels, 3 the wheel, 4 the
    // dummy, 5 the blur, 6 "painted", 7 "shadow" and 8 "shadow_joined". Only 0, 6, 7 and 8 are
    // roots. Inserting a node means renumbering the root list and both child lists; the mesh
    // numbers depend on the order of the mesh list in the same way.
    return "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": [0, 6, 7, 8]}],\n"
           "\"nodes\": [{\"name\": \"chassis@Car\", \"extras\": " + chassisExtras + ", \"children\": [1, 2, 3, 4]},\n" +
           levels + ",\n"
           "{\"name\": \"FWheel@Car\", \"mesh\": 0, \"translation\": [-0.8, 0.35, 1.3], \"children\": [5]},\n"
           "{\"name\": \"DUMMY_EXHAUST0@Car\", \"translation\": [0.3, 0.2, -2.1]},\n"
           "{\"name\": \"FWheelBlur@Car\", \"mesh\": 5, \"translation\": [0, 0, 0.5], \"extras\": " + blurExtras + "},\n"
           "{\"name\": \"painted\", \"mesh\": 2},\n"
           "{\"name\": \"shadow\", \"mesh\": 3, \"extras\": " + shadowExtras + "},\n"
           "{\"name\": \"shadow_joined\", \"mesh\": 4}],\n"
           "\"meshes\": [" + mesh(position) + ", " + mesh(position, 1) + ", " +
           mesh(position + ", \"COLOR_0\": " + std::to_string(colours)) + ", " + mesh(fanAttributes) + ", " + mesh(fanAttributes) +
           ", " + mesh(position, 2) + "],\n"
           "\"materials\": [{\"name\": \"paint\"}, {\"name\": \"glossy\"}, {\"name\": \"blur\", \"alphaMode\": \"BLEND\"}],\n" +
           buffer.Json() + "}\n";
}

// The options shared by the imports and builds that keep the hierarchy. The default light is
// switched off, so the node and root counts expected below cover the car scene's own nodes.
WorldBuild::ImportOptions Hierarchy() {
    WorldBuild::ImportOptions options;
    options.hierarchy = true;
    options.defaultLight = false;
    return options;
}

// Returns the first node of that name, or null if there is none, which some tests expect. The
// pointer refers into the scene's own list and lasts only while that list is unchanged.
const WorldBuild::NodeDesc* FindNode(const WorldBuild::SceneDesc& scene, const std::string& name) {
    for (const WorldBuild::NodeDesc& n : scene.nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// Gives the node's first mesh. The node must exist, as the result of the search is used directly;
// a node without meshes makes at() throw.
const WorldBuild::MeshDesc& NodeMesh(const WorldBuild::SceneDesc& scene, const std::string& node) {
    return scene.meshes[static_cast<size_t>(FindNode(scene, node)->meshes.at(0))];
}

// Positions are compared exactly, without a tolerance, so only copies with equal floats count as
// one. The list must hold whole triples.
size_t DistinctPositions(const WorldBuild::MeshDesc& m) {
    std::set<std::tuple<float, float, float>> positions;
    for (size_t v = 0; v < m.positions.size(); v += 3) positions.emplace(m.positions[v], m.positions[v + 1], m.positions[v + 2]);
    return positions.size();
}

// Imports the default car scene with the options a test chooses and keeps the result for its
// checks. The folder is a member, so the files stay in place for the length of the test.
class WorldBuildCarScene : public ::testing::Test {
protected:
    void Import(const WorldBuild::ImportOptions& options) {
        m_dir.WriteFile("car.gltf", CarScene());
        std::string error;
        ASSERT_TRUE(WorldBuild::ImportScene(m_dir.Join("car.gltf"), m_scene, error, options)) << error;
    }
    TestSupport::TempDir m_dir;
    WorldBuild::SceneDesc m_scene;
};

}  // namespace

TEST_F(WorldBuildCarScene, KeepsEveryNodeRelativeToItsParent) {
    Import(Hierarchy());
    // A null parent stands for a root, which the importer marks with parent -1. The positions are
    // relative: the blur is expected at 0.5 from its wheel, not at its place in the scene.
    const struct {
        const char* name;
        WorldBuild::NodeDesc::Kind kind;
        const char* parent;
        float at[3];
    } cases[] = {
        {"chassis@Car", WorldBuild::NodeDesc::LOD_GROUP, nullptr, {0, 0, 0}},
        {"FWheel@Car", WorldBuild::NodeDesc::MODEL, "chassis@Car", {-0.8f, 0.35f, 1.3f}},
        {"FWheelBlur@Car", WorldBuild::NodeDesc::MODEL, "FWheel@Car", {0, 0, 0.5f}},
        {"DUMMY_EXHAUST0@Car", WorldBuild::NodeDesc::NULL_OBJECT, "chassis@Car", {0.3f, 0.2f, -2.1f}},
        {"painted", WorldBuild::NodeDesc::MODEL, nullptr, {0, 0, 0}},
        {"shadow", WorldBuild::NodeDesc::MODEL, nullptr, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldBuild::NodeDesc* n = FindNode(m_scene, c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->kind, c.kind);
        if (c.parent) {
            // The index must be checked before it is cast to size_t, since -1 would turn into a
            // huge index.
            ASSERT_GE(n->parent, 0);
            EXPECT_EQ(m_scene.nodes[static_cast<size_t>(n->parent)].name, c.parent);
        } else {
            EXPECT_EQ(n->parent, -1);
        }
        // Elements 12 to 14 of the matrix hold the translation.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(n->matrix[12 + i], c.at[i]);
    }
    // The levels are the group's meshes, not nodes of their own; the importer's root is
    // not kept.
    EXPECT_EQ(FindNode(m_scene, "chassis_hi"), nullptr);
    // Nine nodes are written in the file and the two levels are absorbed by the group, which
    // leaves seven.
    EXPECT_EQ(m_scene.nodes.size(), 7u);
    const WorldBuild::NodeDesc& chassis = *FindNode(m_scene, "chassis@Car");
    EXPECT_EQ(chassis.meshes.size(), 2u);
    // The ends are running totals into the group's mesh list: with one mesh in each level, level 0
    // ends at 1 and level 1 at 2. Two meshes in the first level would make it 2 and 3.
    EXPECT_EQ(chassis.levelEnds, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(chassis.distances, (std::vector<float>{10.0f, 40.5f}));
    // One group, two kinds of material: those it names take theirs, the others stay plain.
    const auto kind = [&](size_t level) {
        // Goes from the level to its mesh, from the mesh to its material and from there to the
        // kind. It works as a direct index because each level here has one mesh.
        return m_scene.materials[static_cast<size_t>(m_scene.meshes[static_cast<size_t>(chassis.meshes[level])].material)].kind;
    };
    EXPECT_EQ(kind(0), WorldBuild::MaterialDesc::PLAIN);
    EXPECT_EQ(kind(1), WorldBuild::MaterialDesc::SPHERE_ENVIRONMENT);
}

TEST_F(WorldBuildCarScene, FlattenedBuildsAreAsBefore) {
    Import(WorldBuild::ImportOptions());
    // Only nodes with meshes, each placed by its whole chain; no groups, no dummies.
    for (const WorldBuild::NodeDesc& n : m_scene.nodes) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.kind, WorldBuild::NodeDesc::MODEL);
        EXPECT_EQ(n.parent, -1);
        EXPECT_FALSE(n.meshes.empty());
    }
    EXPECT_EQ(FindNode(m_scene, "DUMMY_EXHAUST0@Car"), nullptr);
    // Without the hierarchy option the "lod" extra forms no group, so the level appears as a node
    // of its own.
    ASSERT_NE(FindNode(m_scene, "chassis_hi"), nullptr);
    // The wheel's 1.3 plus the blur's 0.5: the whole chain is folded into one matrix. With the
    // hierarchy kept, the same element is 0.5.
    EXPECT_FLOAT_EQ(FindNode(m_scene, "FWheelBlur@Car")->matrix[14], 1.8f);
}

TEST_F(WorldBuildCarScene, VertexColoursAndUnjoinedVerticesAreKept) {
    Import(Hierarchy());
    const WorldBuild::MeshDesc& painted = NodeMesh(m_scene, "painted");
    // The imported colours are still the floats of the file, so they are compared exactly; the
    // archive test further down allows a tolerance.
    EXPECT_EQ(painted.colours, std::vector<float>(kColours, kColours + 12));
    EXPECT_TRUE(NodeMesh(m_scene, "FWheel@Car").colours.empty());
    // Marked: every stored vertex in its order; not marked: joined to the distinct ones.
    const WorldBuild::MeshDesc& shadow = NodeMesh(m_scene, "shadow");
    EXPECT_EQ(shadow.VertexCount(), 30u);
    EXPECT_EQ(DistinctPositions(shadow), 12u);
    // Equal counts would not reveal a changed order, so the whole list is compared with the one
    // the scene was written from.
    EXPECT_EQ(shadow.positions, ShadowFan());
    // The same fan without the mark: its 30 stored vertices share 12 positions and become 12.
    EXPECT_EQ(NodeMesh(m_scene, "shadow_joined").VertexCount(), 12u);
}

TEST(WorldBuildHierarchy, ExtrasThatCannotBeHonouredAreRefusedByNode) {
    TestSupport::TempDir dir;
    const std::string twoLevels = "{\"name\": \"chassis_hi\", \"mesh\": 0}, {\"name\": \"chassis_lo\", \"mesh\": 1}";
    // Each row breaks one rule and expects a fragment of the message. The chassis has four
    // children, so five distances are too many. Three distances make its third child, the wheel, a
    // level, which is refused because the blur hangs below it. The last two rows ask for an
    // unknown kind of material and for a material that the group's meshes do not use.
    const struct {
        std::string chassis, levels, shadow;
        const char* reason;
    } cases[] = {
        {"{\"lod\": 10}", twoLevels, "{}", "node \"chassis@Car\": its extra \"lod\" is not a list of distances"},
        {"{\"lod\": []}", twoLevels, "{}", "lists no distance"},
        {"{\"lod\": [40, 10]}", twoLevels, "{}", "positive distances in ascending order"},
        {"{\"lod\": [0, 10]}", twoLevels, "{}", "positive distances in ascending order"},
        {"{\"lod\": [10, \"far\"]}", twoLevels, "{}", "positive distances in ascending order"},
        {"{\"lod\": [1, 2, 3, 4, 5]}", twoLevels, "{}", "lists 5 distances for 4 child nodes"},
        {"{\"lod\": [10, 40, 80]}", twoLevels, "{}", "its level \"FWheel@Car\" must carry meshes and no child nodes"},
        {"{\"lod\": [10, 40]}", "{\"name\": \"chassis_hi\", \"mesh\": 0}, {\"name\": \"chassis_lo\"}", "{}",
         "its level \"chassis_lo\" must carry meshes"},
        {"{\"lod\": [10, 40]}", twoLevels, "{\"unjoined\": \"yes\"}", "node \"shadow\": its extra \"unjoined\" is not true or false"},
        {"{\"lod\": [10, 40]}", twoLevels, "{\"drawnInPlace\": 1}", "node \"shadow\": its extra \"drawnInPlace\" is not true or false"},
        {"{\"lod\": [10, 40], \"material\": {\"glossy\": \"shiny\"}}", twoLevels, "{}",
         "node \"chassis@Car\": its extra \"material\" asks of material \"glossy\" neither"},
        {"{\"lod\": [10, 40], \"material\": {\"chrome\": \"sphere-environment\"}}", twoLevels, "{}",
         "names \"chrome\", a material none of its meshes uses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chassis + " " + c.shadow);
        dir.WriteFile("car.gltf", CarScene(c.chassis, c.levels, c.shadow));
        WorldBuild::SceneDesc scene;
        std::string error;
        EXPECT_FALSE(WorldBuild::ImportScene(dir.Join("car.gltf"), scene, error, Hierarchy()));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The archive written from the car scene, loaded in place as the car graphics load it.
class WorldBuildCarArchive : public ::testing::Test {
protected:
    // Writes the scene, builds the three archive files, copies them into the memory file system
    // under the "host:" name and loads them from there. The world is held by m_memory, so it can
    // be used until TearDown releases that memory.
    void SetUp() override {
        // Done ahead of the load. The test that compares two builds only writes archives and does
        // without this call.
        WorldBuild::RegisterWorldBuildClasses();
        m_dir.WriteFile("car.gltf", CarScene(kChassisExtras, kLevels, "{\"unjoined\": true}", m_blurExtras));
        WorldBuild::WorldCounts counts;
        std::string error;
        ASSERT_TRUE(WorldBuild::BuildWorld(m_dir.Join("car.gltf"), m_dir.Join("car.bin"), counts, error, Hierarchy())) << error;
        // The heap watch starts after the build and before the archive memory is created, so it
        // covers the loading and not the builder's own allocations. TearDown closes them in the
        // reverse order.
        m_heaps.emplace();
        m_memory.emplace();
        // The archive is opened by its .bin name, but all three files the builder wrote are made
        // available under the same stem.
        for (const char* ext : {".bin", ".ptr", ".res"}) m_fs.Put(std::string("host:car") + ext, m_dir.ReadFile(std::string("car") + ext));
        CWIIArchive archive("host:car.bin");
        ASSERT_EQ(archive.StartLoad("host:car.bin", *m_memory), ARCHIVE_OK);
        archive.GetDeserializedData(m_world);
        // Corruption is asked about before the load is ended, and the reason is printed if there
        // is one.
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override {
        // If SetUp stopped before the archive memory was created, there is nothing to release or
        // compare.
        if (!m_memory) return;
        // The order matters: the objects are released first, then the image still lying in memory
        // is compared with the files, then the memory itself is dropped. Only after that can the
        // heaps be expected to balance.
        m_memory->ReleaseMemory();
        // Without a loaded world there are no objects whose release could be counted, but the
        // memory and heap checks below still run.
        if (m_world) {
            EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(m_dir.ReadFile("car.bin"), m_dir.ReadFile("car.ptr"),
                                                             m_memory->begin(), 1));
        }
        m_memory.reset();
        EXPECT_TRUE(m_heaps->Balanced());
    }

    // Searches the direct children only and returns the first match or null. A node further down
    // has to be reached step by step, as the blur is through its wheel.
    static CObject3d* Child(const CObject3d& parent, const char* name) {
        for (unsigned int i = 0; i < parent.GetChildren().size(); ++i)
            if (parent.GetChildren()[i]->GetId().IsEqual(name)) return parent.GetChildren()[i];
        return nullptr;
    }

    // Read by SetUp when it writes the scene, so a derived fixture must change it before calling
    // this SetUp.
    std::string m_blurExtras = "{}";
    TestSupport::TempDir m_dir;
    TestSupport::MemoryFileSystem m_fs;
    std::optional<EngineTest::HeapWatch> m_heaps;
    std::optional<CWIIArchiveMemory> m_memory;
    CWorld* m_world = nullptr;
};

TEST_F(WorldBuildCarArchive, HoldsTheHierarchyUnderItsRoots) {
    const CObjects3dManager& roots = *m_world->GetObjects3dManager();
    // The roots are the chassis, "painted", "shadow" and "shadow_joined", in the order of the
    // scene. The vertex test below picks them by these positions.
    ASSERT_EQ(roots.GetSize(), 4u);
    CObject3d* chassis = roots.GetAt(0);
    ASSERT_TRUE(chassis->GetId().IsEqual("chassis@Car"));
    // The class is confirmed before the static_cast, which checks nothing itself.
    ASSERT_EQ(chassis->GetClassId(), CLODModel3d::kClassId);
    const CLODModel3d& lod = *static_cast<CLODModel3d*>(chassis);
    ASSERT_EQ(lod.GetNumLevels(), 2u);
    EXPECT_EQ(lod.GetLevelEnds()[0], 1u);
    EXPECT_EQ(lod.GetLevelEnds()[1], 2u);
    // The archive holds the squares of the scene's distances: 10 becomes 100 and 40.5 becomes
    // 1640.25.
    EXPECT_FLOAT_EQ(lod.GetLevelLimits()[0], 100.0f);
    EXPECT_FLOAT_EQ(lod.GetLevelLimits()[1], 40.5f * 40.5f);
    // The plain material becomes the generic lighting class, while "glossy", named in the
    // chassis's extras, becomes the sphere environment class.
    EXPECT_EQ((*lod.GetMeshArray())[0]->GetMaterial()->GetClassId(), CWIIGenericLightingMaterial::kClassId);
    EXPECT_EQ((*lod.GetMeshArray())[1]->GetMaterial()->GetClassId(), CWIISphereEnvMaterial::kClassId);

    CObject3d* wheel = Child(*chassis, "FWheel@Car");
    CObject3d* dummy = Child(*chassis, "DUMMY_EXHAUST0@Car");
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(wheel->GetClassId(), CModel3d::kClassId);
    EXPECT_EQ(dummy->GetClassId(), CNullObject::kClassId);
    CObject3d* blur = Child(*wheel, "FWheelBlur@Car");
    ASSERT_NE(blur, nullptr);
    // Placed through its parents: the wheel's translation plus its own.
    const GMatrix& placed = blur->GetWorldMatrix();
    EXPECT_FLOAT_EQ(placed.m[12], -0.8f);
    EXPECT_FLOAT_EQ(placed.m[13], 0.35f);
    EXPECT_FLOAT_EQ(placed.m[14], 1.8f);
    // A translucent child stays out of the opaque list, which holds the roots alone, but
    // is in the alpha list: the cars' alpha pass draws it for its root.
    EXPECT_NE(blur->GetFlags() & eObject3dAlpha, 0u);
    const CObjects3dManager& alpha = *m_world->GetAlphaObjects3dManager();
    ASSERT_EQ(alpha.GetSize(), 1u);
    EXPECT_EQ(alpha.GetAt(0), blur);
}

// The blur marked "drawnInPlace": translucent still, but drawn in its hierarchy's walk with
// the opaque nodes (the car pass, which blends): not alpha-flagged and in no alpha list.
class WorldBuildCarArchiveInPlace : public WorldBuildCarArchive {
protected:
    // The extras have to be set first, because the base SetUp writes and builds the scene from
    // them.
    void SetUp() override {
        m_blurExtras = "{\"drawnInPlace\": true}";
        WorldBuildCarArchive::SetUp();
    }
};

TEST_F(WorldBuildCarArchiveInPlace, ATranslucentNodeDrawnInPlaceStaysOutOfTheAlphaList) {
    CObject3d* chassis = m_world->GetObjects3dManager()->GetAt(0);
    CObject3d* wheel = Child(*chassis, "FWheel@Car");
    ASSERT_NE(wheel, nullptr);
    CObject3d* blur = Child(*wheel, "FWheelBlur@Car");
    ASSERT_NE(blur, nullptr);
    // The blur's material is the same blended one as in the test above, so the mark on the node is
    // what makes the difference. Both the flag and the list are checked.
    EXPECT_EQ(blur->GetFlags() & eObject3dAlpha, 0u);
    EXPECT_EQ(m_world->GetAlphaObjects3dManager()->GetSize(), 0u);
}

TEST_F(WorldBuildCarArchive, MeshesCarryTheirColoursAndStoredVertices) {
    const CObjects3dManager& roots = *m_world->GetObjects3dManager();
    // Gives the vertex buffer of the first mesh of a root. The root must be a plain model, as the
    // cast is unchecked: 1 to 3 are, while 0 is the level-of-detail group.
    const auto vertices = [&](unsigned int root) {
        const CModel3d& model = *static_cast<CModel3d*>(roots.GetAt(root));
        return (*model.GetMeshArray())[0]->GetVertexBuffer(0);
    };
    IVertexBuffer* painted = vertices(1);
    ASSERT_TRUE(painted->HasC());
    // The data is locked for reading before the colours are fetched and unlocked after the last
    // one.
    painted->LockData(LOCKMODE_READONLY);
    for (unsigned int v = 0; v < 3; ++v) {
        // Starts at -1, outside the range of a colour, so a component that GetC left unwritten
        // would fail the comparison.
        float c[4] = {-1, -1, -1, -1};
        painted->GetC(v, c[0], c[1], c[2], c[3]);
        // The tolerance is one step of an 8-bit channel. An alpha of 0.5 would be 127.5 on that
        // scale, between two steps, so an exact comparison could not be asked of such a channel.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], kColours[v * 4 + k], 1.0f / 255.0f) << "vertex " << v << " component " << k;
    }
    painted->UnlockData();
    EXPECT_FALSE(vertices(2)->HasC());
    EXPECT_EQ(vertices(2)->GetNumElements(), 30u);
    EXPECT_EQ(vertices(3)->GetNumElements(), 12u);
}

// Two builds in one process write the same bytes: the image depends on the scene only.
TEST(WorldBuildHierarchy, TwoBuildsWriteTheSameBytes) {
    TestSupport::TempDir dir;
    dir.WriteFile("car.gltf", CarScene());
    WorldBuild::WorldCounts counts;
    std::string error;
    // Both builds read the same scene file and differ only in the output name, so a difference in
    // the bytes would come from state kept between builds or from values such as addresses.
    for (const char* name : {"one.bin", "two.bin"})
        ASSERT_TRUE(WorldBuild::BuildWorld(dir.Join("car.gltf"), dir.Join(name), counts, error, Hierarchy())) << error;
    for (const char* ext : {".bin", ".ptr", ".res"}) {
        const std::string first = dir.ReadFile(std::string("one") + ext);
        // Two empty files would compare equal, so the first must have content.
        ASSERT_FALSE(first.empty());
        // The comparison is made inside EXPECT_TRUE, so a failure names the extension instead of
        // printing both binary files.
        EXPECT_TRUE(first == dir.ReadFile(std::string("two") + ext)) << ext << " differs";
    }
}
