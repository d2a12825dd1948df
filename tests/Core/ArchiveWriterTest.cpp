// The archive writer: graphs it refuses, the layout it gives arrays and shared memory,
// and its two ways out (files through the file API, bytes in memory).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "tests/Core/ArchiveTestTypes.h"
#include "tests/Support/ImageReferences.h"

using namespace ArchiveTest;

namespace {

constexpr u32 kUnlistedId = 0xA5C14001u;
constexpr u32 kHolderId = 0xA5C14003u;
constexpr u32 kPairId = 0xA5C14004u;

class Unlisted : public NOX::Object {
public:
    unsigned int GetClassId() const override { return kUnlistedId; }
};

// Answers its base's id without being registered itself.
class LeafChild : public Leaf {
public:
    int m_iMore = 0;
};

struct Mixin {
    virtual ~Mixin() {}
    double m_dMix = 0;
};
// Its Object part does not start the object.
class ObjectSecond : public Mixin, public NOX::Object {
public:
    unsigned int GetClassId() const override { return kLeafId; }
};

// A pointer into a leaf, walked before or after the leaf itself.
class Holder : public NOX::Object {
public:
    bool m_bInnerFirst = false;
    int* m_pInner = nullptr;
    Leaf* m_pLeaf = nullptr;
    unsigned int GetClassId() const override { return kHolderId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_bInnerFirst;
            if (m_bInnerFirst) total += ar >> m_pInner;
            total += ar >> m_pLeaf;
            if (!m_bInnerFirst) total += ar >> m_pInner;
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// A leaf held in place, and one more through a pointer that owns a reference.
class Pair : public NOX::Object {
public:
    Leaf m_Inner;
    Leaf* m_pOuter = nullptr;
    static inline int destroyed = 0;
    ~Pair() override {
        ++destroyed;
        if (m_pOuter) NOX::Release(m_pOuter);
    }
    unsigned int GetClassId() const override { return kPairId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_Inner;
            total += ar >> m_pOuter;
            if (ar.IsReading()) NOX::AddRefIfNotNull(m_pOuter);
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

class ArchiveWriter : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
        registry->Register<Holder>(kHolderId);
        registry->Register<Pair>(kPairId);
    }
    TestSupport::MemoryFileSystem fs;
};

TEST_F(ArchiveWriter, RefusesObjectsThatCouldNotComeBackAsThemselves) {
    Unlisted* unlisted = NOX_NEW Unlisted;
    LeafChild* child = NOX_NEW LeafChild;
    ObjectSecond* second = NOX_NEW ObjectSecond;
    Link* tooDeep = MakeChain(NOX::GArchive::kMaxWalkDepth + 5);
    struct Row {
        const char* what;
        NOX::Object* root;
        u32 classId;
    } rows[] = {
        {"class not registered", unlisted, kUnlistedId},
        {"derived class answering its base's id", child, kLeafId},
        {"pointer to an Object part inside the object", second, kLeafId},
        {"chain deeper than the walk allows", tooDeep, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(row.root);
        EXPECT_EQ(writer.EndWrite(), NOX::ARCHIVE_GRAPH_NOT_WRITABLE);
        EXPECT_EQ(writer.SaveFiles("host:refused"), NOX::ARCHIVE_GRAPH_NOT_WRITABLE);
        EXPECT_FALSE(fs.Has("host:refused.bin"));
        ASSERT_NE(writer.GetWriteError(), nullptr);
        EXPECT_EQ(writer.GetWriteErrorClassId(), row.classId) << writer.GetWriteError();
    }
    NOX::Release(unlisted);
    NOX::Release(child);
    NOX::Release(second);
    NOX::Release(tooDeep);
}

// The load memory destroys every root it hands out; a member held in place is destroyed
// by its holder already, so it cannot be a root (in either order). A root with nothing
// to destroy may lie anywhere.
TEST_F(ArchiveWriter, RefusesARootHeldInPlaceByAnotherObject) {
    Pair* pair = NOX_NEW Pair;
    Shelf* shelf = NOX_NEW Shelf;
    Leaf* leaf = NOX_NEW Leaf;
    shelf->m_Manager.Add(leaf);
    struct Row {
        const char* what;
        const char* error;
        std::function<void(NOX::GArchive&)> roots;
    } rows[] = {
        {"an engine object in place, after its holder", "a root lies inside",
         [&](NOX::GArchive& w) {
             w.AddRoot(pair);
             w.AddRoot(&pair->m_Inner);
         }},
        {"an engine object in place, before its holder", "holds another block",
         [&](NOX::GArchive& w) {
             w.AddRoot(&pair->m_Inner);
             w.AddRoot(pair);
         }},
        {"a list in place", "a root lies inside",
         [&](NOX::GArchive& w) {
             w.AddRoot(shelf);
             w.AddRoot(&shelf->m_Manager);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NOX::GArchive writer;
        writer.StartWrite();
        row.roots(writer);
        EXPECT_EQ(writer.EndWrite(), NOX::ARCHIVE_GRAPH_NOT_WRITABLE);
        ASSERT_NE(writer.GetWriteError(), nullptr);
        EXPECT_NE(std::string(writer.GetWriteError()).find(row.error), std::string::npos) << writer.GetWriteError();
    }
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(leaf);
    writer.AddRoot(&leaf->m_iValue);
    EXPECT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    NOX::Release(leaf);
    NOX::Release(shelf);
    NOX::Release(pair);
}

TEST_F(ArchiveWriter, APointerIntoAnObjectWrittenBeforeSharesItsMemory) {
    Leaf* leaf = NOX_NEW Leaf;
    leaf->m_iValue = 77;
    Holder* holder = NOX_NEW Holder;
    holder->m_pLeaf = leaf;
    holder->m_pInner = &leaf->m_iValue;

    holder->m_bInnerFirst = false;
    ASSERT_EQ(WriteArchive("host:inner", holder), NOX::ARCHIVE_OK);
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    Holder* loaded = LoadRoot<Holder>(archive, "host:inner", memory);
    ASSERT_NE(loaded, nullptr) << archive.GetCorruptionReason();
    EXPECT_EQ(loaded->m_pInner, &loaded->m_pLeaf->m_iValue);
    EXPECT_EQ(*loaded->m_pInner, 77);
    archive.EndLoad();

    // The other way round the leaf would have to hold a block written before it.
    holder->m_bInnerFirst = true;
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(holder);
    EXPECT_EQ(writer.EndWrite(), NOX::ARCHIVE_GRAPH_NOT_WRITABLE);
    NOX::Release(holder);
    NOX::Release(leaf);
}

TEST_F(ArchiveWriter, ArraysKeepOnlyTheirLiveElementsAndEmptyOnesNoStorage) {
    Node* node = NOX_NEW Node;
    node->m_Values.reserve(40);
    node->m_Values.push_back(5);
    node->m_Values.push_back(6);
    Node* empty = NOX_NEW Node;
    empty->m_Values.reserve(8);  // storage but no element
    node->m_pLeaf = nullptr;
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(node);
    writer.AddRoot(empty);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK);
    ASSERT_EQ(writer.SaveFiles("host:arrays"), NOX::ARCHIVE_OK);
    NOX::Release(node);
    NOX::Release(empty);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:arrays", memory), NOX::ARCHIVE_OK);
    Node* a = nullptr;
    Node* b = nullptr;
    archive.GetDeserializedData(a);
    archive.GetDeserializedData(b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_Values.size(), 2u);
    EXPECT_EQ(a->m_Values.capacity(), 2u);
    EXPECT_EQ(a->m_Values[1], 6);
    EXPECT_EQ(b->m_Values.size(), 0u);
    EXPECT_EQ(b->m_Values.capacity(), 0u);
    EXPECT_EQ(b->m_Values.begin(), nullptr);
    ASSERT_EQ(memory.GetManagedPointers().size(), 1u);
    EXPECT_EQ(memory.GetManagedSizes()[0], 2 * sizeof(int));
    archive.EndLoad();
}

// Whatever held the live objects (here a tool keeping references of its own), the image
// counts only what no load gives back: 0 for an object reached through pointers, whose
// holders take their references as they load, 1 for an object held in place, and one
// for each object handed out as a root, once however many root slots name it. Loaded
// and released, every object then goes exactly once.
TEST_F(ArchiveWriter, TheImageCountsOnlyTheReferencesNoLoadTakes) {
    {
        Graph graph;  // the root holds node a twice and node b; a and b share the leaf
        Pair* pair = NOX_NEW Pair;
        pair->m_Inner.m_iValue = 5;
        pair->m_pOuter = NOX_NEW Leaf;
        pair->m_pOuter->m_iValue = 6;
        // The tool's own references, on objects inside and outside the roots' graphs.
        std::vector<NOX::Object*> held = {graph.leaf, graph.leaf, graph.a, pair->m_pOuter};
        for (NOX::Object* o : held) NOX::AddRef(o);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(graph.root);
        writer.AddRoot(graph.leaf);  // a root the nodes hold too, after the root that holds them
        writer.AddRoot(graph.leaf);
        writer.AddRoot(pair);
        ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:counts"), NOX::ARCHIVE_OK);
        EXPECT_EQ(graph.leaf->GetRefCount(), 4) << "writing changes no live count";
        for (NOX::Object*& o : held) NOX::Release(o);
        NOX::Release(pair);
    }
    const std::string bin = fs.Get("host:counts.bin"), ptr = fs.Get("host:counts.ptr");
    const std::map<u32, TestSupport::SImageObject> objects = TestSupport::ImageObjects(bin, ptr);
    ASSERT_EQ(objects.size(), 7u);  // root, two nodes, the shared leaf, the pair, its two leaves
    const std::set<u32> roots = TestSupport::RootOffsets(bin, 4);
    ASSERT_EQ(roots.size(), 3u);
    const std::set<u32> inPlace = TestSupport::InPlaceOffsets(objects);
    ASSERT_EQ(inPlace.size(), 1u);
    for (const auto& stored : TestSupport::StoredCounts(bin, ptr)) {
        const int expected = roots.count(stored.first) || inPlace.count(stored.first) ? 1 : 0;
        EXPECT_EQ(stored.second, expected) << "class " << objects.at(stored.first).classId;
    }

    const int rootsGone = Root::destroyed, nodesGone = Node::destroyed, leavesGone = Leaf::destroyed,
              pairsGone = Pair::destroyed;
    NOX::GLoadArchiveMemory memory;
    {
        NOX::GArchive archive;
        ASSERT_EQ(archive.StartLoad("host:counts", memory), NOX::ARCHIVE_OK);
        Root* root = nullptr;
        Leaf* leaf = nullptr;
        Leaf* again = nullptr;
        Pair* pair = nullptr;
        archive.GetDeserializedData(root);
        archive.GetDeserializedData(leaf);
        archive.GetDeserializedData(again);
        archive.GetDeserializedData(pair);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(leaf, again);
        EXPECT_EQ(leaf, root->m_Nodes[1]->m_pLeaf);
        // Each holder took its reference; the roots have the load memory's.
        EXPECT_EQ(root->GetRefCount(), 1);
        EXPECT_EQ(root->m_Nodes[0]->GetRefCount(), 2);
        EXPECT_EQ(root->m_Nodes[1]->GetRefCount(), 1);
        EXPECT_EQ(leaf->GetRefCount(), 1 + 2);
        EXPECT_EQ(pair->m_Inner.GetRefCount(), 1);
        EXPECT_EQ(pair->m_Inner.Answer(), 5);
        EXPECT_EQ(pair->m_pOuter->GetRefCount(), 1);
        archive.EndLoad();
    }
    memory.ReleaseMemory();
    EXPECT_EQ(Root::destroyed, rootsGone + 1);
    EXPECT_EQ(Node::destroyed, nodesGone + 2);
    EXPECT_EQ(Leaf::destroyed, leavesGone + 3);
    EXPECT_EQ(Pair::destroyed, pairsGone + 1);
    EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(bin, ptr, memory.begin(), 4));
}

TEST_F(ArchiveWriter, TheBytesInMemoryAreTheFilesWrittenAndAnUnwritableFileIsReported) {
    Graph graph;
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(graph.root);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK);
    ASSERT_EQ(writer.SaveFiles("host:bytes"), NOX::ARCHIVE_OK);
    NOX::CGrowableArray<unsigned char> bin, ptr;
    writer.GetImageFile(bin);
    writer.GetPointerFile(ptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bin.begin()), bin.size()), fs.Get("host:bytes.bin"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ptr.begin()), ptr.size()), fs.Get("host:bytes.ptr"));
    // The headers: class id, version, zero, then the image size and the three counts.
    EXPECT_EQ(Host::LoadLE32(bin.begin()), NOX::GArchive::kClassId);
    EXPECT_EQ(Host::LoadLE16(bin.begin() + 4), 11u);
    EXPECT_EQ(Host::LoadLE32(bin.begin() + 8), bin.size() - 32);
    EXPECT_EQ(Host::LoadLE16(ptr.begin() + 4), 2u);
    EXPECT_EQ(Host::LoadLE32(ptr.begin() + 12), 4u);  // root, two nodes and the leaf

    struct ReadOnly : TestSupport::MemoryFileSystem {
        NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
            return mode == NOX::GFILEOPENMODE_READ ? MemoryFileSystem::fopen(name, mode) : nullptr;
        }
    } readOnly;
    EXPECT_EQ(writer.SaveFiles("host:bytes"), NOX::ARCHIVE_FILE_MISSING);
}

}  // namespace
