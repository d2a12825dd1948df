// Worlds in world archives: a generic world with models, meshes, a material and plain
// nodes written by the archive writer and loaded in place, and a live world taking the
// loaded world's resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/World/WorldImage.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

// Returns the addresses in list order and keeps an empty slot as null. Comparing two results
// therefore checks length, order and object identity together, so an equal copy of an object would
// not match.
template <class Manager>
std::vector<const void*> Elements(const Manager& list) {
    std::vector<const void*> out;
    for (unsigned int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i));
    return out;
}

// Reports an empty slot as -1, which keeps the positions in step with the list and sets the slot
// apart from a live object's count.
template <class Manager>
std::vector<int> Counts(const Manager& list) {
    std::vector<int> out;
    for (unsigned int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i) ? list.GetAt(i)->GetRefCount() : -1);
    return out;
}

// Each test starts from a world that has been through the archive: SetUp writes it into the
// in-memory file system, then loads it back into m_memory. m_loaded and all that its lists hold
// live in that image, so they are usable only until m_memory is released.
class WorldArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before WriteWorld and Load, which create, write and read back objects
        // of these classes.
        MeshTest::RegisterClasses();
        RegisterSceneNodeClasses();
        CWIIArchive::Registerer archive;
        CModel3d::Register();
        RegisterWorldClasses();
        WriteWorld();
        Load();
    }
    void TearDown() override {
        // Live holders of loaded objects go before the image does.
        for (CWorld*& world : m_live) Release(world);
        m_memory.ReleaseMemory();
    }

    // A world of two models sharing a material, a locator, an empty slot, an alpha node,
    // and the models' meshes and material in its lists; flag word 3, named "track".
    void WriteWorld() {
        CGenericWorld* world = static_cast<CGenericWorld*>(CGenericWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        CCamera* camera = CCamera::Create();
        world->SetCurrentCamera(camera);
        Release(camera);
        world->SetFlags(3);
        world->SetName(GString("track"));
        CMaterial* material = MeshTest::MakeMaterial();
        // The one material gets three lasting holders: this list and, in the loop below, the
        // meshes of the two models. The creating reference is dropped after the loop, leaving the
        // count of 1 + 2 that the release test expects.
        world->GetMaterialManager()->Add(material);
        const char* names[] = {"first", "locator", "second"};
        // Indices 0 and 2 become models with a mesh each, index 1 a plain node without one. Mesh 1
        // in the mesh list therefore belongs to node 2 in the object list, an offset the tests
        // rely on.
        for (int i = 0; i < 3; ++i) {
            CObject3d* node;
            if (i == 1) {
                node = NOX_NEW CNullObject;
            } else {
                CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
                CMesh* mesh = MeshTest::MakeMesh(eMESHPRIMITIVE_TRIANGLELIST,
                                                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
                mesh->AddMaterial(material);
                model->AddMesh(mesh);
                world->GetMeshManager()->Add(mesh);
                // The model and the world's mesh list now both hold the mesh, so giving up the
                // creating reference leaves two, the count checked after a load.
                Release(mesh);
                node = model;
            }
            node->SetName(names[i]);
            world->GetObjects3dManager()->Add(node);
            Release(node);
        }
        // The empty slot lands at index 3, after the three named nodes, and has to survive the
        // archive as a null entry.
        world->GetObjects3dManager()->Add(nullptr);
        CObject3d* glass = NOX_NEW CNullObject;
        glass->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
        world->GetAlphaObjects3dManager()->Add(glass);
        Release(glass);
        Release(material);

        CWIIArchive writer;
        writer.StartWrite();
        // The root goes in as a CWorld pointer, the same type that Load reads back into m_loaded.
        writer.AddRoot(static_cast<CWorld*>(world));
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:world.bin"), ARCHIVE_OK);
        // The source world is gone before Load runs, so what the tests see can only come from the
        // archive.
        Release(world);
    }

    // The archive object is local and ends with this method, while the loaded world stays in
    // m_memory. The corruption check follows the reading of the root, and m_loaded is tested for
    // null last.
    void Load() {
        CWIIArchive archive("host:world.bin");
        ASSERT_EQ(archive.StartLoad("host:world.bin", m_memory), ARCHIVE_OK);
        archive.GetDeserializedData(m_loaded);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
        ASSERT_NE(m_loaded, nullptr);
    }

    // A live world, released before the image.
    CWorld* Live() {
        // The creating reference stays in m_live and TearDown gives it back, so a test must not
        // release the pointer it receives.
        m_live.push_back(CWorldManager::Create(CGenericWorld::kClassId));
        m_live.back()->Initialize();
        return m_live.back();
    }

    // Offers all seven lists of the loaded world and null for the last argument, and hands back
    // the result, which the tests expect to be 1.
    int Transfer(CWorld& into) {
        return into.TransferResources(m_loaded->GetObjects3dManager(), m_loaded->GetAlphaObjects3dManager(),
                                      m_loaded->GetMeshManager(), m_loaded->GetMaterialManager(),
                                      m_loaded->GetTextureManager(), m_loaded->GetAnimationManager(),
                                      m_loaded->GetAnimatorManager(), nullptr);
    }

    // Declared before m_memory, so it is constructed earlier and destroyed later than the image
    // loaded from its files.
    TestSupport::MemoryFileSystem m_fs;
    CWIIArchiveMemory m_memory;
    // Not released on its own: the world goes when m_memory releases the image.
    CWorld* m_loaded = nullptr;
    std::vector<CWorld*> m_live;
};

}  // namespace

