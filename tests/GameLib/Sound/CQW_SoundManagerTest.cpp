// The race sound singleton, and what a car's sound component offers the car: its
// backfire sets and the flags the race sets (its nitro sound: CQW_NitroSoundTest.cpp).
#include <gtest/gtest.h>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

// The first assertion needs a process in which no manager exists yet, and the releases at the end
// restore that state. A test that leaves the singleton behind stops this one at its first line.
TEST(RaceSoundManager, OneSingletonReadingTheAudioConfiguration) {
    ASSERT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
    CQW_SoundManager* manager = CQW_SoundManager::GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CQW_SoundManager::GetManager(), manager);
    EXPECT_STREQ(manager->GetAudioConfigPath(), "sfx\\AudioConfig.xml");
    EXPECT_FLOAT_EQ(manager->GetAIWeight(), 0.3f);

    manager->SetVehicles(3, 4, nullptr);
    EXPECT_EQ(manager->GetNumVehicles(), 3);
    EXPECT_EQ(manager->GetNumTotalVehicles(), 4);
    manager->Init();
    EXPECT_TRUE(CQW_SoundManager::s_bInit);
    manager->SetTunnelState(1);
    manager->Update(1.0f / 60.0f);
    // The state set before the update has become the previous one after a single update.
    EXPECT_EQ(manager->GetPrevTunnelState(), 1);
    manager->UnInit();
    EXPECT_FALSE(CQW_SoundManager::s_bInit);
    // The next race balances with the configured weight again.
    EXPECT_FLOAT_EQ(manager->GetAIWeight(), 0.3f);

    // A path that does not fit its room is refused and the old one kept.
    const std::string longPath(CQW_SoundManager::kPathSize, 'a');
    // The string has kPathSize characters, so its terminating zero makes it one too long.
    EXPECT_FALSE(manager->LoadAudioGeneralSettings(longPath.c_str(), true));
    EXPECT_STREQ(manager->GetAudioConfigPath(), "sfx\\AudioConfig.xml");

    CQW_SoundManager::ReleaseManager();
    EXPECT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
    // Releasing again with no manager left must do no harm.
    CQW_SoundManager::ReleaseManager();
}

TEST(CarSoundComponent, TheBackfireSetThatPlays) {
    CQW_SoundComponent sound;
    EXPECT_EQ(sound.GetActiveBackfireSet(), nullptr);
    EXPECT_EQ(sound.GetBackfireSet(3), nullptr);
    CQW_BackfireSoundSet* first = sound.GetBackfireSet(0);
    CQW_BackfireSoundSet* second = sound.GetBackfireSet(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_aiSoundIndex[0], -1);
    // A set counts as active when it is enabled and has entries, and the lowest index wins. The
    // second set has 2 entries but is off, so nothing is active; once both are on, the empty first
    // set is passed over; with 1 entry the first one takes precedence.
    second->m_iNbEntries = 2;
    EXPECT_EQ(sound.GetActiveBackfireSet(), nullptr);  // exists but is not enabled
    second->m_bEnabled = true;
    first->m_bEnabled = true;  // enabled but empty
    EXPECT_EQ(sound.GetActiveBackfireSet(), second);
    first->m_iNbEntries = 1;
    EXPECT_EQ(sound.GetActiveBackfireSet(), first);

    for (int mode : {1, 2}) {
        first->m_iPlayMode = mode;
        EXPECT_TRUE(first->MayPlay(false)) << mode;
    }
    // Mode 0 depends on the argument, while modes 1 and 2 play even when it is false.
    first->m_iPlayMode = 0;
    EXPECT_FALSE(first->MayPlay(false));
    EXPECT_TRUE(first->MayPlay(true));
}

TEST(RaceSoundManager, GameSoundsSwitchTheGameCategoriesOnly) {
    CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
    ASSERT_NE(CQW_AudioManager::GetManager(), nullptr);
    CQW_Mixer& mixer = *CQW_AudioManager::GetManager()->GetMixer();
    CQW_SoundManager sounds;
    // The rows cover all four combinations of the switch and the hold.
    const struct {
        bool on, sfxHeld;
    } rows[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& row : rows) {
        mixer.GetCategory(CQW_Mixer::eCat_Sfx).bHold = row.sfxHeld;
        // The engines start with the opposite hold, so finding row.sfxHeld there afterwards proves
        // that it was handed over and not just left alone.
        mixer.GetCategory(CQW_Mixer::eCat_Engine).bHold = !row.sfxHeld;
        sounds.ActivateGameSounds(row.on);
        for (const int c : {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Environment, CQW_Mixer::eCat_Engine,
                            CQW_Mixer::eCat_Effects}) {
            EXPECT_EQ(mixer.GetCategory(c).bEnabled, row.on) << c;
        }
        EXPECT_TRUE(mixer.GetCategory(CQW_Mixer::eCat_Music).bEnabled);
        EXPECT_TRUE(mixer.GetCategory(CQW_Mixer::eCat_Menu).bEnabled);
        // The effects' hold passes to the engines.
        EXPECT_FALSE(mixer.GetCategory(CQW_Mixer::eCat_Sfx).bHold);
        EXPECT_EQ(mixer.GetCategory(CQW_Mixer::eCat_Engine).bHold, row.sfxHeld);
    }
    CQW_AudioManager::CloseManager(true);
}
