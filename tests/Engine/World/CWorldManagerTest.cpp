// The world, sound and video factories, and the end of the engine's world list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CVideoManager.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/WorldTestSupport.h"

using namespace NOX;

namespace {

class WorldFactories : public ::testing::Test {
protected:
    void SetUp() override { RegisterWorldClasses(); }
};

// Counts the sounds alive.
class TestSound : public CWIISound2D {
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
    CWorld* world = CWorldManager::Create(0x2A22B0F8u);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(dynamic_cast<CGenericWorld*>(world), nullptr);
    EXPECT_EQ(world->GetClassId(), 0x2A22B0F8u);
    EXPECT_EQ(world->GetRefCount(), 1);
    EXPECT_EQ(world->GetFlags(), 0xFFu);
    EXPECT_EQ(world->GetPrivateCamera(), nullptr);  // the creator initialises it
    Release(world);
    // (The PVS world's id, 0xDB763BE6, makes a world once the platform start has run.)
    for (u32 id : {0u, 0x2A22B0F7u, 0x2A22B0F9u, CCamera::kClassId}) {
        EXPECT_EQ(CWorldManager::Create(id), nullptr) << std::hex << id;
    }
}

// Ids of the test's own classes, which the platform's start never registers (it
// registers the engine's sounds and player under theirs).
constexpr u32 kTestSoundId = 0x5A5A0001u;
constexpr u32 kOtherSoundId = 0x5A5A0002u;
constexpr u32 kTestPlayerId = 0x5A5A0003u;

TEST_F(WorldFactories, SoundsAndVideoPlayersAreMadeOnlyForRegisteredIds) {
    EXPECT_EQ(CSoundManager::Create(kTestSoundId), nullptr);
    EXPECT_EQ(CVideoManager::Create(kTestPlayerId), nullptr);
    TRegistry<ISound>::GetInstance()->Register(kTestSoundId, &TestSound::Create);
    TRegistry<IVideoPlayer>::GetInstance()->Register(kTestPlayerId, &TestVideoPlayer::Create);
    EXPECT_EQ(CSoundManager::Create(kOtherSoundId), nullptr);
    EXPECT_EQ(TestSound::s_iAlive, 0);
    ISound* sound = CSoundManager::Create(kTestSoundId);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetRefCount(), 1);
    IVideoPlayer* player = CVideoManager::Create(kTestPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(CVideoManager::Create(kTestSoundId), nullptr);

    // A list of sounds gives back what it holds when it goes.
    {
        CSoundManager sounds;
        sounds.Add(sound);
        Release(sound);
        EXPECT_EQ(TestSound::s_iAlive, 1);
    }
    EXPECT_EQ(TestSound::s_iAlive, 0);
    Release(player);
    TRegistry<ISound>::GetInstance()->Unregister(kTestSoundId);
    TRegistry<IVideoPlayer>::GetInstance()->Unregister(kTestPlayerId);
}

TEST_F(WorldFactories, TerminateReleasesTheListedWorldsAndEmptiesTheList) {
    CWorldManager list;
    EXPECT_STREQ(list.GetPath().c_str(), "./");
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
    Release(dropped);
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_EQ(node->GetRefCount(), 2);
    EXPECT_EQ(list.Terminate(), 1);
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(node->GetRefCount(), 1);
    Release(node);
    Release(kept);
}

}  // namespace
