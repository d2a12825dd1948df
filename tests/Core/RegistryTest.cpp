// Singletons, create registries and the serialization registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/CObject3dId.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "tests/Core/ArchiveTestTypes.h"
#include "tests/Support/SettingsScope.h"

using namespace ArchiveTest;

namespace {

// Reads the first pointer-sized bytes of the object, where the common ABIs place the virtual-table
// pointer. The argument must therefore point at the start of a polymorphic object. Copying with
// memcpy avoids reading the object through an unrelated pointer type.
const void* VTableOf(const void* object) {
    const void* vtable;
    std::memcpy(&vtable, object, sizeof vtable);
    return vtable;
}

// The counter is static and never reset, so the expected value of 1 holds only while nothing else
// in the process builds a Counted.
struct Counted {
    static inline int built = 0;
    Counted() { ++built; }
    virtual ~Counted() {}
};

TEST(Singleton, ReleaseMarksTheSlotAndNeverBuildsASecondInstance) {
    using Holder = NOX::TSingleton<Counted>;
    // The slot stays null here rather than being marked as released, which is why the GetInstance
    // below can still build.
    Holder::ReleaseInstance();  // never created: nothing happens
    EXPECT_EQ(Holder::PeekSlot(), nullptr);
    Counted* first = Holder::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Holder::GetInstance(), first);
    EXPECT_EQ(Counted::built, 1);
    Holder::ReleaseInstance();
    // The slot now holds a non-null marker, not an instance, so it must not be dereferenced. The
    // marker is how a released holder differs from one that was never created.
    EXPECT_NE(Holder::PeekSlot(), nullptr);
    EXPECT_TRUE(Holder::IsReleased());
    EXPECT_EQ(Holder::GetInstance(), nullptr);
    Holder::ReleaseInstance();  // a released holder stays released
    EXPECT_TRUE(Holder::IsReleased());
    EXPECT_EQ(Counted::built, 1);
}

struct Track {
    virtual ~Track() {}
};
// These two are only compared by address and never called, so their null results don't matter.
Track* MakeA() { return nullptr; }
Track* MakeB() { return nullptr; }

// Track exists only for this test, which gives it a registry of its own that starts empty. The
// test ends by releasing that registry, so it can run only once per process.
TEST(CreateRegistry, KeepsOneFunctionPerIdAndListsIdsInAscendingOrder) {
    NOX::TRegistry<Track>* registry = NOX::TRegistry<Track>::GetInstance();
    ASSERT_NE(registry, nullptr);
    NOX::CGrowableArray<u32> ids;
    registry->GetRegisteredIds(ids);
    EXPECT_EQ(ids.size(), 0u);

    TestSupport::SettingsScope settings;
    settings->log = true;
    // Logging has to be on and the capture running before the first Register, since the log lines
    // are counted afterwards.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(registry->Register(0xE521B7E5u, &MakeA));
    EXPECT_TRUE(registry->Register(0x011A7E53u, &MakeA));
    EXPECT_TRUE(registry->Register(0x00810F4Cu, &MakeA));
    // Registering a known id again succeeds, logs a second line and swaps MakeA for MakeB.
    EXPECT_TRUE(registry->Register(0x011A7E53u, &MakeB));
    std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Each search resumes one character past the last hit, so both registrations of this id are
    // counted.
    for (size_t at = log.find("registering class id 0x011A7E53"); at != std::string::npos;
         at = log.find("registering class id 0x011A7E53", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(registry->GetCreateFunc(0x011A7E53u), &MakeB);

    // Two stale entries go in first: the list must come back with 3 ids, not 5, which shows that
    // it is emptied before being filled.
    ids.push_back(99);
    ids.push_back(98);
    registry->GetRegisteredIds(ids);
    ASSERT_EQ(ids.size(), 3u);
    // The ids were registered in another order, with 0xE521B7E5 first. It must come last, which
    // also shows an unsigned comparison: as a signed number it would be negative and lead the
    // list.
    EXPECT_EQ(ids[0], 0x00810F4Cu);
    EXPECT_EQ(ids[1], 0x011A7E53u);
    EXPECT_EQ(ids[2], 0xE521B7E5u);

    registry->Unregister(0x011A7E53u);
    registry->Unregister(0x12345678u);  // absent: nothing changes
    EXPECT_FALSE(registry->IsRegistered(0x011A7E53u));
    EXPECT_TRUE(registry->IsRegistered(0x00810F4Cu));
    EXPECT_EQ(registry->GetCreateFunc(0x011A7E53u), nullptr);
    EXPECT_TRUE(registry->IsRegistered(0xE521B7E5u));

    NOX::TRegistry<Track>::ReleaseInstance();
    EXPECT_TRUE(NOX::TRegistry<Track>::IsReleased());
}

TEST(CreateRegistry, ThePlainArchiveIsRegisteredFromTheStart) {
    NOX::TRegistry<NOX::GArchive>* registry = NOX::TRegistry<NOX::GArchive>::GetInstance();
    ASSERT_NE(registry, nullptr);
    // Nothing in this test registers the id, so the function has to be in place already.
    NOX::TRegistry<NOX::GArchive>::CreateFunc create = registry->GetCreateFunc(0x528F3BA7u);
    ASSERT_NE(create, nullptr);
    // The caller owns the created archive, hence the delete at the end.
    NOX::GArchive* archive = create("maps\\track");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->GetClassId(), 0x528F3BA7u);
    EXPECT_STREQ(archive->GetName().c_str(), "maps\\track");
    EXPECT_TRUE(archive->IsReading());
    EXPECT_EQ(archive->GetReadPosition(), 0u);
    NOX::NOX_SAFE_DELETE(archive);
}

// Two polymorphic bases: the object carries a second virtual-table pointer.
struct Mixin {
    virtual ~Mixin() {}
    virtual int Mix() const { return 1; }
    int m_iMix = 0;
};
// Refused at registration because an object of this class holds two virtual-table pointers, while
// an entry records a single one.
class TwoBases : public NOX::Object, public Mixin {
public:
    unsigned int GetClassId() const override { return 0xA5C1B002u; }
};

// Its default constructor draws a unique number; the registry must not.
class Quiet : public NOX::Object {
public:
    NOX::CObject3dId m_Id;
    Quiet() {}
    // Hands the prototype tag on to the id member, so that building a prototype draws no number.
    // The default constructor leaves m_Id to its own default constructor, which does draw one.
    explicit Quiet(NOX::SSerializationPrototype) : m_Id(NOX::SSerializationPrototype()) {}
    unsigned int GetClassId() const override { return 0xA5C1B003u; }
};

TEST(SerializationRegistry, RecordsTheVirtualTableOfALiveObjectOfEachClass) {
    RegisterTypes();
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    ASSERT_NE(registry, nullptr);
    Leaf leaf;
    Node node;
    Root root;
    const struct {
        u32 id;
        const void* object;
        size_t size;
    } rows[] = {{kLeafId, &leaf, sizeof(Leaf)}, {kNodeId, &node, sizeof(Node)}, {kRootId, &root, sizeof(Root)}};
    // Checks both directions for each class: from the id to the table, then from the table of a
    // live object back to the id and size.
    for (const auto& row : rows) {
        EXPECT_TRUE(registry->IsRegistered(row.id));
        EXPECT_EQ(registry->GetVTable(row.id), VTableOf(row.object));
        const NOX::SSerializedClass* entry = registry->FindByVTable(VTableOf(row.object));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->classId, row.id);
        EXPECT_EQ(entry->size, row.size);
    }
    EXPECT_FALSE(registry->IsRegistered(0xA5C1FFFFu));
    EXPECT_EQ(registry->GetVTable(0xA5C1FFFFu), nullptr);
}

