// The race sound manager over a table of cars placed by the tests: the audible cars, the
// binding of the pooled sets, the loaders' limits, the frame's switch, the configuration
// file, the volume presets and the balance of the computer cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/GameLib/Sound/RaceSoundRig.h"

namespace {

using RaceSoundRig::Fixture;
// An empty subclass: it adds no state of its own and only gives these tests their own suite name.
// The manager pointer, the rig and the helpers that place, load and reach cars come from the
// shared fixture, so each test starts from a freshly constructed fixture object.
class SoundManagerRace : public Fixture {};

// Dereferences the audio manager without a check, so it may be called only while that manager is
// open, not after a test has closed it.
CQW_Mixer& Mixer() { return *CQW_AudioManager::GetManager()->GetMixer(); }

// Each row places a line of cars, runs one frame and compares the whole set of culled cars. Car 0
// is high-detail and takes none of the ten computer places: in the second row it stands at 500 m
// and is still heard, while car 6 at 900 m loses to ten nearer computer cars.
TEST_F(SoundManagerRace, TheTenNearestComputerCarsAndTheHighDetailOnesSound) {
    struct Row {
        const char* why;
        std::vector<float> distances;  // car 0 (human, high-detail) first
        // Indices of the cars expected to be silent; every car not listed must be heard, so a row
        // fails on a wrongly culled car as well as on a wrongly kept one.
        std::vector<int> culled;
    };
    // In the third row, cars 10 and 11 tie at 200 m for the tenth place and car 10 wins by its
    // position. In the last, nine computer cars lie within 1000 m, so one place is left for cars 1
    // and 10; car 1 comes first in the list and car 10 is culled.
    const Row rows[] = {
        {"11 cars, 1 high-detail: all sound", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {}},
        {"12 cars: the farthest computer car alone is culled",
         {500, 10, 20, 30, 40, 50, 900, 70, 80, 90, 100, 110}, {6}},
        {"two at one distance: the earlier is kept", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 200}, {11}},
        {"beyond 1000 m the first candidate in list order is taken",
         {0, 2000, 10, 20, 30, 40, 50, 60, 70, 80, 3000, 90}, {10}},
    };
    for (const Row& row : rows) {
        MakeCars(static_cast<int>(row.distances.size()), {0}, row.distances);
        Load();
        // The expected sets hold only if exactly one car was loaded as high-detail, so a wrong
        // count stops the test here instead of giving misleading culling failures below.
        ASSERT_EQ(manager->GetHighDetailCount(CQW_SoundManager::eHD_Wheels), 1) << row.why;
        manager->Update(1.0f / 60.0f);
        for (int i = 0; i < count; ++i) {
            const bool culled = std::find(row.culled.begin(), row.culled.end(), i) != row.culled.end();
            EXPECT_EQ(manager->IsCulled(i), culled) << row.why << ", car " << i;
            // The decision is kept in two places, in the manager by index and in the car's own
            // sound component, and the two must agree.
            EXPECT_EQ(Sound(i).IsCulled(), culled) << row.why << ", car " << i;
        }
        // Ends this race before the next row places a different number of cars.
        manager->UnInit();
    }
}

TEST_F(SoundManagerRace, MoreFollowedCarsThanCountedOrCarsPastTheTwentiethEndTheChoice) {
    // Twelve cars, one loaded as a player's (h = 1) but three followed by cameras: the nine
    // computer cars are all heard before the tenth pass, which finds no candidate.
    MakeCars(12);
    Load();
    // Set after the load, so the loaded high-detail count stays at one while cars 0, 3 and 7 are
    // all followed. That mismatch is what makes the choice run out of candidates.
    for (int i : {3, 7}) Sound(i).SetHighDetail(true);
    manager->Update(1.0f / 60.0f);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(manager->IsCulled(i)) << i;
    manager->UnInit();
    // Twenty-two cars: the two past the twentieth are never heard nor touched.
    MakeCars(22, {0});
    Load();
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(manager->SoundCars(), CQW_SoundManager::kMaxCars);
    for (int i : {20, 21}) {
        EXPECT_TRUE(manager->IsCulled(i)) << i;
        // Besides being reported as culled, the extra cars get no computer engine set and are not
        // queued for balancing.
        EXPECT_EQ(Sound(i).GetAIEngine(), nullptr) << i;
        EXPECT_FALSE(Sound(i).IsBalancePending()) << i;
    }
}

