// The race's ambient song handed to the race sound manager: the track's song of the
// ambient album from the 30th frame, enabled at once (its first frame counted), the
// jukebox silent meanwhile and given its music back at the end; nothing without the
// audio library or the race sound manager; a stop after the race sound manager has
// deleted the song's manager touches nothing.
#include <gtest/gtest.h>

#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "tools/samplerace/CRaceAmbience.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

class RaceAmbience : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        rig.Files().Put("Music\\JukeBox.xml",
                        "<JukeBox><Preset><szAlbumName>Music\\none.alb</szAlbumName><Usage>Menu</Usage></Preset></JukeBox>");
        ASSERT_TRUE(rig.Start());
        jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
    }
    void TearDown() override {
        CQW_SoundManager::ReleaseManager();
        TonalTest::SilentAudio::TearDown();
    }
    CQW_JukeBox* jukebox = nullptr;
};

TEST_F(RaceAmbience, TheTracksSongFromTheThirtiethFrameWithTheJukeboxSilent) {
    CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
    ASSERT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    CRaceAmbience ambience;
    ASSERT_TRUE(ambience.Start(1));
    const CQW_AmbientSoundsManager* song = sounds->GetAmbientSoundsManager();
    ASSERT_NE(song, nullptr);
    EXPECT_NE(song->GetStreamPlayer(), nullptr);
    EXPECT_EQ(song->GetSongIndex(), 1);
    EXPECT_EQ(song->GetThreshold(), CRaceAmbience::kThreshold);
    EXPECT_TRUE(song->IsEnabled());
    EXPECT_EQ(song->GetFrameCount(), 1);
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_None);

    ambience.Stop();
    EXPECT_FALSE(song->IsEnabled());
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_Menu);

    // The next race: its cars go (the sound manager's UnInit deletes the song's manager),
    // then the race ends.
    ASSERT_TRUE(ambience.Start(0));
    sounds->UnInit();
    EXPECT_EQ(sounds->GetAmbientSoundsManager(), nullptr);
    ambience.Stop();
    EXPECT_FALSE(ambience.IsStarted());
}

TEST_F(RaceAmbience, NothingWithoutTheRaceSoundManager) {
    const int players = CQW_AudioManager::GetManager()->GetStreamPlayerCount();  // the jukebox's
    CRaceAmbience ambience;
    EXPECT_FALSE(ambience.Start(1));
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetStreamPlayerCount(), players);
    ambience.Stop();
}

TEST_F(RaceAmbience, NothingWithoutTheAudioLibrary) {
    ASSERT_TRUE(CQW_AudioManager::CloseManager(true));
    CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
    CRaceAmbience ambience;
    EXPECT_FALSE(ambience.Start(1));
    EXPECT_EQ(sounds->GetAmbientSoundsManager(), nullptr);
}

}  // namespace
