// The walk of the engine's stored types: strings, managers with their references,
// object ids, maths values, raw run-time slots.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Core/CObject3dId.h"
#include "Core/GArchive.h"
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Core/Hash64.h"
#include "tests/Core/ArchiveTestTypes.h"
#include "tests/Support/ImageReferences.h"

using namespace ArchiveTest;

namespace {

// Each id appears twice, in the class's GetClassId and in the fixture's Register call, and the two
// must stay the same for a load to find the right class.
constexpr u32 kStringsId = 0xA5C13001u;
constexpr u32 kNamedId = 0xA5C13002u;
constexpr u32 kPlacedId = 0xA5C13003u;

// Two pointers to one string, and a string in place.
class Strings : public NOX::Object {
public:
    NOX::GString* m_pA = nullptr;
    NOX::GString* m_pB = nullptr;
    NOX::GString m_Own;
    // Both pointers name one string, so it is deleted once, through m_pA. The in-place m_Own is
    // destroyed as an ordinary member.
    ~Strings() override {
        if (m_pA && m_pA == m_pB) NOX::NOX_SAFE_DELETE(m_pA);
    }
    unsigned int GetClassId() const override { return kStringsId; }
    // The pattern shared by the classes here: SERIALIZE_START gives a start value, the base class
    // and then the members add their sizes to total, and SERIALIZE_END receives both. A member
    // added to the class needs its own line here, in declaration order.
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_pA;
            // The second path to the same string: it must yield the same address as m_pA without
            // walking the string again.
            total += ar >> m_pB;
            total += ar >> m_Own;
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// A node with a scene-object id, and the next node.
class Named : public NOX::Object {
public:
    NOX::CObject3dId m_Id;
    Named* m_pNext = nullptr;
    Named() {}
    // Hands the tag on to the id, so that m_Id is built by its own prototype constructor and not
    // by its default one. m_pNext still gets its null from the member initializer.
    explicit Named(NOX::SSerializationPrototype) : m_Id(NOX::SSerializationPrototype()) {}
    ~Named() override {
        // Each node owns one reference to the next, so releasing the head lets a whole chain go.
        if (m_pNext) NOX::Release(m_pNext);
    }
    unsigned int GetClassId() const override { return kNamedId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_Id;
            total += ar >> m_pNext;
            // The destructor releases m_pNext, so a loaded node needs a reference of its own to
            // give back. A writing pass must not add one, as the live node already holds its
            // reference and the extra one would keep the next node alive for good.
            if (ar.IsReading()) NOX::AddRefIfNotNull(m_pNext);
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// Maths values, a walked array of matrices, and a run-time pointer.
class Placed : public NOX::Object {
public:
    NOX::GVector3 m_vPosition{1.0f, 2.0f, 3.0f};
    NOX::CGrowableArray<NOX::GMatrix> m_Matrices;
    void* m_pRuntime = nullptr;
    unsigned int GetClassId() const override { return kPlacedId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_vPosition;
            total += ar >> m_Matrices;
            // Takes up the pointer's room in the record without following it, so the address of
            // some run-time object never has to resolve within the archive.
            total += ar.ReserveRawMemory(0, m_pRuntime);
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

class ArchiveStoredTypes : public ::testing::Test {
protected:
    // RegisterTypes covers the shared test classes; the three defined above are added here, before
    // a test writes or loads them.
    void SetUp() override {
        RegisterTypes();
        NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
        registry->Register<Strings>(kStringsId);
        registry->Register<Named>(kNamedId);
        registry->Register<Placed>(kPlacedId);
    }
    TestSupport::MemoryFileSystem fs;
};

TEST_F(ArchiveStoredTypes, AStringIsWalkedOnceAndAlwaysAccountsForItsSize) {
    Strings* live = NOX_NEW Strings;
    // The creation of the string is matched by one delete in the destructor, reached through
    // either name.
    live->m_pA = live->m_pB = NOX_NEW NOX::GString("shared text");
    live->m_Own = "own text";
    ASSERT_EQ(WriteArchive("host:strings", live), NOX::ARCHIVE_OK);
    // The live object goes before loading starts, so the strings compared below can only come from
    // the image.
    NOX::Release(live);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    Strings* strings = LoadRoot<Strings>(archive, "host:strings", memory);
    ASSERT_NE(strings, nullptr) << archive.GetCorruptionReason();
    EXPECT_EQ(strings->m_pA, strings->m_pB);
    EXPECT_TRUE(InsideImage(archive.GetMemory(), strings->m_pA));
    EXPECT_STREQ(strings->m_pA->c_str(), "shared text");
    EXPECT_STREQ(strings->m_Own.c_str(), "own text");
    // Walked before: the cursor moves by the recorded size, and the string still counts whole.
    archive.SetReadPosition(1000);
    // Called directly on the string and not through operator>>, to see the return value and the
    // cursor for something already walked. The start of 1000 is arbitrary; what counts is that
    // both move by sizeof(GString).
    EXPECT_EQ(strings->m_pA->Serialize(archive), sizeof(NOX::GString));
    EXPECT_EQ(archive.GetReadPosition(), 1000u + sizeof(NOX::GString));
    archive.EndLoad();
}

TEST_F(ArchiveStoredTypes, AManagerGivesEachHeldObjectOneReferenceOnce) {
    Shelf* live = NOX_NEW Shelf;
    Leaf* first = NOX_NEW Leaf;
    Leaf* second = NOX_NEW Leaf;
    // Slots 0 to 3 become first, null, second, first: an empty slot and a repeated object in one
    // manager.
    live->m_Manager.Add(first);
    live->m_Manager.Add(nullptr);
    live->m_Manager.Add(second);
    live->m_Manager.Add(first);
    // A second path to the manager that the shelf holds in place, so the walk meets it twice.
    live->m_pSame = &live->m_Manager;
    LeafManager* alone = NOX_NEW LeafManager;
    alone->Add(second);
    // Drops the test's own references. What remains is held by the managers: two on first from
    // slots 0 and 3, two on second from one slot in each manager.
    NOX::Release(first);
    NOX::Release(second);
    // As written: the first leaf held twice, the second twice (two managers).
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(live);
    writer.AddRoot(alone);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:shelf"), NOX::ARCHIVE_OK);
    NOX::Release(live);
    // The manager was created on its own and goes by delete, while the shelf is reference counted
    // and goes by Release.
    NOX::NOX_SAFE_DELETE(alone);

    // Lives outside the archive's scope, because the leaves must survive the archive until
    // ReleaseMemory below.
    NOX::GLoadArchiveMemory memory;
    {
        NOX::GArchive archive;
        Shelf* shelf = LoadRoot<Shelf>(archive, "host:shelf", memory);
        ASSERT_NE(shelf, nullptr) << archive.GetCorruptionReason();
        LeafManager* manager = nullptr;
        // The second slot, so this has to come after LoadRoot has fetched the shelf.
        archive.GetDeserializedData(manager);
        ASSERT_NE(manager, nullptr) << archive.GetCorruptionReason();
        ASSERT_EQ(shelf->m_Manager.GetSize(), 4u);
        EXPECT_EQ(shelf->m_pSame, &shelf->m_Manager);
        Leaf* a = shelf->m_Manager.GetAt(0);
        Leaf* b = shelf->m_Manager.GetAt(2);
        EXPECT_EQ(shelf->m_Manager.GetAt(1), nullptr);
        EXPECT_EQ(shelf->m_Manager.GetAt(3), a);
        EXPECT_EQ(manager->GetAt(0), b);
        // Each held pointer added one; the second path to the shelf's manager added none.
        // The image stored none of the live references.
        EXPECT_EQ(a->GetRefCount(), 2);
        EXPECT_EQ(b->GetRefCount(), 2);
        archive.EndLoad();
    }
    int leaves = Leaf::destroyed;
    memory.ReleaseMemory();  // both roots go: the managers release what they hold
    // Each leaf has two references, and the second leaf's are split between two roots, so it can
    // only go after both managers have released theirs.
    EXPECT_EQ(Leaf::destroyed, leaves + 2);
}

TEST_F(ArchiveStoredTypes, ObjectIdsKeepTheirHashTakeTheSharedNameAndConsecutiveNumbers) {
    Named* one = NOX_NEW Named;
    Named* two = NOX_NEW Named;
    one->m_Id.SetName("alpha");
    two->m_Id.SetName("beta");
    // Passes on the creation reference of two without AddRef; the destructor of one gives it back,
    // so the test must not release two itself.
    one->m_pNext = two;
    Named* three = NOX_NEW Named;
    three->m_Id.SetName("gamma");
    ASSERT_EQ(WriteArchive("host:first", one), NOX::ARCHIVE_OK);
    ASSERT_EQ(WriteArchive("host:second", three), NOX::ARCHIVE_OK);
    NOX::Release(one);
    NOX::Release(three);

    // Read after every live id was made and both files were written, so the numbers that follow
    // come from the two loads alone.
    u32 last = NOX::CObject3dId::GetLastUniqueId();
    NOX::GLoadArchiveMemory firstMemory, secondMemory;
    NOX::GArchive firstArchive, secondArchive;
    Named* a = LoadRoot<Named>(firstArchive, "host:first", firstMemory);
    // Loaded after the first archive's whole chain, which is why its id is numbered third.
    // Swapping the two loads would change the numbers expected below.
    Named* c = LoadRoot<Named>(secondArchive, "host:second", secondMemory);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    Named* b = a->m_pNext;
    ASSERT_NE(b, nullptr);
    // A node's id is walked before its m_pNext, so the head gets last + 1 and the node behind it
    // last + 2.
    EXPECT_EQ(a->m_Id.GetUniqueId(), last + 1);
    EXPECT_EQ(b->m_Id.GetUniqueId(), last + 2);
    EXPECT_EQ(c->m_Id.GetUniqueId(), last + 3);
    for (Named* n : {a, b, c}) {
        // Compares addresses, not text: all loaded ids refer to the one static string and not to
        // copies of it.
        EXPECT_EQ(&n->m_Id.GetName(), &NOX::CObjectId::m_sSerializationString);
        EXPECT_TRUE(n->m_Id.HasSharedName());
    }
    // The shared name is empty, so the match has to come from the stored hash, and that comparison
    // ignores case: the id was named in lower case.
    EXPECT_TRUE(a->m_Id.IsEqual("ALPHA"));
    EXPECT_TRUE(b->m_Id.IsEqual("beta"));
    EXPECT_EQ(c->m_Id.GetHash(), NOX::Hash64("gamma"));
    EXPECT_STREQ(NOX::CObjectId::m_sSerializationString.c_str(), "");
    // Naming a loaded id gives it a string of its own; the shared one stays empty.
    c->m_Id.SetName("delta");
    EXPECT_FALSE(c->m_Id.HasSharedName());
    EXPECT_STREQ(c->m_Id.GetName().c_str(), "delta");
    EXPECT_STREQ(NOX::CObjectId::m_sSerializationString.c_str(), "");
    firstArchive.EndLoad();
    secondArchive.EndLoad();
}

TEST_F(ArchiveStoredTypes, MathsValuesAndMatrixArraysLoadAndRunTimeSlotsComeBackNull) {
    Placed* live = NOX_NEW Placed;
    int somewhere = 0;
    // Makes the live slot non-null, so the null after loading cannot simply be the value the
    // object had.
    live->m_pRuntime = &somewhere;
    for (int k = 0; k < 3; ++k) {
        NOX::GMatrix m;
        // Elements are numbered straight through the three matrices: matrix k starts at k * 16.
        // Element 0 of matrix 1 is therefore 16, and element 15 of matrix 2 is 2 * 16 + 15 = 47.
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(k * 16 + i);
        live->m_Matrices.push_back(m);
    }
    ASSERT_EQ(WriteArchive("host:placed", live), NOX::ARCHIVE_OK);
    NOX::Release(live);

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    Placed* placed = LoadRoot<Placed>(archive, "host:placed", memory);
    ASSERT_NE(placed, nullptr) << archive.GetCorruptionReason();
    EXPECT_EQ(placed->m_pRuntime, nullptr);
    EXPECT_EQ(placed->m_vPosition.y, 2.0f);
    ASSERT_EQ(placed->m_Matrices.size(), 3u);
    EXPECT_EQ(placed->m_Matrices.capacity(), 3u);  // the image holds exactly the live elements
    EXPECT_EQ(placed->m_Matrices[2].m[15], 47.0f);
    // A loaded array grows out of the image without freeing into it.
    placed->m_Matrices.push_back(placed->m_Matrices[0]);
    // Size and capacity were both 3, so the fourth element forced new storage outside the image.
    EXPECT_FALSE(InsideImage(archive.GetMemory(), placed->m_Matrices.begin()));
    // An element that was not pushed again, to show that the old contents moved along with the
    // growth.
    EXPECT_EQ(placed->m_Matrices[1].m[0], 16.0f);
    archive.EndLoad();
}

// The file decides nothing about a run-time slot: whatever a damaged image holds there,
// the loaded object starts with null.
TEST_F(ArchiveStoredTypes, ARunTimeSlotLoadsNullWhateverTheFileHolds) {
    Placed* live = NOX_NEW Placed;
    // Three unusual values whose twelve bytes serve as a search key for the object within the
    // file.
    live->m_vPosition = NOX::GVector3(1234.5f, 2345.5f, 3456.5f);
    // The distance from the position to the pointer in the live object. It can be applied to the
    // image because records keep the members' layout, which lets the test find the slot without
    // knowing the object's offset.
    const ptrdiff_t fromPosition =
        reinterpret_cast<const char*>(&live->m_pRuntime) - reinterpret_cast<const char*>(&live->m_vPosition);
    ASSERT_EQ(WriteArchive("host:placed", live), NOX::ARCHIVE_OK);
    NOX::Release(live);

    // A reference to the stored bytes, so the changes below are what StartLoad reads.
    std::string& image = fs.Get("host:placed.bin");
    const float position[3] = {1234.5f, 2345.5f, 3456.5f};
    // The length is passed explicitly because the floats' bytes may contain zeros, which would cut
    // a C string short.
    const size_t at = image.find(std::string(reinterpret_cast<const char*>(position), sizeof(position)));
    ASSERT_NE(at, std::string::npos);
    // Checked before the loop so that a wrong offset fails the test instead of indexing past the
    // end.
    ASSERT_LE(at + fromPosition + sizeof(void*), image.size());
    for (size_t i = 0; i < sizeof(void*); ++i) {
        // The writer must already have left zeros here; only then is the slot filled with 0x41,
        // 0x42 and so on, a value that cannot pass for null.
        ASSERT_EQ(image[at + fromPosition + i], 0);
        image[at + fromPosition + i] = static_cast<char>(0x41 + i);
    }

    NOX::GLoadArchiveMemory memory;
    NOX::GArchive archive;
    Placed* placed = LoadRoot<Placed>(archive, "host:placed", memory);
    ASSERT_NE(placed, nullptr) << archive.GetCorruptionReason();
    EXPECT_EQ(placed->m_vPosition.y, 2345.5f);
    EXPECT_EQ(placed->m_pRuntime, nullptr);
    archive.EndLoad();
}

// Counts come from the load, not the file: every count in the image damaged, and the
// root that another root holds laid out first, each object still goes exactly once.
TEST_F(ArchiveStoredTypes, DamagedCountsChangeNothingAndRootsGoInAnyOrder) {
    Node* held = NOX_NEW Node;
    // The node takes over the leaf's creation reference, so the test never releases the leaf
    // itself.
    held->m_pLeaf = NOX_NEW Leaf;
    Root* holder = NOX_NEW Root;
    holder->m_pFirst = held;
    // The node now has two owners, the test and holder->m_pFirst. Holder's release gives back one
    // reference and the test's own release the other.
    NOX::AddRef(held);
    NOX::GArchive writer("writer");
    writer.StartWrite();
    // Added before its holder so that it is laid out at the lower offset, which is checked below.
    writer.AddRoot(held);
    writer.AddRoot(holder);
    writer.AddRoot(held);  // a root named twice counts once
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:counts"), NOX::ARCHIVE_OK);
    NOX::Release(holder);
    NOX::Release(held);

    std::string& bin = fs.Get("host:counts.bin");
    const std::map<u32, TestSupport::SImageObject> objects = TestSupport::ImageObjects(bin, fs.Get("host:counts.ptr"));
    // The node, its leaf and the holder. Although three root slots were written, they name just
    // two distinct offsets.
    ASSERT_EQ(objects.size(), 3u);
    const std::set<u32> roots = TestSupport::RootOffsets(bin, 3);
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_LT(*roots.begin(), *roots.rbegin());
    EXPECT_EQ(objects.at(*roots.begin()).classId, kNodeId);  // the held root goes first
    // Zero, negative and too large: counts that, if believed, would destroy an object early or
    // never.
    for (const int damaged : {0, -5, 7}) {
        SCOPED_TRACE(damaged);
        // A copy for each pass, so the damage always starts from the file as it was written.
        std::string image = bin;
        for (const auto& object : objects) {
            // The count is the last int of the base Object record, so it sits at the object's
            // offset plus kRecordSize - sizeof(int), with the archive header in front because
            // object offsets do not include it.
            std::memcpy(&image[NOX::kArchiveHeaderSize + object.first + NOX::Object::kRecordSize - sizeof(int)], &damaged,
                        sizeof damaged);
        }
        fs.Put("host:damaged.bin", image);
        fs.Put("host:damaged.ptr", fs.Get("host:counts.ptr"));
        // Reset here so that the checks after the inner scope can expect exactly 1 on each pass.
        Leaf::destroyed = Node::destroyed = Root::destroyed = 0;
        {
            NOX::GLoadArchiveMemory memory;
            NOX::GArchive archive;
            ASSERT_EQ(archive.StartLoad("host:damaged", memory), NOX::ARCHIVE_OK);
            Node* node = nullptr;
            Root* root = nullptr;
            Node* again = nullptr;
            archive.GetDeserializedData(node);
            archive.GetDeserializedData(root);
            archive.GetDeserializedData(again);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            ASSERT_TRUE(node && root && again == node && root->m_pFirst == node);
            // The third root slot names the node again and adds nothing; otherwise this would be
            // 3.
            EXPECT_EQ(node->GetRefCount(), 2);  // its own root reference and the holder's
            EXPECT_EQ(root->GetRefCount(), 1);
            EXPECT_EQ(node->m_pLeaf->GetRefCount(), 1);
            archive.EndLoad();
            memory.ReleaseMemory();
        }
        // The node lies before its holder, so its root reference goes first and the object must
        // stay alive until the holder's destructor drops the second.
        EXPECT_EQ(Node::destroyed, 1);
        EXPECT_EQ(Root::destroyed, 1);
        EXPECT_EQ(Leaf::destroyed, 1);
    }
}

// A root the load memory destroys in place must be a block of its own: a root slot naming
// the manager a shelf holds in place (which the shelf's destructor destroys) is refused,
// and the shelf's leaf still goes once.
TEST_F(ArchiveStoredTypes, ARootNamingAValueHeldInPlaceIsRefused) {
    Shelf* live = NOX_NEW Shelf;
    Leaf* leaf = NOX_NEW Leaf;
    live->m_Manager.Add(leaf);
    // Leaves the shelf's manager as the leaf's only owner, so the leaf's destruction shows how
    // often that manager was destroyed.
    NOX::Release(leaf);
    live->m_pSame = &live->m_Manager;
    // An empty manager that fills the second root slot with a valid entry, which is redirected
    // below.
    LeafManager* alone = NOX_NEW LeafManager;
    // The distance of the in-place manager from the start of its shelf, the same in the live
    // object and in the image.
    const u64 managerAt =
        static_cast<u64>(reinterpret_cast<const char*>(&live->m_Manager) - reinterpret_cast<const char*>(live));
    NOX::GArchive writer("writer");
    writer.StartWrite();
    writer.AddRoot(live);
    writer.AddRoot(alone);
    ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:shelves"), NOX::ARCHIVE_OK);
    NOX::Release(live);
    NOX::NOX_SAFE_DELETE(alone);

    std::string& bin = fs.Get("host:shelves.bin");
    u64 shelfAt;
    // The first root slot follows the header directly and holds the shelf's offset within the
    // image.
    std::memcpy(&shelfAt, &bin[NOX::kArchiveHeaderSize], sizeof shelfAt);
    // With a shelf at 64 and the manager 32 bytes into it, say, the second slot would be made to
    // name 96, the middle of a block and not its start.
    const u64 inside = shelfAt + managerAt;
    std::memcpy(&bin[NOX::kArchiveHeaderSize + NOX::kArchivePointerWord], &inside, sizeof inside);

    Leaf::destroyed = 0;
    {
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive;
        // Loading still succeeds, since the refusal comes only when the second root is fetched.
        ASSERT_EQ(archive.StartLoad("host:shelves", memory), NOX::ARCHIVE_OK);
        Shelf* shelf = nullptr;
        LeafManager* manager = nullptr;
        archive.GetDeserializedData(shelf);
        // The shelf is fetched first and is intact, so its destructor is registered before the
        // archive turns corrupt.
        ASSERT_NE(shelf, nullptr) << archive.GetCorruptionReason();
        archive.GetDeserializedData(manager);
        EXPECT_TRUE(archive.IsCorrupt());
        EXPECT_EQ(manager, nullptr);
        archive.EndLoad();
        memory.ReleaseMemory();
    }
    // Accepting the second root would have destroyed the manager twice, once by itself and once
    // with its shelf, and released the leaf each time.
    EXPECT_EQ(Leaf::destroyed, 1);
}

}  // namespace
