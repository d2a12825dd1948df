// The world, sound and video factories, the end of the engine's world list, and worlds
// driven by the engine's frame according to their flag words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/CCamera.h"
#include "Engine/CEngine.h"
#include "Engine/CGenericWorld.h"
#include "Engine/CSoundManager.h"
#include "Engine/CVideoManager.h"
#include "Engine/CWorldManager.h"
#include "Engine/WorldClasses.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/WorldTestSupport.h"

using namespace NOX;

namespace {

// Registers the world classes before each test, since the factory makes only what its registry
// knows.
class WorldFactories : public ::testing::Test {
protected:
    void SetUp() override { RegisterWorldClasses(); }
};

// Counts the sounds alive.
class TestSound : public ISound {
public:
    TestSound() { ++s_iAlive; }
    ~TestSound() override { --s_iAlive; }
    static ISound* Create() { return NOX_NEW TestSound; }
    static int s_iAlive;
};
int TestSound::s_iAlive = 0;

class TestVideoPlayer : public IVideoPlayer {
public:
    static IVideoPlayer* Create() { return NOX_NEW TestVideoPlayer; }
};

TEST_F(WorldFactories, TheGenericWorldIsMadeByItsIdAndNoOtherIdMakesAWorld) {
    // The id is written out instead of taken from the class, so a changed constant makes the test
    // fail.
    CWorld* world = CWorldManager::Create(0x2A22B0F8u);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(dynamic_cast<CGenericWorld*>(world), nullptr);
    EXPECT_EQ(world->GetClassId(), 0x2A22B0F8u);
    EXPECT_EQ(world->GetRefCount(), 1);
    EXPECT_EQ(world->GetFlags(), 0xFFu);
    EXPECT_EQ(world->GetPrivateCamera(), nullptr);  // the creator initialises it
    Release(world);
    // Zero, the two direct neighbours of the valid id and the camera's id are among those refused:
    // a class id of another kind of object makes no world.
    for (u32 id : {0u, 0x2A22B0F7u, 0x2A22B0F9u, 0xDB763BE6u, CCamera::kClassId}) {
        EXPECT_EQ(CWorldManager::Create(id), nullptr) << std::hex << id;
    }
}

TEST_F(WorldFactories, SoundsAndVideoPlayersAreMadeOnlyForRegisteredIds) {
    // Nothing has been registered for sounds or video players yet, so both factories return null.
    EXPECT_EQ(CSoundManager::Create(CSoundManager::kSound2DClassId), nullptr);
    EXPECT_EQ(CVideoManager::Create(CVideoManager::kVideoPlayerClassId), nullptr);
    TRegistry<ISound>::GetInstance()->Register(CSoundManager::kSound3DClassId, &TestSound::Create);
    TRegistry<IVideoPlayer>::GetInstance()->Register(CVideoManager::kVideoPlayerClassId, &TestVideoPlayer::Create);
    // Registering the 3D id must not make the 2D one available. The count of zero that follows
    // shows that the refused call built no sound either.
    EXPECT_EQ(CSoundManager::Create(CSoundManager::kSound2DClassId), nullptr);
    EXPECT_EQ(TestSound::s_iAlive, 0);
    ISound* sound = CSoundManager::Create(CSoundManager::kSound3DClassId);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetRefCount(), 1);
    IVideoPlayer* player = CVideoManager::Create(CVideoManager::kVideoPlayerClassId);
    ASSERT_NE(player, nullptr);
    // Each interface has its own registry, so an id registered for sounds is unknown to the video
    // factory.
    EXPECT_EQ(CVideoManager::Create(CSoundManager::kSound3DClassId), nullptr);

    // A list of sounds gives back what it holds when it goes.
    {
        CSoundManager sounds;
        sounds.Add(sound);
        // Gives up the test's reference. The sound stays alive on the one the list took in Add,
        // and the list's destructor then brings the count to zero.
        Release(sound);
        EXPECT_EQ(TestSound::s_iAlive, 1);
    }
    EXPECT_EQ(TestSound::s_iAlive, 0);
    Release(player);
    // The registries outlive the test. An entry left behind would break the null checks at the top
    // if the test ran again in the same process.
    TRegistry<ISound>::GetInstance()->Unregister(CSoundManager::kSound3DClassId);
    TRegistry<IVideoPlayer>::GetInstance()->Unregister(CVideoManager::kVideoPlayerClassId);
}

