// The engine's class registries and post effects: the end of the registries with the
// engine, and the numbering of post effects.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Runtime/AfterFXManager.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

// Fetches the registry for T, making it if need be, as an untyped address, so that holders of
// different types fit in one list.
template <class T>
void* Live() {
    return NOX::TRegistry<T>::GetInstance();
}

}  // namespace

TEST(EngineRegistries, TheEnginesDestructionReleasesTheRegistriesInTheirOrderThenTheSerializationRegistry) {
    EngineTest::Scope scope;
    // Every holder live (the shared-parameter manager's is never filled by the program).
    std::vector<void*> order = {
        Live<NOX::IVertexBuffer>(), Live<NOX::IIndexBuffer>(), Live<NOX::CObject3d>(),
        Live<NOX::CMaterial>(),     Live<NOX::ITexture>(),     Live<NOX::AfterFXBase>(),
        Live<NOX::CWorld>(),        Live<NOX::IAnimTrack>(),   Live<NOX::CAnimator::IBTechnique>(),
        Live<NOX::GArchive>(),      Live<NOX::ISound>(),       Live<NOX::IVideoPlayer>(),
        NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance()};
    for (void* p : order) ASSERT_NE(p, nullptr);

    std::vector<void*> freed;
    {
        // The recorder lives just around the engine's life, so the deallocations it sees are those
        // of that span.
        CoreTest::RecordingAllocator recorder;
        { NOX::CEngine engine; }
        for (const CoreTest::AllocatorCall& c : recorder.Calls(CoreTest::AllocatorCall::kDealloc)) {
            for (void* p : order) {
                // Other blocks are skipped and matches are kept in the order of their release.
                // Comparing with the full list therefore checks the order and also that each
                // holder was freed exactly once.
                if (c.block == p) freed.push_back(p);
            }
        }
    }
    EXPECT_EQ(freed, order);
    EXPECT_TRUE(NOX::TRegistry<NOX::CWorld>::IsReleased());
    EXPECT_EQ(NOX::TRegistry<NOX::CWorld>::GetInstance(), nullptr);  // never a second one
    EXPECT_TRUE(NOX::TSingleton<NOX::CSerializationRegistry>::IsReleased());
    // A holder that was never filled is left empty, not marked.
    EXPECT_EQ(NOX::TSingleton<NOX::CSharedParamManager>::PeekSlot(), nullptr);
}

namespace {

int g_built = 0;
int g_destroyed = 0;

class Effect : public NOX::AfterFXBase {
public:
    Effect() { ++g_built; }
    ~Effect() override { ++g_destroyed; }
    unsigned int GetClassId() const override { return 0xBABE09ABu; }
    void CommitChanges() override {}
    void Render(NOX::CRenderDevice*, const NOX::CCamera*, unsigned int) const override {}
};

NOX::AfterFXBase* MakeEffect() { return NOX_NEW Effect; }
NOX::AfterFXBase* FailEffect() { return nullptr; }

class AfterFX : public ::testing::Test {
protected:
    void SetUp() override {
        g_built = g_destroyed = 0;
        // Both numberings run on in globals; without the reset the numbers expected below would
        // depend on earlier tests.
        NOX::g_uiAfterFXManagerID = 0;
        NOX::g_uiAfterFXID = 0;
        NOX::TRegistry<NOX::AfterFXBase>* registry = NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
        registry->Register(0xBABE09ABu, &MakeEffect);
        registry->Register(0x10EFBABEu, &FailEffect);
    }
    // Runs before m_scope is destroyed, since fixture members outlive TearDown.
    void TearDown() override { NOX::TRegistry<NOX::AfterFXBase>::ReleaseInstance(); }
    EngineTest::Scope m_scope;
};

}  // namespace

TEST_F(AfterFX, EffectsAreNumberedAcrossManagersAndFailuresUseNoNumber) {
    // Made on the heap so that the test can end this manager while the second one still lives.
    NOX::AfterFXManager* first = NOX_NEW NOX::AfterFXManager;
    NOX::AfterFXManager second;
    EXPECT_EQ(first->GetManagerNumber(), 0u);
    EXPECT_EQ(second.GetManagerNumber(), 1u);

    EXPECT_EQ(first->Create(0x12345678u), nullptr);  // not registered
    EXPECT_EQ(first->Create(0x10EFBABEu), nullptr);  // its create function fails
    EXPECT_EQ(first->GetSize(), 0u);

    NOX::AfterFXBase* a = first->Create(0xBABE09ABu);
    NOX::AfterFXBase* b = second.Create(0xBABE09ABu);
    NOX::AfterFXBase* c = first->Create(0xBABE09ABu);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetEffectNumber(), 0u);
    EXPECT_EQ(b->GetEffectNumber(), 1u);
    // The number comes from one shared count, not from the position in a list: c is second in its
    // manager but third overall.
    EXPECT_EQ(c->GetEffectNumber(), 2u);
    EXPECT_NE(a, c);
    EXPECT_EQ(first->GetSize(), 2u);
    EXPECT_EQ(first->FindEffect(0), 0);
    EXPECT_EQ(first->FindEffect(2), 1);
    // FindEffect turns an effect number into a position in this manager's list. Number 1 belongs
    // to the other manager, hence -1.
    EXPECT_EQ(first->FindEffect(1), -1);
    EXPECT_EQ(second.FindEffect(1), 0);

    // The caller's reference and the list's: the last release destroys.
    EXPECT_EQ(a->GetRefCount(), 2);
    NOX::NOX_SAFE_DELETE(first);
    // The manager's end drops just the list's reference, taking the count from 2 to 1, so the
    // caller's pointers stay valid until released.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(g_destroyed, 0);
    NOX::Release(a);
    NOX::Release(c);
    EXPECT_EQ(g_destroyed, 2);
    NOX::Release(b);
    EXPECT_EQ(g_destroyed, 2);  // the second manager still holds it
}

namespace {
// A type of its own gives the test a registry of its own, empty at the start and apart from the
// engine's classes.
struct Shape {
    virtual ~Shape() {}
};
}  // namespace

TEST(EngineRegistries, RegisteredIdsComeInAscendingOrderIntoTheCallersArray) {
    NOX::TRegistry<Shape>* registry = NOX::TRegistry<Shape>::GetInstance();
    ASSERT_NE(registry, nullptr);
    NOX::CGrowableArray<u32> ids;
    // Old contents show that the call replaces what is in the array and does not append to it.
    for (u32 v : {5u, 6u, 7u}) ids.push_back(v);
    const u32* storage = ids.begin();
    registry->GetRegisteredIds(ids);  // empty registry: empty array, storage kept
    EXPECT_EQ(ids.size(), 0u);
    EXPECT_EQ(ids.begin(), storage);

    auto make = []() -> Shape* { return nullptr; };
    // Registered out of order, with two ids that have the top bit set. A signed comparison would
    // put 0x80000000 and 0xE521B7E5 first; the expected order is unsigned.
    for (u32 id : {0xE521B7E5u, 0x00810F4Cu, 0x80000000u, 0x011A7E53u}) registry->Register(id, make);
    registry->GetRegisteredIds(ids);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], 0x00810F4Cu);
    EXPECT_EQ(ids[1], 0x011A7E53u);
    EXPECT_EQ(ids[2], 0x80000000u);
    EXPECT_EQ(ids[3], 0xE521B7E5u);
    NOX::TRegistry<Shape>::ReleaseInstance();
    // A released registry yields null from GetInstance, as the CWorld check above shows.
    // Forgetting the release lets this test run again in the same process.
    NOX::TRegistry<Shape>::ForgetRelease();
}
