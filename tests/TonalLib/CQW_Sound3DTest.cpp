// The audio library's sound instances as the race sounds drive them before the voices
// exist: what they are told is kept, starts are counted, and a positional sound takes a
// new velocity only on every fourth call.
#include <gtest/gtest.h>

#include "TonalLib/CQW_Sound3D.h"

using NOX::GVector3;

TEST(Sound3D, KeepsWhatItIsToldAndCountsItsStarts) {
    CQW_Sound3D sound;
    EXPECT_EQ(sound.GetKind(), CQW_Sound::eKind_Sound3D);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetGain(), 1.0f);
    sound.SetLooping(false);
    sound.SetGain(0.4f, false);
    sound.SetMaxDist(50.0f);
    sound.SetMinDist(5.0f);
    sound.SetPos(GVector3(1, 2, 3));
    sound.Play();
    sound.Play();
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.GetPlayCount(), 2u);
    EXPECT_FALSE(sound.IsLooping());
    EXPECT_EQ(sound.GetGain(), 0.4f);
    EXPECT_EQ(sound.GetMaxDist(), 50.0f);
    EXPECT_EQ(sound.GetMinDist(), 5.0f);
    EXPECT_EQ(sound.GetPos().z, 3.0f);
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_EQ(sound.GetPlayCount(), 2u);
}

TEST(Sound3D, FourVelocitiesReachItOnce) {
    CQW_Sound3D sound;
    for (int call = 1; call <= 8; ++call) {
        sound.SetVel(GVector3(static_cast<float>(call), 0, 0));
        const float expected = call < 4 ? 0.0f : (call < 8 ? 4.0f : 8.0f);
        EXPECT_EQ(sound.GetVel().x, expected) << call;
    }
}

TEST(Sound3D, TheUpdateAppliesWhileStartedOrForced) {
    CQW_Sound3D sound;
    sound.UpdateProperties(16, false);
    EXPECT_EQ(sound.GetLastElapsed(), 0u);
    sound.UpdateProperties(0, true);
    sound.Play();
    sound.UpdateProperties(33, false);
    EXPECT_EQ(sound.GetLastElapsed(), 33u);
}
