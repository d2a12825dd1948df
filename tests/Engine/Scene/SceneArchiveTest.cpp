// Scene nodes in archive images written by the archive writer and loaded in place, and
// the creation of nodes by class id.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/SceneTestSupport.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace SceneTest;
using NOX::CBoundingSphere;
using NOX::CNullObject;
using NOX::CObject3d;
using NOX::CObjects3dManager;
using NOX::GMatrix;
using NOX::GVector3;

namespace {

u64 LoadWord(const std::string& file, size_t at) {
    u64 v;
    std::memcpy(&v, file.data() + at, sizeof v);
    return v;
}

void StoreWord(std::string& file, size_t at, u64 v) { std::memcpy(&file[at], &v, sizeof v); }

// Offset in the ".bin" file of root slot i's target.
constexpr size_t kHeader = 32;
u64 RootOffset(const std::string& bin, unsigned int i) { return LoadWord(bin, kHeader + 8 * i); }

// Points the parent link of the node stored at image offset node (found as the pointer
// word holding oldParent inside its record) to newParent.
bool Reparent(std::string& bin, u64 node, u64 oldParent, u64 newParent) {
    for (size_t at = 0; at < sizeof(CNullObject); at += 8) {
        if (LoadWord(bin, kHeader + node + at) == oldParent) {
            StoreWord(bin, kHeader + node + at, newParent);
            return true;
        }
    }
    return false;
}

class SceneArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { NOX::RegisterSceneNodeClasses(); }

    // Writes the roots under name; ARCHIVE_OK or the writer's failure.
    template <class... Roots>
    int Write(const char* name, Roots*... roots) {
        NOX::GArchive writer("writer");
        writer.StartWrite();
        (writer.AddRoot(roots), ...);
        int result = writer.EndWrite();
        return result == NOX::ARCHIVE_OK ? writer.SaveFiles(name) : result;
    }

    TestSupport::MemoryFileSystem m_fs;
};