TEST_F(WorldFactories, TerminateReleasesTheListedWorldsAndEmptiesTheList) {
    CWorldManager list;
    EXPECT_STREQ(list.GetPath().c_str(), "./");
    // An empty list also counts as success and returns 1.
    EXPECT_EQ(list.Terminate(), 1);  // empty: nothing
    EXPECT_EQ(list.GetSize(), 0u);

    CWorld* kept = CWorldManager::Create(CGenericWorld::kClassId);
    WorldTest::Log log;
    // Only the list holds this one: it goes, and its node with it.
    CWorld* dropped = CWorldManager::Create(CGenericWorld::kClassId);
    WorldTest::ProbeNode* node = NOX_NEW WorldTest::ProbeNode(log, "node");
    dropped->GetObjects3dManager()->Add(node);
    list.Add(kept);
    list.Add(dropped);
    // From here the pointer is good only as long as the list holds the world.
    Release(dropped);
    // One reference from the test and one from the list; the node likewise has the test's and its
    // world's.
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_EQ(node->GetRefCount(), 2);
    EXPECT_EQ(list.Terminate(), 1);
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_EQ(kept->GetRefCount(), 1);
    // The test's own reference is the last one left, which shows that the dropped world was
    // destroyed and let go of its node.
    EXPECT_EQ(node->GetRefCount(), 1);
    Release(node);
    Release(kept);
}

// Two worlds in the engine's list, one with flag word 1 and one with 2, each holding a
// particle system and a drawn node in front of its camera: a frame updates the first
// one's particles only and draws the second one's node only.
TEST(WorldsInTheEngine, TheFlagWordChoosesUpdateOrRender) {
    // The scope and the log are declared outside the block, so they outlive the engine and the
    // probe nodes that write to the log.
    EngineTest::Scope scope;
    WorldTest::Log log;
    {
        CEngine engine;
        SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        ASSERT_EQ(engine.Initialize(&params), 1);
        ASSERT_EQ(engine.InitRenderDevice(&params), 1);
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        const char* names[] = {"updated", "drawn"};
        // The loop value is both the flag word and the index of the name: 1 gives "updated", 2
        // gives "drawn".
        for (u32 flags = 1; flags <= 2; ++flags) {
            const std::string name = names[flags - 1];
            CWorld* world = CWorldManager::Create(CGenericWorld::kClassId);
            ASSERT_NE(world, nullptr);
            ASSERT_EQ(world->Initialize(), 1);
            world->SetFlags(flags);
            CCamera* camera = CCamera::Create();
            GMatrix look;
            // The eye is at the origin looking along +Z, so a node at z = 30 is in front of it and
            // one at z = -30 behind.
            look.LookAt(GVector3(0, 0, 0), GVector3(0, 0, 1), GVector3(0, 1, 0));
            camera->SetLocalMatrix(look);
            world->SetCurrentCamera(camera);
            Release(camera);
            // Only this probe is given a class id of its own, the one for a particle system; the
            // drawn one keeps the default.
            WorldTest::ProbeNode* particles = NOX_NEW WorldTest::ProbeNode(log, (name + " particles").c_str(), 0xD49FD7C1u);
            WorldTest::ProbeNode* drawn = NOX_NEW WorldTest::ProbeNode(log, (name + " node").c_str());
            particles->Place(0, 0, -30);  // behind the camera: never drawn
            drawn->Place(0, 0, 30);
            world->GetObjects3dManager()->Add(particles);
            world->GetObjects3dManager()->Add(drawn);
            Release(particles);
            Release(drawn);
            engine.GetWorldManager()->Add(world);
            // The engine's list is now the world's holder, so emptying that list ends the world.
            Release(world);
        }
        // Limits the run to a single frame, so each expected event can occur just once.
        Host::MutableSettings().frames = 1;
        EXPECT_EQ(engine.Run(), 1);
        // The exact count matters as much as the entries: a third event would mean that the first
        // world also drew or the second also updated its particles.
        ASSERT_EQ(log.events.size(), 2u);
        // Compares just the first 25 characters, up to and including the space after "particles";
        // what follows in the entry is left open.
        EXPECT_EQ(log.events[0].compare(0, 25, "update updated particles "), 0) << log.events[0];
        EXPECT_EQ(log.events[1], "draw drawn node");
        engine.Terminate();
        EXPECT_EQ(engine.GetWorldManager()->GetSize(), 0u);
    }
}

}  // namespace
