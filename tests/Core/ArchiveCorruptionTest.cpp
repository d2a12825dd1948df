// Images whose pointer file passes but whose contents do not describe valid objects:
// the walk refuses them (null root, nothing recorded to destroy) without reading or
// writing outside the image.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/CMemLocker.h"
#include "Core/GArchive.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Core/ArchiveGraphFixture.h"

using namespace ArchiveTest;

namespace {

// Offsets inside the image of the fields the cases change, learnt from a clean load.
struct Offsets {
    u32 leafPointerOfA;  // a->m_pLeaf
    u32 leafPointerOfB;  // b->m_pLeaf
    u32 leaf;            // the leaf object
    u32 valuesOfA;       // a->m_Values (count, capacity, storage)
    u32 nameChars;       // the leaf name's characters
    u32 nameCount;       // their count
    u32 nodesOfRoot;     // root->m_Nodes (count, capacity, storage)
    u32 numbersOfRoot;   // root->m_Numbers (count, capacity, storage)
    u32 nodeA, nodeB;    // the nodes root->m_Nodes names
    u32 root;            // the root object
};

class ArchiveCorruption : public ArchiveGraphTest {
public:
    void SetUp() override {
        ArchiveGraphTest::SetUp();
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        Root* root = LoadRoot<Root>(archive, "host:graph", memory);
        ASSERT_NE(root, nullptr);
        const unsigned char* base = archive.GetData();
        auto at = [base](const void* p) { return static_cast<u32>(static_cast<const unsigned char*>(p) - base); };
        Node* a = root->m_Nodes[0];
        offsets.leafPointerOfA = at(&a->m_pLeaf);
        offsets.leafPointerOfB = at(&root->m_Nodes[1]->m_pLeaf);
        offsets.leaf = at(a->m_pLeaf);
        offsets.valuesOfA = at(&a->m_Values);
        offsets.nameChars = at(a->m_pLeaf->m_Name.c_str());
        offsets.nameCount = at(&a->m_pLeaf->m_Name);
        offsets.nodesOfRoot = at(&root->m_Nodes);
        offsets.numbersOfRoot = at(&root->m_Numbers);
        offsets.nodeA = at(a);
        offsets.nodeB = at(root->m_Nodes[1]);
        offsets.root = at(root);
        archive.EndLoad();
    }

    u64 ImageWord(u32 offset) const { return Host::LoadLE64(&bin[32 + offset]); }
    void PutImageWord(u32 offset, u64 value) { Host::StoreLE64(&bin[32 + offset], value); }
    void PutImageU32(u32 offset, u32 value) { Host::StoreLE32(&bin[32 + offset], value); }
    // Drops the pointer entry naming offset.
    void DropPointerEntry(u32 offset) {
        u32 count = Host::LoadLE32(&ptr[8]);
        for (u32 i = 0; i < count; ++i) {
            if (Host::LoadLE32(&ptr[32 + 4 * i]) == offset) {
                ptr.erase(32 + 4 * i, 4);
                Host::StoreLE32(&ptr[8], count - 1);
                return;
            }
        }
        FAIL() << "no pointer entry at " << offset;
    }
    // Adds a pointer entry for the word at offset, unless it has one.
    void AddPointerEntry(u32 offset) {
        u32 count = Host::LoadLE32(&ptr[8]);
        for (u32 i = 0; i < count; ++i) {
            if (Host::LoadLE32(&ptr[32 + 4 * i]) == offset) return;
        }
        std::string entry(4, '\0');
        Host::StoreLE32(&entry[0], offset);
        ptr.insert(32 + 4 * count, entry);
        Host::StoreLE32(&ptr[8], count + 1);
    }
    // Adds a virtual-class entry for the word at offset.
    void AddClassEntry(u32 offset) {
        u32 pointers = Host::LoadLE32(&ptr[8]), classes = Host::LoadLE32(&ptr[12]);
        std::string entry(4, '\0');
        Host::StoreLE32(&entry[0], offset);
        ptr.insert(32 + 4 * (pointers + classes), entry);
        Host::StoreLE32(&ptr[12], classes + 1);
    }

