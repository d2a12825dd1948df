// The archive writer: graphs it refuses, the layout it gives arrays and shared memory,
// and its two ways out (files through the file API, bytes in memory).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "tests/Core/ArchiveTestTypes.h"

using namespace ArchiveTest;

namespace {

constexpr u32 kUnlistedId = 0xA5C14001u;
constexpr u32 kHolderId = 0xA5C14003u;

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

class ArchiveWriter : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
        registry->Register<Holder>(kHolderId);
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