TEST_F(WorldArchive, ALoadedWorldKeepsItsListsFlagsAndNameAndMakesItsOwnCamera) {
    EXPECT_NE(dynamic_cast<CGenericWorld*>(m_loaded), nullptr);
    EXPECT_EQ(m_loaded->GetFlags(), 3u);
    EXPECT_TRUE(m_loaded->GetName().IsEqual("track"));
    // The writer's world had a current camera set, yet the loaded one has none; only the private
    // camera checked below exists after a load.
    EXPECT_EQ(m_loaded->GetCurrentCamera(), nullptr);
    EXPECT_EQ(m_loaded->GetPostRenderCallback(), nullptr);
    ASSERT_NE(m_loaded->GetPrivateCamera(), nullptr);
    EXPECT_EQ(m_loaded->GetPrivateCamera()->GetClassId(), CCamera::kClassId);
    EXPECT_EQ(m_loaded->GetPrivateCamera()->GetId().GetHash(), 0u);  // not named

    const CObjects3dManager& opaque = *m_loaded->GetObjects3dManager();
    ASSERT_EQ(opaque.GetSize(), 4u);
    EXPECT_TRUE(opaque.GetAt(0)->GetId().IsEqual("first"));
    EXPECT_TRUE(opaque.GetAt(1)->GetId().IsEqual("locator"));
    EXPECT_TRUE(opaque.GetAt(2)->GetId().IsEqual("second"));
    EXPECT_EQ(opaque.GetAt(3), nullptr);
    ASSERT_EQ(m_loaded->GetMeshManager()->GetSize(), 2u);
    // Comparing addresses shows that the list and the model refer to one mesh in the image, not to
    // two copies.
    EXPECT_EQ(m_loaded->GetMeshManager()->GetAt(0), opaque.GetAt(0)->GetMeshArray()->at(0));
    EXPECT_EQ(m_loaded->GetMeshManager()->GetAt(1), opaque.GetAt(2)->GetMeshArray()->at(0));
    ASSERT_EQ(m_loaded->GetMaterialManager()->GetSize(), 1u);
    EXPECT_EQ(m_loaded->GetMaterialManager()->GetAt(0), m_loaded->GetMeshManager()->GetAt(1)->GetMaterial());
    ASSERT_EQ(m_loaded->GetAlphaObjects3dManager()->GetSize(), 1u);
    EXPECT_EQ(m_loaded->GetAlphaObjects3dManager()->GetAt(0)->GetFlags() & eObject3dAlpha, eObject3dAlpha);
    EXPECT_EQ(m_loaded->GetTextureManager()->GetSize() + m_loaded->GetAnimationManager()->GetSize() +
                  m_loaded->GetAnimatorManager()->GetSize(),
              0u);
}