TEST(SerializationRegistry, ASecondRegistrationOfAnIdReplacesTheFirst) {
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    RegisterTypes();
    const u32 id = 0xA5C1B001u;
    // Leaf already has an entry under kLeafId from RegisterTypes, so for a moment two ids share
    // its table. Node then takes over the second id.
    ASSERT_TRUE(registry->Register<Leaf>(id));
    ASSERT_TRUE(registry->Register<Node>(id));
    Leaf leaf;
    Node node;
    EXPECT_EQ(registry->GetVTable(id), VTableOf(&node));
    // The leaf's own registration stands.
    EXPECT_EQ(registry->FindByVTable(VTableOf(&leaf))->classId, kLeafId);
    EXPECT_EQ(registry->FindById(id)->size, sizeof(Node));
    // The registry is shared by all the tests in the process, so the extra id is taken out again.
    registry->Unregister(id);
}

TEST(SerializationRegistry, IdZeroAndClassesWithTwoPolymorphicBasesAreRefused) {
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    // Id 0 is turned down even for a class that registers well under another id, and a refusal
    // leaves no entry behind.
    EXPECT_FALSE(registry->Register<Leaf>(0));
    EXPECT_FALSE(registry->IsRegistered(0));
    EXPECT_EQ(registry->GetVTable(0), nullptr);
    EXPECT_FALSE(registry->Register<TwoBases>(0xA5C1B002u));
    EXPECT_FALSE(registry->IsRegistered(0xA5C1B002u));
}

TEST(SerializationRegistry, APrototypeConstructorKeepsRegistrationQuiet) {
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    // No other id may be drawn between this reading and the last check. If the counter stands at
    // 41, registration must leave it at 41 and the live object below must get 42.
    u32 before = NOX::CObject3dId::GetLastUniqueId();
    ASSERT_TRUE(registry->Register<Quiet>(0xA5C1B003u));
    EXPECT_EQ(NOX::CObject3dId::GetLastUniqueId(), before);
    Quiet live;
    EXPECT_EQ(registry->GetVTable(0xA5C1B003u), VTableOf(&live));
    EXPECT_EQ(live.m_Id.GetUniqueId(), before + 1);
}

}  // namespace