TEST_F(SoundManagerRace, WithoutAudioTheMasterCarsListenerPointStandsIn) {
    // No audio (no listener, no sets): the cars are still chosen around where the master
    // car's listener stands, 110 m down the line, so the car at 10 m alone is culled.
    CQW_SoundManager::ReleaseManager();
    // The sound manager is released before the audio manager is closed, and then fetched again,
    // because the fixture's old pointer no longer refers to a live manager.
    ASSERT_TRUE(CQW_AudioManager::CloseManager(true));
    manager = CQW_SoundManager::GetManager();
    std::vector<float> distances = {0.0f};
    // Car i stands at 10 * i metres, up to car 11 at 110 m. Measured from the origin, the farthest
    // would be car 11; measured from the listener point at 110 m it is car 1, 100 m away. The
    // culled car therefore shows which point was used.
    for (int i = 1; i < 12; ++i) distances.push_back(10.0f * i);
    MakeCars(12, {0}, distances);
    Sound(0).SetHighDetail(true);
    // A static member, so it is set through the class and not through car 0.
    CQW_SoundComponent::m_vPosMaster = NOX::GVector3(0.0f, 0.0f, 110.0f);
    manager->Update(1.0f / 60.0f);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(manager->IsCulled(i), i == 1) << i;
}