TEST_F(SceneArchiveTest, ANodeWithTwoChildrenOneSharedLoadsInPlaceWithItsNamesAndFreshNumbers) {
    CObject3d* parent = NOX_NEW CNullObject;
    CObject3d* first = NOX_NEW CNullObject;
    CObject3d* second = NOX_NEW CNullObject;
    parent->SetName("parent");
    first->SetName("first");
    second->SetName("second");
    parent->SetLocalMatrix(RotationY(30) * Translation(5, 0, 0));
    second->SetLocalMatrix(Translation(0, 2, 0));
    second->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    second->SetLocalBoundingSphere(CBoundingSphere(GVector3(1, 2, 3), 4));
    ASSERT_TRUE(parent->AddChild(first));
    ASSERT_TRUE(parent->AddChild(second));
    const GMatrix secondWorld = second->GetWorldMatrix();
    CObjects3dManager* list = NOX_NEW CObjects3dManager;
    list->Add(parent);
    list->Add(second);  // the second child is reached from its parent and from the list
    NOX::Release(first);
    NOX::Release(second);
    // The tool keeps its parent: its reference stays out of the image.
    ASSERT_EQ(Write("host:scene", list, list->GetAt(1)), NOX::ARCHIVE_OK);
    NOX::NOX_SAFE_DELETE(list);
    NOX::Release(parent);
    const std::string bin = m_fs.Get("host:scene.bin"), ptr = m_fs.Get("host:scene.ptr");

    const u32 before = NOX::CObject3dId::GetLastUniqueId();
    EngineTest::HeapWatch heaps;
    {
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        ASSERT_EQ(archive.StartLoad("host:scene", memory), NOX::ARCHIVE_OK);
        CObjects3dManager* loaded = nullptr;
        CObject3d* shared = nullptr;
        archive.GetDeserializedData(loaded);
        archive.GetDeserializedData(shared);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetSize(), 2u);
        CObject3d* p = loaded->GetAt(0);
        ASSERT_NE(dynamic_cast<CNullObject*>(p), nullptr);
        ASSERT_EQ(p->GetChildren().size(), 2u);
        CObject3d* a = p->GetChildren()[0];
        CObject3d* b = p->GetChildren()[1];
        EXPECT_EQ(b, shared);
        EXPECT_EQ(loaded->GetAt(1), b);
        // References: the list's and the parent's, and the load memory's on the root.
        EXPECT_EQ(p->GetRefCount(), 1);
        EXPECT_EQ(a->GetRefCount(), 1);
        EXPECT_EQ(b->GetRefCount(), 1 + 2);
        EXPECT_EQ(a->GetParent(), p);
        EXPECT_EQ(b->GetParent(), p);
        EXPECT_EQ(p->GetParent(), nullptr);

        // Names: the hashes of the original texts; the text itself is the shared empty one.
        EXPECT_TRUE(p->GetId().IsEqual("parent"));
        EXPECT_TRUE(a->GetId().IsEqual("first"));
        EXPECT_TRUE(b->GetId().IsEqual("second"));
        EXPECT_FALSE(b->GetId().IsEqual("first"));
        for (CObject3d* n : {p, a, b}) {
            EXPECT_TRUE(n->GetId().HasSharedName());
            EXPECT_STREQ(n->DebugGetName().c_str(), "");
        }
        // Fresh unique numbers, drawn while loading.
        std::set<u32> numbers;
        for (CObject3d* n : {p, a, b}) {
            EXPECT_GT(n->GetId().GetUniqueId(), before);
            EXPECT_LE(n->GetId().GetUniqueId(), before + 3);
            numbers.insert(n->GetId().GetUniqueId());
        }
        EXPECT_EQ(numbers.size(), 3u);

        // Placement, flags and sphere as written.
        EXPECT_TRUE(MatrixNear(b->GetWorldMatrix(), secondWorld, 0.0f));
        EXPECT_EQ(b->GetFlags(), static_cast<u32>(NOX::eObject3dAlpha));
        EXPECT_EQ(b->GetLocalBoundingSphere().GetRadius(), 4.0f);
        p->SetLocalMatrix(Identity());
        EXPECT_FALSE(b->IsWorldMatrixValid());
        EXPECT_TRUE(MatrixNear(b->GetWorldMatrix(), Translation(0, 2, 0), 0.0f));

        // Naming a loaded node names it alone.
        b->SetName("renamed");
        EXPECT_STREQ(b->DebugGetName().c_str(), "renamed");
        EXPECT_STREQ(a->DebugGetName().c_str(), "");
        EXPECT_TRUE(a->GetId().IsEqual("first"));

        // The loaded hierarchy grows like a live one (its child list leaves the image).
        CObject3d* extra = NOX_NEW CNullObject;
        EXPECT_TRUE(p->AddChild(extra));
        EXPECT_FALSE(b->AddChild(p));
        EXPECT_EQ(p->GetChildren().size(), 3u);
        EXPECT_EQ(extra->GetRefCount(), 2);

        // The image goes: every node once, the grown child list and the new name with them.
        memory.ReleaseMemory();
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(bin, ptr, memory.begin(), 2));
        EXPECT_EQ(extra->GetParent(), nullptr);
        EXPECT_EQ(extra->GetRefCount(), 1);
        NOX::Release(extra);
    }
    EXPECT_TRUE(heaps.Balanced());
}

