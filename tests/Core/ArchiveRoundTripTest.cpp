// A live graph written by the archive writer and loaded back in place.
#include <gtest/gtest.h>

#include <vector>

#include "Core/CMemLocker.h"
#include "Core/GArchive.h"
#include "tests/Core/ArchiveTestTypes.h"
#include "tests/Core/RecordingAllocator.h"

using namespace ArchiveTest;

namespace {

// gtest builds a new fixture for each test, so the types are registered again before every body
// runs.
class ArchiveRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
    TestSupport::MemoryFileSystem fs;
};

TEST_F(ArchiveRoundTrip, TheLoadedGraphIsPatchedWalkedOnceAndReleasedInPlace) {
    {
        // The live graph is destroyed at the end of this scope, so nothing read after loading can
        // come from it.
        Graph graph;
        // The extension in the given name is replaced: graph.xyz yields graph.bin and graph.ptr,
        // and StartLoad below takes the name without one.
        ASSERT_EQ(WriteArchive("dvd:Data\\graph.xyz", graph.root), NOX::ARCHIVE_OK);
    }
    ASSERT_TRUE(fs.Has("dvd:Data\\graph.bin"));
    ASSERT_TRUE(fs.Has("dvd:Data\\graph.ptr"));

    // Declared outside the archive's scope because the image has to outlive the archive that
    // loaded it.
    NOX::GLoadArchiveMemory memory;
    Root* root = nullptr;
    const unsigned char* image = nullptr;
    unsigned long imageSize = 0;
    {
        NOX::GArchive archive("loader");
        ASSERT_EQ(archive.StartLoad("dvd:Data\\graph", memory), NOX::ARCHIVE_OK);
        EXPECT_EQ(archive.GetReadPosition(), 0u);
        // Address and size are saved now, since the archive reports size 0 after EndLoad and the
        // range is needed for the final check.
        image = archive.GetData();
        imageSize = archive.GetMemory().size();
        EXPECT_TRUE(NOX::IsMemoryLocked(image));

        archive.GetDeserializedData(root);
        ASSERT_NE(root, nullptr) << archive.GetCorruptionReason();
        EXPECT_FALSE(archive.IsCorrupt());
        // The cursor stands on the next root slot.
        EXPECT_EQ(archive.GetReadPosition(), NOX::kArchivePointerWord);
        EXPECT_EQ(memory.GetDataDestructors().size(), 1u);

        // Between StartLoad and EndLoad the archive holds the buffer, so the containment checks
        // ask the archive's memory and not the load memory.
        const NOX::GArchiveMemory& held = archive.GetMemory();
        ASSERT_EQ(root->m_Nodes.size(), 2u);
        Node* a = root->m_Nodes[0];
        Node* b = root->m_Nodes[1];
        // Covers objects, array storage and string text alike: a load in place must not have moved
        // one of them to the heap.
        for (const void* p : std::vector<const void*>{root, a, b, a->m_pLeaf, root->m_Nodes.begin(), root->m_Title.c_str(),
                                                      root->m_Numbers.begin(), a->m_Values.begin(),
                                                      a->m_pLeaf->m_Name.c_str()}) {
            EXPECT_TRUE(InsideImage(held, p));
        }
        EXPECT_EQ(root->m_pFirst, a);
        EXPECT_EQ(a->m_pRoot, root);
        EXPECT_EQ(b->m_pRoot, nullptr);
        EXPECT_EQ(a->m_pLeaf, b->m_pLeaf);
        // Virtual calls reach the registered classes.
        EXPECT_EQ(root->GetClassId(), kRootId);
        EXPECT_EQ(a->GetClassId(), kNodeId);
        EXPECT_EQ(a->m_pLeaf->GetClassId(), kLeafId);
        EXPECT_EQ(a->m_pLeaf->Answer(), 42);
        EXPECT_EQ(a->m_pLeaf->m_fWeight, 1.5f);
        EXPECT_STREQ(a->m_pLeaf->m_Name.c_str(), "shared leaf");
        EXPECT_STREQ(root->m_Title.c_str(), "the title");
        ASSERT_EQ(a->m_Values.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(a->m_Values[i], i * 10);
        EXPECT_EQ(b->m_Values.size(), 0u);
        // An empty array has no storage in the image, so its pointer stays null and it adds no
        // managed block.
        EXPECT_EQ(b->m_Values.begin(), nullptr);
        ASSERT_EQ(root->m_Numbers.size(), 2u);
        EXPECT_EQ(root->m_Numbers[1], 0xDEADBEEFu);
        // Each object's Serialize ran exactly once, shared and back-pointed ones included.
        EXPECT_EQ(root->m_iWalks, 1);
        EXPECT_EQ(a->m_iWalks, 1);
        EXPECT_EQ(b->m_iWalks, 1);
        EXPECT_EQ(a->m_pLeaf->m_iWalks, 1);
        // The storage of every non-empty growable array is a managed block of its image size.
        EXPECT_EQ(memory.GetManagedPointers().size(), 5u);
        EXPECT_EQ(NOX::GetMemoryLockedSize(root->m_Nodes.begin()), 2 * sizeof(Node*));
        // sizeof a literal includes the terminator, so the 11 characters of the name give a block
        // of 12 bytes.
        EXPECT_EQ(NOX::GetMemoryLockedSize(a->m_pLeaf->m_Name.c_str()), sizeof("shared leaf"));

        // EndLoad hands the buffer back to the load memory at the same address. The patched
        // pointers inside the image depend on that, since a moved image would leave them all
        // stale.
        EXPECT_EQ(archive.EndLoad(), 1);
        EXPECT_EQ(memory.begin(), image);
        EXPECT_EQ(archive.GetMemory().size(), 0u);
    }
    // The archive is gone; the load memory owns the image.
    EXPECT_TRUE(NOX::IsMemoryLocked(root));
    EXPECT_EQ(root->m_Title.Length(), 9);

    // The counters are static and carry over between tests, so the checks compare against values
    // taken just before the release.
    int roots = Root::destroyed, nodes = Node::destroyed, leaves = Leaf::destroyed;
    CoreTest::RecordingAllocator recorder;
    memory.ReleaseMemory();
    EXPECT_EQ(Root::destroyed, roots + 1);
    EXPECT_EQ(Node::destroyed, nodes + 2);  // their last references went with the root
    EXPECT_EQ(Leaf::destroyed, leaves + 1);
    // Array storage inside the image belongs to the image's single block. A destructor that passed
    // such an address to the allocator would show up here as a dealloc within the half-open range
    // from image to image + imageSize.
    for (const CoreTest::AllocatorCall& call : recorder.Calls(CoreTest::AllocatorCall::kDealloc)) {
        uintptr_t p = reinterpret_cast<uintptr_t>(call.block);
        EXPECT_FALSE(p >= reinterpret_cast<uintptr_t>(image) && p < reinterpret_cast<uintptr_t>(image) + imageSize);
    }
    EXPECT_FALSE(NOX::IsMemoryLocked(image));
    EXPECT_EQ(memory.size(), 0u);
}

TEST_F(ArchiveRoundTrip, TwoRootsAreFetchedFromTheFirstTwoWords) {
    Graph graph;
    // A separate leaf with the value 9, to be told apart from the graph's shared leaf, which
    // answers 42.
    Leaf* lone = NOX_NEW Leaf;
    lone->m_iValue = 9;
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(graph.root);
    writer.AddRoot(lone);
    // A null root still takes a slot, so the positions of roots match the order of the AddRoot
    // calls.
    writer.AddRoot(static_cast<Leaf*>(nullptr));
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK);
    ASSERT_EQ(writer.SaveFiles("host:two"), NOX::ARCHIVE_OK);
    NOX::Release(lone);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:two", memory), NOX::ARCHIVE_OK);
    Root* root = nullptr;
    Leaf* leaf = nullptr;
    // Starts as a non-null dummy that is never dereferenced, so a null afterwards proves that the
    // call wrote the result.
    Leaf* none = reinterpret_cast<Leaf*>(1);
    // Roots come back in the order they were added, because each call reads the slot at the cursor
    // and moves it on by one word. The null root moves it too, hence three words below.
    archive.GetDeserializedData(root);
    archive.GetDeserializedData(leaf);
    archive.GetDeserializedData(none);
    EXPECT_EQ(archive.GetReadPosition(), 3 * NOX::kArchivePointerWord);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(leaf->Answer(), 9);
    EXPECT_NE(leaf, root->m_Nodes[0]->m_pLeaf);
    unsigned char* base = archive.GetData();
    // The slots themselves have been patched from file values to live addresses, so they equal the
    // pointers handed out.
    EXPECT_EQ(reinterpret_cast<unsigned char**>(base)[0], reinterpret_cast<unsigned char*>(root));
    EXPECT_EQ(reinterpret_cast<unsigned char**>(base)[1], reinterpret_cast<unsigned char*>(leaf));
    // The null root has nothing to destroy, so three fetched roots leave two destructors.
    EXPECT_EQ(memory.GetDataDestructors().size(), 2u);
    archive.EndLoad();
}

