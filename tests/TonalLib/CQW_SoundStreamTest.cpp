// The library stream's command queue over an engine disc stream: commands that wait for
// the stream, the drop of a command that stays blocked, the full queue, detaching, and
// the output volume the album players rely on.
#include <gtest/gtest.h>

#include "Engine/Sound/ISound.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_SoundStream.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

class Streams : public TonalTest::Audio {
protected:
    void SetUp() override { rig.Files().Put("Music\\a.str", TonalTest::ToneStream(440.0, 0.5)); }
    CQW_SoundStream stream{"test", false, true};
};

}  // namespace

TEST_F(Streams, ABlockedGainHoldsThePlayBehindItUntilItIsDropped) {
    EXPECT_EQ(stream.GetKind(), 4);
    EXPECT_EQ(stream.GetPlaybackTime(), -1.0f);
    ASSERT_TRUE(stream.AttachStream("Music\\a.str", true));
    stream.DeQueueCommands();
    ASSERT_TRUE(stream.HasSound());
    EXPECT_EQ(stream.GetPlaybackTime(), 0.0f);
    EXPECT_EQ(stream.GetStatus(), 0u);  // opened, stopped
    stream.SetGain(0.5f);
    stream.Play();
    // Four attempts in the first drain, one in each later one: twelve failed attempts by
    // the end of the ninth drain, which drops the gain.
    for (int drain = 1; drain <= 8; ++drain) {
        stream.DeQueueCommands();
        EXPECT_EQ(stream.GetQueuedCount(), 2) << drain;
        EXPECT_EQ(stream.GetFirstCommand()->type, CQW_SoundStream::eCmd_Gain) << drain;
        EXPECT_EQ(stream.GetBlockedCount(), 3 + drain) << drain;
    }
    stream.DeQueueCommands();
    EXPECT_EQ(stream.GetQueuedCount(), 1);
    EXPECT_EQ(stream.GetFirstCommand()->type, CQW_SoundStream::eCmd_Play);
    EXPECT_EQ(stream.GetStatus(), 0u);
    stream.DeQueueCommands();
    EXPECT_EQ(stream.GetQueuedCount(), 0);
    EXPECT_EQ(stream.GetBlockedCount(), 0);
    EXPECT_EQ(stream.GetStatus(), 2u);
    EXPECT_EQ(stream.GetGain(), 1.0f);  // the dropped gain never ran
    // Now a gain runs at once.
    stream.SetGain(0.5f);
    stream.DeQueueCommands();
    EXPECT_EQ(stream.GetGain(), 0.5f);
    EXPECT_FLOAT_EQ(stream.GetEngineSound()->GetVolume(), 0.5f);
}

TEST_F(Streams, TheHundredAndFirstCommandIsLost) {
    for (int i = 0; i < CQW_SoundStream::kNumCommands; ++i) ASSERT_NE(stream.EnqueueNOPCommand(), nullptr) << i;
    EXPECT_EQ(stream.EnqueueNOPCommand(), nullptr);
    EXPECT_FALSE(stream.AttachStream("Music\\a.str", true));
    EXPECT_EQ(stream.GetQueuedCount(), 100);
    stream.DeQueueCommands();  // no-operations all run
    EXPECT_EQ(stream.GetQueuedCount(), 0);
    EXPECT_NE(stream.EnqueueNOPCommand(), nullptr);
}

TEST_F(Streams, AttachingTheTextNullDetaches) {
    ASSERT_TRUE(stream.AttachStream("Music\\a.str", true));
    stream.DeQueueCommands();
    ASSERT_TRUE(stream.HasSound());
    EXPECT_STREQ(stream.GetFileName(), "Music\\a.str");
    ASSERT_TRUE(stream.AttachStream("null", true));
    EXPECT_STREQ(stream.GetNameSlot(0), "null");
    stream.DeQueueCommands();
    EXPECT_FALSE(stream.HasSound());
    EXPECT_STREQ(stream.GetNameSlot(0), "INVALID");
    EXPECT_EQ(stream.GetStatus(), 0u);
    // A name that does not fit its slot is refused.
    const std::string longName(CQW_SoundStream::kNameSize, 'a');
    EXPECT_FALSE(stream.AttachStream(longName.c_str(), true));
}

TEST_F(Streams, AStreamStillOpeningIsNotInitialised) {
    rig.Files().openAtOnce = false;
    rig.Files().holdRequests = true;
    ASSERT_TRUE(stream.AttachStream("Music\\a.str", true));
    stream.DeQueueCommands();
    EXPECT_EQ(stream.GetStatus(), 4u);
}

TEST_F(Streams, TheOutputVolumeFollowsGainCategoryAndSong) {
    ASSERT_TRUE(rig.Start());
    CQW_Mixer::SCategory& music = CQW_AudioManager::GetManager()->GetMixer()->GetCategory(0);
    ASSERT_TRUE(stream.AttachStream("Music\\a.str", true));
    stream.SetLoop(true);
    stream.Play();
    stream.DeQueueCommands();
    ASSERT_EQ(stream.GetStatus(), 2u);
    stream.SetGain(0.8f);
    stream.DeQueueCommands();
    stream.SetSongFactor(0.5f);
    music.fBaseVolume = 0.5f;
    stream.UpdateVolume();
    EXPECT_FLOAT_EQ(stream.GetEngineSound()->GetVolume(), 0.2f);
    music.bEnabled = false;
    EXPECT_EQ(stream.GetOutputVolume(), 0.0f);
    stream.UpdateVolume();
    EXPECT_EQ(stream.GetEngineSound()->GetVolume(), 0.0f);
    // Stopped: the engine volume is left alone.
    music.bEnabled = true;
    stream.Stop();
    stream.DeQueueCommands();
    stream.UpdateVolume();
    EXPECT_EQ(stream.GetEngineSound()->GetVolume(), 0.0f);
}

TEST_F(Streams, WithAudioOffCommandsAreConsumedWithoutEffect) {
    rig.Start(true);
    ASSERT_TRUE(stream.AttachStream("Music\\a.str", true));
    stream.Play();
    stream.SetGain(0.5f);
    stream.DeQueueCommands();
    EXPECT_EQ(stream.GetQueuedCount(), 0);
    EXPECT_FALSE(stream.HasSound());
    EXPECT_EQ(stream.GetGain(), 1.0f);
}