TEST_F(SceneArchiveTest, ImagesWhoseParentAndChildLinksDisagreeOrLoopAreRefused) {
    // root -> mid -> leaf, and a spare root.
    CObject3d* root = NOX_NEW CNullObject;
    CObject3d* mid = NOX_NEW CNullObject;
    CObject3d* leaf = NOX_NEW CNullObject;
    CObject3d* spare = NOX_NEW CNullObject;
    root->AddChild(mid);
    mid->AddChild(leaf);
    ASSERT_EQ(Write("host:tree", root, mid, leaf, spare), NOX::ARCHIVE_OK);
    for (CObject3d* n : {leaf, mid, root, spare}) NOX::Release(n);
    const std::string bin = m_fs.Get("host:tree.bin");
    const u64 rootAt = RootOffset(bin, 0), midAt = RootOffset(bin, 1), leafAt = RootOffset(bin, 2),
              spareAt = RootOffset(bin, 3);

    const struct {
        const char* what;
        u64 node, newParent;
    } rows[] = {
        {"a child naming another parent", leafAt, spareAt},
        {"a parent chain looping back (mid's parent is its own child)", midAt, leafAt},
        {"a node its own parent", leafAt, leafAt},
    };
    for (const auto& row : rows) {
        std::string edited = bin;
        const u64 oldParent = row.node == leafAt ? midAt : rootAt;
        ASSERT_TRUE(Reparent(edited, row.node, oldParent, row.newParent)) << row.what;
        m_fs.Put("host:tree.bin", edited);
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        ASSERT_EQ(archive.StartLoad("host:tree", memory), NOX::ARCHIVE_OK) << row.what;
        CObject3d* loaded = nullptr;
        archive.GetDeserializedData(loaded);
        EXPECT_TRUE(archive.IsCorrupt()) << row.what;
        EXPECT_EQ(loaded, nullptr) << row.what;
        if (archive.IsCorrupt()) {
            EXPECT_NE(std::strstr(archive.GetCorruptionReason(), "scene nodes"), nullptr) << row.what;
        }
        archive.EndLoad();
    }

    // The image as written loads.
    m_fs.Put("host:tree.bin", bin);
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:tree", memory), NOX::ARCHIVE_OK);
    CObject3d* loaded = nullptr;
    archive.GetDeserializedData(loaded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetChildren()[0]->GetChildren()[0]->GetParent(), loaded->GetChildren()[0]);
    archive.EndLoad();
}

TEST_F(SceneArchiveTest, NodesAreCreatedByRegisteredClassIdOnly) {
    const u32 before = NOX::CObject3dId::GetLastUniqueId();
    CObject3d* node = CObjects3dManager::Create(CNullObject::kClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<CNullObject*>(node), nullptr);
    EXPECT_EQ(node->GetClassId(), 0x1C27D012u);
    EXPECT_EQ(node->GetRefCount(), 1);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetId().GetUniqueId(), before + 1);
    NOX::Release(node);

    EXPECT_EQ(CObjects3dManager::Create(0xFFFFFFFFu), nullptr);  // the base is never created by id
    EXPECT_EQ(CObjects3dManager::Create(0x882313A2u), nullptr);  // a kind nobody registered here
    EXPECT_EQ(CObjects3dManager::Create(0x1C27D011u), nullptr);  // a neighbour of a registered id

    CNullObject* typed = CObjects3dManager::Create<CNullObject>(CNullObject::kClassId);
    ASSERT_NE(typed, nullptr);
    NOX::Release(typed);
    // A kind that is not the one asked for: nothing is handed out.
    EXPECT_EQ(CObjects3dManager::Create<RecordingNode>(CNullObject::kClassId), nullptr);
}

TEST_F(SceneArchiveTest, NodeListsHoldOneReferencePerListingAndCopiesTakeTheirOwn) {
    CObject3d* a = NOX_NEW CNullObject;
    CObject3d* b = NOX_NEW CNullObject;
    {
        CObjects3dManager list;
        list.Add(a);
        list.Add(b);
        EXPECT_EQ(a->GetRefCount(), 2);
        CObjects3dManager copy(list);
        EXPECT_EQ(copy.GetSize(), 2u);
        EXPECT_EQ(a->GetRefCount(), 3);
        CObjects3dManager assigned;
        assigned.Add(b);
        assigned = list;
        EXPECT_EQ(assigned.GetAt(0), a);
        EXPECT_EQ(a->GetRefCount(), 4);
        EXPECT_EQ(b->GetRefCount(), 4);
        assigned = assigned;
        EXPECT_EQ(b->GetRefCount(), 4);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    NOX::Release(a);
    NOX::Release(b);
}

}  // namespace

namespace {

// Images are memory images of this host: a node record is the class's own layout.
TEST(SceneNodeRecord, TheNodeRecordHasTheHostLayoutTheNotesGive) {
    EXPECT_EQ(sizeof(NOX::CObject3d), 224u);
    EXPECT_EQ(sizeof(CNullObject), 224u);
    EXPECT_EQ(sizeof(NOX::CObject3dId), 24u);
    EXPECT_EQ(sizeof(CBoundingSphere), 16u);
    EXPECT_EQ(sizeof(NOX::CAABoundingBox), 24u);
    EXPECT_EQ(sizeof(CObjects3dManager), 24u);
}

}  // namespace