// An archive kept for a second load into the same (reused) memory: the new image lies
// where the first one lay, and its objects are walked all the same.
TEST_F(ArchiveRoundTrip, AnArchiveLoadingAgainIntoTheSameMemoryWalksTheNewImage) {
    {
        Graph graph;
        ASSERT_EQ(WriteArchive("host:again", graph.root), NOX::ARCHIVE_OK);
    }
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    const unsigned char* first = nullptr;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(archive.StartLoad("host:again", memory), NOX::ARCHIVE_OK);
        if (load == 0) first = archive.GetData();
        // The buffer survives ReleaseMemory, so the second image has the same addresses as the
        // first. Any record of walked addresses left from the first load would make the second
        // skip its objects, which the walk counts below would reveal.
        EXPECT_EQ(archive.GetData(), first);
        Root* root = nullptr;
        archive.GetDeserializedData(root);
        ASSERT_NE(root, nullptr) << archive.GetCorruptionReason();
        EXPECT_EQ(root->m_iWalks, 1);
        EXPECT_EQ(root->m_Nodes[0]->m_iWalks, 1);
        EXPECT_EQ(root->m_Nodes[0]->m_pLeaf->m_iWalks, 1);
        // The order matters: EndLoad returns the image to memory, and only then can ReleaseMemory
        // run its destructors, unlock it and leave the buffer ready for the next pass.
        archive.EndLoad();
        memory.ReleaseMemory();
    }
}

}  // namespace