TEST_F(WorldArchive, AnEmptyWorldTakesTheLoadedListsWholeAndASecondTransferAddsNothing) {
    CWorld* live = Live();
    // The counts are taken before the transfer, as the baseline for the references that the live
    // world adds.
    const std::vector<int> opaqueCounts = Counts(*m_loaded->GetObjects3dManager());
    const std::vector<int> meshCounts = Counts(*m_loaded->GetMeshManager());
    const std::vector<int> materialCounts = Counts(*m_loaded->GetMaterialManager());
    EXPECT_EQ(Transfer(*live), 1);
    // The whole list is taken over, including the null at index 3, unlike the transfer into a
    // filled world, which skips it.
    EXPECT_EQ(Elements(*live->GetObjects3dManager()), Elements(*m_loaded->GetObjects3dManager()));
    EXPECT_EQ(Elements(*live->GetAlphaObjects3dManager()), Elements(*m_loaded->GetAlphaObjects3dManager()));
    EXPECT_EQ(Elements(*live->GetMeshManager()), Elements(*m_loaded->GetMeshManager()));
    EXPECT_EQ(Elements(*live->GetMaterialManager()), Elements(*m_loaded->GetMaterialManager()));
    std::vector<int> plusOne = opaqueCounts;
    // Only real objects gain a reference; the -1 of the empty slot must stay. Counts of {1, 1, 1,
    // -1}, for example, would become {2, 2, 2, -1}.
    for (int& c : plusOne) c += c < 0 ? 0 : 1;
    EXPECT_EQ(Counts(*m_loaded->GetObjects3dManager()), plusOne);
    EXPECT_EQ(Counts(*m_loaded->GetMeshManager())[0], meshCounts[0] + 1);
    EXPECT_EQ(Counts(*m_loaded->GetMaterialManager())[0], materialCounts[0] + 1);

    // Again: nothing is listed twice, no reference taken.
    EXPECT_EQ(Transfer(*live), 1);
    EXPECT_EQ(Elements(*live->GetObjects3dManager()), Elements(*m_loaded->GetObjects3dManager()));
    EXPECT_EQ(Elements(*live->GetMeshManager()), Elements(*m_loaded->GetMeshManager()));
    EXPECT_EQ(Counts(*m_loaded->GetObjects3dManager()), plusOne);
    EXPECT_EQ(Counts(*m_loaded->GetMeshManager())[1], meshCounts[1] + 1);
    // The loaded world is not changed.
    EXPECT_EQ(m_loaded->GetObjects3dManager()->GetSize(), 4u);
}

TEST_F(WorldArchive, AFilledWorldAppendsOnlyWhatItLacksInSourceOrder) {
    CWorld* live = Live();
    CObject3d* made = NOX_NEW CNullObject;
    live->GetObjects3dManager()->Add(made);
    Release(made);
    const CObject3d* own = live->GetObjects3dManager()->GetAt(0);
    CObject3d* second = m_loaded->GetObjects3dManager()->GetAt(2);
    // The live list now holds {own, second}, so one of the loaded nodes is already present when
    // the transfer starts.
    live->GetObjects3dManager()->Add(second);
    CMesh* mesh = CMeshManager::Create();
    live->GetMeshManager()->Add(mesh);
    Release(mesh);
    const CMesh* ownMesh = live->GetMeshManager()->GetAt(0);
    // Read after the Add above, so it already includes the live list's reference; the transfer
    // must not take another.
    const int secondCount = second->GetRefCount();

    EXPECT_EQ(Transfer(*live), 1);
    const CObjects3dManager& loaded = *m_loaded->GetObjects3dManager();
    // The loaded list is {first, locator, second, null}. Second is already listed and the null is
    // dropped, so first and locator are appended behind the two existing entries.
    EXPECT_EQ(Elements(*live->GetObjects3dManager()),
              (std::vector<const void*>{own, second, loaded.GetAt(0), loaded.GetAt(1)}));  // the empty slot skipped
    EXPECT_EQ(second->GetRefCount(), secondCount);
    EXPECT_EQ(Elements(*live->GetMeshManager()),
              (std::vector<const void*>{ownMesh, m_loaded->GetMeshManager()->GetAt(0), m_loaded->GetMeshManager()->GetAt(1)}));

    // Null sources change nothing.
    const std::vector<const void*> before = Elements(*live->GetObjects3dManager());
    EXPECT_EQ(live->TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Elements(*live->GetObjects3dManager()), before);
    EXPECT_EQ(live->GetMeshManager()->GetSize(), 3u);
}