// Follows pooled sets by address across a change of camera. What matters is that the same set
// objects change owner within a single update, not merely that every car ends up with some set.
TEST_F(SoundManagerRace, ACameraSwitchBindsEverySetAgainInListOrderInThatFrame) {
    MakeCars(4);
    Load();
    manager->Update(1.0f / 60.0f);
    // Before the switch: car 0 has the player's sets, the others a computer driver's.
    ASSERT_NE(Sound(0).GetEngine(), nullptr);
    ASSERT_NE(Sound(0).GetCockpitEngine(), nullptr);
    ASSERT_NE(Sound(0).GetWheels(), nullptr);
    for (int i = 1; i < 4; ++i) {
        ASSERT_NE(Sound(i).GetAIEngine(), nullptr) << i;
        ASSERT_EQ(Sound(i).GetEngine(), nullptr) << i;
    }
    // Remembered so that car 2 can be shown to receive this very object after the switch, not
    // another exterior set.
    DUX_CarEngineSound* exterior = Sound(0).GetEngine();
    std::vector<DUX_CarEngineSound*> computerEngines;
    // Collects the computer sets in slot order, which is the order the later checks expect them to
    // be handed out in. Empty slots are skipped.
    for (int i = 0; i < CQW_SoundManager::kPoolSize; ++i) {
        DUX_CarEngineSound* set = manager->GetEngineSlot(i);
        if (set && set->GetKind() == CQW_SoundComponent::eKind_AI) computerEngines.push_back(set);
    }
    // Three computer cars and exactly three computer sets: after the switch no spare is left, so
    // car 0 can get one only if the sets in use are given up first.
    ASSERT_EQ(computerEngines.size(), 3u);

    // The camera follows car 2, whose engine idles and revs higher than car 0's.
    Physics(2).m_oEngine.m_oProperties.fRpmIdle = 150.0f;
    // Changed after the load, so the new figures can reach the exterior set only when it is bound
    // to car 2.
    Physics(2).m_oEngine.m_oProperties.fRpmLimiter = 900.0f;
    // Both flags change before the one update, so the manager sees a finished switch and never a
    // frame with two followed cars or none.
    Sound(0).SetHighDetail(false);
    Sound(2).SetHighDetail(true);
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(Sound(2).GetEngine(), exterior);
    EXPECT_EQ(exterior->GetOwner(), &Sound(2));
    EXPECT_TRUE(exterior->IsAttached());
    // Car 2's own values, not those of the car whose Init wrote them.
    EXPECT_EQ(exterior->GetIdleRpm(), static_cast<int32_t>(150.0f * 9.549296f));
    EXPECT_EQ(exterior->GetLimiterRpm(), static_cast<int32_t>(900.0f * 9.549296f));
    EXPECT_EQ(Sound(2).GetAIEngine(), nullptr);
    // The computer cars take the free computer sets in list order: 0, 1, 3.
    EXPECT_EQ(Sound(0).GetAIEngine(), computerEngines[0]);
    EXPECT_EQ(Sound(1).GetAIEngine(), computerEngines[1]);
    EXPECT_EQ(Sound(3).GetAIEngine(), computerEngines[2]);
    EXPECT_EQ(Sound(0).GetEngine(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager->IsCulled(i), false) << i;
}

// Calls the loaders directly, with no high-detail car placed, so only these calls use up the
// limits. The last argument marks a load as high-detail.
TEST_F(SoundManagerRace, HighDetailLoadsPastTheirLimitsAreRefused) {
    MakeCars(2, {});
    const char* engine = "Data\\Cars\\TestCar\\EngineExt.dat";
    // Four engine sets of this kind are granted and the fifth is refused, even though every call
    // names the same file.
    for (int i = 0; i < 4; ++i) EXPECT_NE(manager->LoadEngine(engine, false, true), nullptr) << i;
    EXPECT_EQ(manager->LoadEngine(engine, false, true), nullptr);
    EXPECT_EQ(manager->GetHighDetailCount(CQW_SoundManager::eHD_Engine), 5);
    struct Row {
        const char* why;
        int counter;
        // The loaders have different names and arguments, so each row wraps its call and reduces
        // the result to whether a set was returned.
        std::function<bool()> load;
    };
    const Row rows[] = {
        {"wheels", CQW_SoundManager::eHD_Wheels,
         [this] { return manager->LoadWheels("Sfx\\TestCar\\Wheels.whl", false, true) != nullptr; }},
        {"collisions", CQW_SoundManager::eHD_Collisions,
         [this] { return manager->LoadCollisions("Sfx\\TestCar\\Collisions.dat", false, true) != nullptr; }},
        {"damage", CQW_SoundManager::eHD_ExtDamage,
         [this] { return manager->LoadExtDamage("sfx\\DamageSound.xml", false, true) != nullptr; }},
    };
    // These three kinds allow two high-detail loads each, against four for engines.
    for (const Row& row : rows) {
        EXPECT_TRUE(row.load()) << row.why;
        EXPECT_TRUE(row.load()) << row.why;
        EXPECT_FALSE(row.load()) << row.why << ": the third";
    }
    // A failed load gives its count back; a computer car's load counts nothing.
    manager->UnInit();
    EXPECT_EQ(manager->LoadEngine("Data\\Cars\\TestCar\\Missing.dat", false, true), nullptr);
    // The counter stood at 5 before the uninit, so 0 here shows both that the uninit cleared it
    // and that the failed load left nothing behind.
    EXPECT_EQ(manager->GetHighDetailCount(CQW_SoundManager::eHD_Engine), 0);
    EXPECT_NE(manager->LoadEngine(engine, false, false), nullptr);
    EXPECT_EQ(manager->GetHighDetailCount(CQW_SoundManager::eHD_Engine), 0);
}

TEST_F(SoundManagerRace, UpdateDoesNothingBeforeInitNorAfterUnInit) {
    MakeCars(2);
    Load();
    manager->UnInit();
    manager->SetAmbientSoundsManager(NOX_NEW CQW_AmbientSoundsManager(nullptr, -1, 30));
    // The phase is compared with its value at this point, not with a fixed number, because nothing
    // here depends on where in its cycle of three it stopped.
    const int phase = manager->GetFramePhase();
    // Gives the update something visible to do: the previous tunnel state takes the value 1 only
    // when a frame is really processed.
    manager->SetTunnelState(1);
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(manager->GetFramePhase(), phase);
    EXPECT_EQ(manager->GetAmbientSoundsManager()->GetFrameCount(), 0);
    EXPECT_NE(manager->GetPrevTunnelState(), 1);
    manager->Init();
    manager->GetAmbientSoundsManager()->SetEnabled(true);
    manager->Update(1.0f / 60.0f);
    // One processed frame advances the phase by one and wraps after 2, so a phase of 2 becomes 0.
    EXPECT_EQ(manager->GetFramePhase(), (phase + 1) % 3);
    EXPECT_EQ(manager->GetAmbientSoundsManager()->GetFrameCount(), 1);
    EXPECT_EQ(manager->GetPrevTunnelState(), 1);
}

TEST_F(SoundManagerRace, TheConfigurationFileSetsVolumesWeightAndReverbs) {
    CQW_Mixer& mixer = Mixer();
    // Held before the load, so the MENU entry in the file must be ignored.
    mixer.GetCategory(CQW_Mixer::eCat_Menu).bHold = true;
    rig.Files().Put("sfx\\Test.xml", R"(<?xml version="1.0"?>
<AudioConfig>
  <MasterVolume><C>engine</C><A>0.5</A><B>0.25</B></MasterVolume>
  <MasterVolume><C>MENU</C><A>0.1</A><B>0.1</B></MasterVolume>
  <MasterVolume><C>CROWD</C><A>0.75</A><B>junk</B></MasterVolume>
  <FAIWEIGHT value="0.6"/>
  <iReverbTV value="7"/>
  <iReverbExtTunnel value="3"/>
  <iReverbInt value=""/>
  <Other value="9"/>
</AudioConfig>)");
    // Category names match whatever their case, as the lower-case engine entry shows. A goes to
    // the base volume, B to both the volume and the current volume.
    ASSERT_TRUE(manager->LoadAudioGeneralSettings("sfx\\Test.xml", true));
    const CQW_Mixer::SCategory& engine = mixer.GetCategory(CQW_Mixer::eCat_Engine);
    EXPECT_FLOAT_EQ(engine.fBaseVolume, 0.5f);
    EXPECT_FLOAT_EQ(engine.fVolume, 0.25f);
    EXPECT_FLOAT_EQ(engine.fCurrentVolume, 0.25f);
    // An unknown category is MUSIC; an unreadable value is 0.
    const CQW_Mixer::SCategory& music = mixer.GetCategory(CQW_Mixer::eCat_Music);
    EXPECT_FLOAT_EQ(music.fBaseVolume, 0.75f);
    EXPECT_FLOAT_EQ(music.fVolume, 0.0f);
    // A held category is left alone.
    EXPECT_FLOAT_EQ(mixer.GetCategory(CQW_Mixer::eCat_Menu).fBaseVolume, 1.0f);
    EXPECT_FLOAT_EQ(manager->GetAIWeight(), 0.6f);
    EXPECT_EQ(manager->GetReverb(CQW_SoundManager::eReverb_TV), 7);
    EXPECT_EQ(manager->GetReverb(CQW_SoundManager::eReverb_ExtTunnel), 3);
    EXPECT_EQ(manager->GetReverb(CQW_SoundManager::eReverb_Int), 0);
    struct Row {
        int view, tunnel, preset;
    };
    // Views 5 and 6 take the TV preset and views 1 and 2 in tunnel state 1 the exterior tunnel
    // one, while view 3 takes the interior one. View 1 with tunnel state 2 matches none and gives
    // -1.
    for (const Row& row : {Row{5, 0, 7}, Row{6, 0, 7}, Row{1, 1, 3}, Row{2, 1, 3}, Row{3, 0, 0}, Row{1, 2, -1}})
        EXPECT_EQ(manager->ReverbFor(row.view, row.tunnel), row.preset) << row.view << " " << row.tunnel;
    // A file that cannot be read changes nothing.
    EXPECT_FALSE(manager->LoadAudioGeneralSettings("sfx\\Missing.xml", true));
    EXPECT_FLOAT_EQ(manager->GetAIWeight(), 0.6f);
    mixer.GetCategory(CQW_Mixer::eCat_Menu).bHold = false;
}

TEST_F(SoundManagerRace, TheReplayPresetDucksUnderTheMusicAndGivesBothVolumesBack) {
    CQW_Mixer& mixer = Mixer();
    // The four categories the preset lowers; music is left out because its volume decides whether
    // they are lowered at all.
    const int32_t game[] = {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Environment,
                            CQW_Mixer::eCat_Effects};
    for (int32_t c : game) {
        mixer.GetCategory(c).fVolume = 0.8f;
        // Deliberately different from the volume, so a restore that copied one saved value into
        // both fields would be caught.
        mixer.GetCategory(c).fCurrentVolume = 0.7f;
    }
    mixer.GetCategory(CQW_Mixer::eCat_Music).fVolume = 1.0f;
    // Preset 2 leaves the levels alone and, as the next step relies on, saves nothing to restore.
    manager->ActivateVolumesPreset(2);
    for (int32_t c : game) EXPECT_FLOAT_EQ(mixer.GetCategory(c).fVolume, 0.8f) << c;
    // A restore with nothing saved would silence the game: it does nothing.
    manager->ActivateVolumesPreset(0);
    for (int32_t c : game) EXPECT_FLOAT_EQ(mixer.GetCategory(c).fVolume, 0.8f) << c;
    manager->ActivateVolumesPreset(1);
    for (int32_t c : game) {
        EXPECT_FLOAT_EQ(mixer.GetCategory(c).fVolume, 0.4f) << c;
        // The current volume follows the lowered volume, half of 0.8, and is not half of its own
        // 0.7, which would be 0.35. It therefore has to be saved separately.
        EXPECT_FLOAT_EQ(mixer.GetCategory(c).fCurrentVolume, 0.4f) << c;
    }
    manager->ActivateVolumesPreset(0);
    // Both come back: the game is not left quieter after a replay.
    for (int32_t c : game) {
        EXPECT_FLOAT_EQ(mixer.GetCategory(c).fVolume, 0.8f) << c;
        EXPECT_FLOAT_EQ(mixer.GetCategory(c).fCurrentVolume, 0.7f) << c;
    }
    // With the music off the game keeps its level.
    mixer.GetCategory(CQW_Mixer::eCat_Music).fVolume = 0.0f;
    manager->ActivateVolumesPreset(1);
    for (int32_t c : game) EXPECT_FLOAT_EQ(mixer.GetCategory(c).fVolume, 0.8f) << c;
    manager->ActivateVolumesPreset(0);
}

TEST_F(SoundManagerRace, TheComputerCarsAreBalancedByDistanceAndEveryRaceAlike) {
    // Car 0 the player's at the listener; four computer cars within 10 m (weight 1/10 each)
    // and one at 55 m: W = 0.3 / (0.4 + 1/55).
    const std::vector<float> distances = {0.0f, 5.0f, 5.0f, 5.0f, 5.0f, 55.0f};
    // About 0.717, so the car at 55 m, halfway along the 90 m ramp that starts at 10 m, is
    // expected at 1 - 0.5 * 0.717, about 0.641. Distances under 10 m count as 10, which is why the
    // cars at 5 m add 1/10 each.
    const float w = 0.3f / (0.4f + 1.0f / 55.0f);
    // The second race must give the same gains as the first; a weight or gain left over from the
    // first would shift them.
    for (int race = 0; race < 2; ++race) {
        MakeCars(6, {0}, distances);
        Load();
        for (int frame = 0; frame < 8; ++frame) manager->Update(1.0f / 60.0f);
        for (int i = 1; i < 6; ++i) {
            ASSERT_NE(Sound(i).GetAIEngine(), nullptr) << race << " " << i;
            ASSERT_NE(Sound(i).GetAIWheels(), nullptr) << race << " " << i;
            // The four near cars are inside the first 10 m and keep full level; only car 5 is
            // turned down.
            const float gain = i < 5 ? 1.0f : 1.0f - (45.0f / 90.0f) * w;
            EXPECT_NEAR(Sound(i).GetAIEngine()->GetBalanceGain(), gain, 1e-5f) << race << " " << i;
            EXPECT_NEAR(Sound(i).GetAIWheels()->GetBalanceGain(), gain, 1e-5f) << race << " " << i;
        }
        // The player's car is never balanced.
        EXPECT_FLOAT_EQ(Sound(0).GetEngine()->GetBalanceGain(), 1.0f);
        manager->UnInit();
        // The next race starts from the configured weight, not from 1.0.
        EXPECT_FLOAT_EQ(manager->GetAIWeight(), 0.3f);
    }
}

// Needs no fixture: the car and its sets are built directly and the weight is passed in. At 55 m
// the gain is 1 - (45 / 90) * 0.3 = 0.85; from 100 m on the expected gain is the weight itself,
// 0.3.
TEST(CarSoundBalance, TheGainFallsFrom10To100MetresByTheWeight) {
    struct Row {
        float distance;
        bool highDetail, pending;
        float gain;
    };
    const Row rows[] = {{10.0f, false, true, 1.0f},  {55.0f, false, true, 0.85f}, {100.0f, false, true, 0.3f},
                        {150.0f, false, true, 0.3f}, {55.0f, true, true, 0.5f},   {55.0f, false, false, 0.5f}};
    for (const Row& row : rows) {
        CQW_SoundComponent car;
        DUX_CarEngineSound engine("Engine", true);
        DUX_CarWheelsSoundManager wheels("Wheels", true);
        // A starting value that no balanced row produces, so a 0.5 left at the end proves that a
        // high-detail car, or one with no balance pending, was not touched.
        engine.SetBalanceGain(0.5f);
        wheels.SetBalanceGain(0.5f);
        car.SetAIEngine(&engine);
        car.SetAIWheels(&wheels);
        car.SetHighDetail(row.highDetail);
        car.SetBalancePending(row.pending);
        car.SetListenerDistance(row.distance);
        car.BalanceGains(0.3f);
        EXPECT_NEAR(engine.GetBalanceGain(), row.gain, 1e-6f) << row.distance;
        EXPECT_NEAR(wheels.GetBalanceGain(), row.gain, 1e-6f) << row.distance;
        // The request is used up in every row, even when the gains were left alone.
        EXPECT_FALSE(car.IsBalancePending());
        // The sets are declared after the car and so are destroyed before it; detaching them keeps
        // the car from holding dangling pointers when its own destructor runs.
        car.SetAIEngine(nullptr);
        car.SetAIWheels(nullptr);
    }
}

TEST_F(SoundManagerRace, NoComputerCarWithin100MetresLeavesEveryLevel) {
    MakeCars(3, {0}, {0.0f, 150.0f, 300.0f});
    Load();
    for (int frame = 0; frame < 8; ++frame) manager->Update(1.0f / 60.0f);
    for (int i = 1; i < 3; ++i) {
        ASSERT_NE(Sound(i).GetAIEngine(), nullptr);
        EXPECT_FLOAT_EQ(Sound(i).GetAIEngine()->GetBalanceGain(), 1.0f) << i;
        // The distances are still recorded for these cars, so their full level does not come from
        // a missing measurement.
        EXPECT_FLOAT_EQ(Sound(i).GetListenerDistance(), i == 1 ? 150.0f : 300.0f);
    }
}

TEST_F(SoundManagerRace, AnEightCarRaceHoldsFewSoundsAndGivesEverythingBack) {
    // The fixture's manager is released first, so the voice and memory baselines are taken without
    // a sound manager and can be compared exactly at the end.
    CQW_SoundManager::ReleaseManager();
    const int voices = TonalTest::VoicesHeld();
    const u32 external = EngineTest::HeapWatch::FreeExternalBytes();
    manager = CQW_SoundManager::GetManager();
    MakeCars(8);
    Load();
    for (int frame = 0; frame < 8; ++frame) {
        manager->Update(1.0f / 60.0f);
        rig.Frames(1);
    }
    const CQW_AudioManager& audio = *CQW_AudioManager::GetManager();
    int instances = 0, lists = 0;
    for (int slot = 0; slot < CQW_AudioManager::kMaxSoundLibs; ++slot) {
        const CQW_SoundLib* library = audio.GetSoundLib(slot);
        // The null test sits in the loop condition, so an empty library slot simply runs no
        // iterations.
        for (int t = 0; library && t < library->GetSoundsNumber(); ++t) {
            const unsigned int n = library->GetSoundTemplate(t)->GetInstanceCount();
            instances += static_cast<int>(n);
            // Adds one for each template that has at least one instance, however many it holds.
            lists += n > 0;
        }
    }
    RecordProperty("instances", instances);
    RecordProperty("lists", lists);
    RecordProperty("libraries", audio.GetSoundLibCount());
    // Guards the upper bounds below, which would also pass if nothing had been loaded.
    EXPECT_GT(instances, 0);
    EXPECT_LT(instances, 2500);
    EXPECT_LT(lists, 100);
    EXPECT_LT(audio.GetSoundLibCount(), 20);
    manager->UnInit();
    CQW_SoundManager::ReleaseManager();
    // The released manager must not be reached through the fixture's pointer any more.
    manager = nullptr;
    rig.Frames(2);
    EXPECT_EQ(TonalTest::VoicesHeld(), voices);
    EXPECT_EQ(EngineTest::HeapWatch::FreeExternalBytes(), external);
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
    EXPECT_TRUE(CQW_AudioManager::CloseManager(true));
    rig.Frames(1);
    // The earlier check allowed the voices already held at the baseline; with the audio manager
    // closed as well, none may remain.
    EXPECT_EQ(TonalTest::VoicesHeld(), 0);
}

}  // namespace