    Offsets offsets;
};

TEST_F(ArchiveCorruption, ContentsThatAreNotObjectsGiveANullRootAndNothingToDestroy) {
    struct Case {
        const char* what;
        std::function<void(ArchiveCorruption&)> change;
    };
    const Offsets o = offsets;
    std::vector<Case> cases = {
        {"a pointer the pointer file does not list", [o](ArchiveCorruption& t) { t.DropPointerEntry(o.leafPointerOfA); }},
        {"an object of another class behind a typed pointer",
         [o](ArchiveCorruption& t) { t.PutImageWord(o.leaf, kShelfId); }},
        {"an array with more elements than room", [o](ArchiveCorruption& t) { t.PutImageU32(o.valuesOfA, 6); }},
        {"an array whose room runs past the image",
         [o](ArchiveCorruption& t) { t.PutImageU32(o.valuesOfA + 4, 0x10000000u), t.PutImageU32(o.valuesOfA, 5); }},
        {"a string without its terminating zero",
         [o](ArchiveCorruption& t) { t.bin[32 + o.nameChars + sizeof("shared leaf") - 1] = 'X'; }},
        {"a second object overlapping the first",
         [o](ArchiveCorruption& t) {
             t.PutImageWord(o.leaf + 16, kLeafId);
             t.AddClassEntry(o.leaf + 16);
             t.PutImageWord(o.leafPointerOfB, o.leaf + 16);
         }},
        {"an array whose storage starts at its own storage pointer",
         // Its first slot is the pointer itself, which names no object: refusing it
         // clears the array's storage pointer while its slots are being walked.
         [o](ArchiveCorruption& t) { t.PutImageWord(o.nodesOfRoot + 8, o.nodesOfRoot + 8); }},
        {"an array's storage over another array's storage",
         // The numbers would read, and any settling of their values would write, the
         // words that hold the node pointers.
         [o](ArchiveCorruption& t) {
             t.PutImageWord(o.numbersOfRoot + 8, t.ImageWord(o.nodesOfRoot + 8));
         }},
        {"an array's storage over the root table",
         // A settled or rewritten element would change the root after its walk checked it.
         [o](ArchiveCorruption& t) {
             t.PutImageU32(o.numbersOfRoot, 2);
             t.PutImageU32(o.numbersOfRoot + 4, 2);
             t.PutImageWord(o.numbersOfRoot + 8, 0);
         }},
        {"an array's storage over an object that loading writes into",
         // The node pointers lie over the shared leaf, the first one on the word holding
         // its reference count (its low half). Each node's load counts its reference to
         // the leaf into that pointer: the first one's makes it name the second node,
         // which the walk checks and walks; the second one's moves it off that node
         // again, and the root's own load then takes a reference through it.
         [o](ArchiveCorruption& t) {
             const u32 counted = o.leaf + ((NOX::Object::kRecordSize - sizeof(int)) & ~7u);
             t.PutImageWord(counted, o.nodeB - 1);
             t.AddPointerEntry(counted);
             t.PutImageWord(counted + 8, o.nodeA);
             t.AddPointerEntry(counted + 8);
             t.PutImageWord(o.nodesOfRoot + 8, counted);
         }},
        {"an array without storage claiming elements",
         [o](ArchiveCorruption& t) {
             t.DropPointerEntry(o.valuesOfA + 8);
             t.PutImageWord(o.valuesOfA + 8, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.change(*this);
        fs.Put("host:bad.bin", bin);
        fs.Put("host:bad.ptr", ptr);
        int roots = Root::destroyed, nodes = Node::destroyed, leaves = Leaf::destroyed;
        NOX::GLoadArchiveMemory memory;
        {
            NOX::GArchive archive;
            ASSERT_EQ(archive.StartLoad("host:bad", memory), NOX::ARCHIVE_OK);
            Root* root = reinterpret_cast<Root*>(1);
            archive.GetDeserializedData(root);
            EXPECT_EQ(root, nullptr);
            EXPECT_TRUE(archive.IsCorrupt());
            EXPECT_FALSE(archive.IsReading());  // no fix-up runs on what follows
            EXPECT_NE(archive.GetCorruptionReason(), nullptr);
            Leaf* next = reinterpret_cast<Leaf*>(1);
            archive.GetDeserializedData(next);  // past the last root slot, and corrupt anyway
            EXPECT_EQ(next, nullptr);
            EXPECT_TRUE(memory.GetDataDestructors().empty());
            archive.EndLoad();
        }
        unsigned char* image = memory.begin();
        memory.ReleaseMemory();
        EXPECT_FALSE(NOX::IsMemoryLocked(image));
        EXPECT_EQ(Root::destroyed, roots);
        EXPECT_EQ(Node::destroyed, nodes);
        EXPECT_EQ(Leaf::destroyed, leaves);
    }
}

// An array whose storage is the object holding it: its first slot is the root's own
// virtual-table word, which names no node. Refusing it must leave that word alone, the
// root's walk being in progress (its Serialize goes on reading its members).
TEST_F(ArchiveCorruption, ARefusedPointerIsLeftInTheImage) {
    PutImageWord(offsets.nodesOfRoot + 8, offsets.root);
    fs.Put("host:bad.bin", bin);
    fs.Put("host:bad.ptr", ptr);
    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:bad", memory), NOX::ARCHIVE_OK);
    const void* vtable;
    std::memcpy(&vtable, archive.GetData() + offsets.root, sizeof vtable);
    EXPECT_EQ(vtable, NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance()->GetVTable(kRootId));
    Root* root = reinterpret_cast<Root*>(1);
    archive.GetDeserializedData(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(archive.IsCorrupt());
    const void* after;
    std::memcpy(&after, archive.GetData() + offsets.root, sizeof after);
    EXPECT_EQ(after, vtable);
    archive.EndLoad();
}

// Another manager of the same size: loadable in the manager's place, but not of its class.
class OtherManager : public NOX::TManager<Leaf> {};

TEST_F(ArchiveCorruption, AManagerMustBeOfItsOwnClassInPlaceAndBehindAPointer) {
    NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance()->Register<OtherManager>(0xA5C15002u);
    Shelf* live = NOX_NEW Shelf;
    live->m_pSame = &live->m_Manager;
    ASSERT_EQ(WriteArchive("host:shelf", live), NOX::ARCHIVE_OK);
    NOX::Release(live);
    const std::string written = fs.Get("host:shelf.bin");
    // The shelf's record: its object part, the manager at 16, then the pointer to it.
    const u32 shelf = static_cast<u32>(Host::LoadLE64(&written[32]));
    const u32 managerWord = shelf + 16;
    const u32 sameWord = managerWord + sizeof(LeafManager);
    ASSERT_EQ(Host::LoadLE64(&written[32 + managerWord]), kLeafManagerId);
    ASSERT_EQ(Host::LoadLE64(&written[32 + sameWord]), managerWord);
    const struct {
        const char* what;
        u32 word;
        u64 value;
    } rows[] = {
        {"the manager's class word names another manager", managerWord, 0xA5C15002u},
        {"the pointer to the manager names the shelf itself", sameWord, shelf},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string image = written;
        Host::StoreLE64(&image[32 + row.word], row.value);
        fs.Put("host:shelf.bin", image);
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        ASSERT_EQ(archive.StartLoad("host:shelf", memory), NOX::ARCHIVE_OK);
        Shelf* loaded = reinterpret_cast<Shelf*>(1);
        archive.GetDeserializedData(loaded);
        EXPECT_EQ(loaded, nullptr);
        EXPECT_TRUE(archive.IsCorrupt());
        archive.EndLoad();
    }
}

TEST_F(ArchiveCorruption, AnImageNestingDeeperThanTheWalkAllowsIsRefused) {
    // Two halves of one chain written as two roots, the tail half first: each walk stays
    // shallow when writing, but fetching only the second root walks both halves.
    const int half = NOX::GArchive::kMaxWalkDepth * 2 / 3;
    Link* head = MakeChain(2 * half);
    Link* middle = head;
    for (int i = 0; i < half; ++i) middle = middle->m_pNext;
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(middle);
    writer.AddRoot(head);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:deep"), NOX::ARCHIVE_OK);
    NOX::Release(head);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:deep", memory), NOX::ARCHIVE_OK);
    archive.SetReadPosition(NOX::kArchivePointerWord);
    Link* loaded = reinterpret_cast<Link*>(1);
    archive.GetDeserializedData(loaded);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_TRUE(archive.IsCorrupt());
    archive.EndLoad();
}

}  // namespace