// Released, a loaded world takes every object of its image with it, each once, and the
// camera it made and the external memory of its meshes' buffers.
TEST_F(WorldArchive, ReleasingTheImageDestroysEveryObjectOnce) {
    // These are copies of both saved files, kept to compare the released images with.
    const std::string bin = m_fs.Get("host:world.bin"), ptr = m_fs.Get("host:world.ptr");
    m_memory.ReleaseMemory();
    // The world went with the image, so the pointer is cleared instead of being left dangling.
    m_loaded = nullptr;
    EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(bin, ptr, m_memory.begin(), 1));

    // The watch starts after the fixture's image is released and spans one full load and release.
    // The inner scopes end the archive and then the memory before the balance is read.
    EngineTest::HeapWatch heaps;
    {
        CWIIArchiveMemory memory;
        CWorld* world = nullptr;
        {
            CWIIArchive archive("host:world.bin");
            ASSERT_EQ(archive.StartLoad("host:world.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(world);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            archive.EndLoad();
        }
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world->GetPrivateCamera(), nullptr);
        EXPECT_EQ(Counts(*world->GetMaterialManager()), std::vector<int>{1 + 2});  // the list's and the meshes'
        EXPECT_EQ(Counts(*world->GetMeshManager()), (std::vector<int>{2, 2}));      // the list's and the model's
        memory.ReleaseMemory();
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(bin, ptr, memory.begin(), 1));
    }
    EXPECT_TRUE(heaps.Balanced());
}

// The sizes catch a field that changes a record's total size, but not two equal-sized fields that
// trade places.
TEST(WorldRecord, RecordsHaveTheHostLayoutTheNoteGives) {
    EXPECT_EQ(sizeof(CWorld), 248u);
    EXPECT_EQ(sizeof(CGenericWorld), 272u);
    EXPECT_EQ(sizeof(CWorldTextureList), 24u);
    EXPECT_EQ(sizeof(CAnimationManager), 24u);
}

// The loader the game's views and car graphics share: the world of a whole archive, none
// for a missing or cut-short one; and the search for a node by name.
TEST_F(WorldArchive, LoadWorldImageHandsBackTheWorldOrNone) {
    // A separate memory leaves the fixture's image and m_loaded intact, which the failing loads
    // below need.
    CWIIArchiveMemory memory;
    CWorld* world = nullptr;
    ASSERT_EQ(LoadWorldImage("host:world.bin", memory, world), ARCHIVE_OK);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->GetName().IsEqual("track"));
    memory.ReleaseMemory();

    // The pointer starts out non-null, so finding null afterwards proves that the failed load
    // cleared it.
    world = m_loaded;
    EXPECT_EQ(LoadWorldImage("host:none.bin", memory, world), ARCHIVE_FILE_MISSING);
    EXPECT_EQ(world, nullptr);

    ASSERT_TRUE(m_fs.Has("host:world.bin"));
    // Taken by reference, so the resize cuts the stored file itself to half its length.
    std::string& image = m_fs.Get("host:world.bin");
    image.resize(image.size() / 2);
    world = m_loaded;
    // Only failure is required here; which error code a cut-short file gives is left open.
    EXPECT_NE(LoadWorldImage("host:world.bin", memory, world), ARCHIVE_OK);
    EXPECT_EQ(world, nullptr);
}

TEST_F(WorldArchive, FindWorldNodeSearchesBothListsAndHonoursTheTest) {
    EXPECT_EQ(FindWorldNode(m_loaded, "second"), m_loaded->GetObjects3dManager()->GetAt(2));
    EXPECT_EQ(FindWorldNode(m_loaded, "locator"), m_loaded->GetObjects3dManager()->GetAt(1));
    EXPECT_EQ(FindWorldNode(m_loaded, "nothing"), nullptr);
    EXPECT_EQ(FindWorldNode(nullptr, "second"), nullptr);
    // Only models: the locator is passed over.
    const auto model = [](const CObject3d& node) { return node.GetClassId() == CModel3d::kClassId; };
    // The name matches, but the test rejects the node's class, so the search must end with null
    // and not fall back on the name alone.
    EXPECT_EQ(FindWorldNode(m_loaded, "locator", model), nullptr);
    EXPECT_EQ(FindWorldNode(m_loaded, "first", model), m_loaded->GetObjects3dManager()->GetAt(0));
}
