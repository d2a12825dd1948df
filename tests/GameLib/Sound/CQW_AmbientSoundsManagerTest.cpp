// The race's ambient song: started a number of calls after it is enabled, looped, from an
// entry point drawn from the clock; stopped when disabled and started again at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/OS/OS.h"
#include "TonalLib/CQW_SoundStream.h"
#include "TonalLib/CQW_StreamPlayer.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

const float kEntryPoints[5] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};

// One song of 0.5 s with five entry points.
std::string Album() {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, 2);
    writer.WriteTag();
    CQW_StreamPlayer::SAlbumHeader header{};
    header.szSongs = 1;
    header.fGain = 1.0f;
    writer.Write(&header, &CQW_StreamPlayer::kHeaderDescriptor);
    CQW_StreamPlayer::SSongRecord song{};
    std::strcpy(song.szTitle, "Crowd");
    std::strcpy(song.szAuthor, "Tests");
    song.fLenght = 0.03f;
    std::strcpy(song.szFile, "Crowd.str");
    std::strcpy(song.szFileAlt, "INVALID");
    for (int e = 0; e < 5; ++e) song.fEntryPoint[e] = kEntryPoints[e];
    song.fGain = 1.0f;
    song.fLoopPoint2 = 1000.0f;
    song.iLoopsNumber = -1;
    writer.Write(&song, &CQW_StreamPlayer::kSongDescriptor);
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// The entry point of a start now, as the game draws it: the clock in microseconds (low 32
// bits) mixed with 123459876, one step of 16807 x modulo 2^31 - 1, u = that x 2^-31, and
// the integer part of 4 u + 0.5.
int ExpectedEntry() {
    const uint64_t ticks = OSGetTick();
    const uint32_t micro = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(ticks) / OS_TIMER_CLOCK * 1e6));
    const int64_t seed = static_cast<int32_t>(micro ^ 123459876u);
    int64_t x = (16807 * seed) % 2147483647;
    if (x < 0) x += 2147483647;
    const double u = static_cast<double>(x) / 2147483648.0;
    return static_cast<int>(4.0 * u + 0.5);
}

class AmbientSong : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        rig.Files().Put("Music\\Crowd.str", TonalTest::ToneStream(300.0, 0.5));
        rig.Files().Put("Music\\Ambience.alb", Album());
    }
    CQW_StreamPlayer* Player() { return CQW_AudioManager::GetManager()->CreateStreamPlayer("Ambience", "Music\\Ambience.alb"); }
};

TEST_F(AmbientSong, StartsAfterItsThresholdFromADrawnEntryPoint) {
    CQW_StreamPlayer* player = Player();
    ASSERT_EQ(player->GetSongCount(), 1);
    CQW_AmbientSoundsManager ambient(player, 0, 3);
    ambient.Process(16);
    EXPECT_EQ(ambient.GetFrameCount(), 0);  // not enabled: nothing counts
    ambient.SetEnabled(true);
    for (int call = 1; call <= 3; ++call) {
        ambient.Process(16);
        EXPECT_FALSE(ambient.IsStarted()) << call;
        rig.Frames(1);
    }
    const int entry = ExpectedEntry();
    EXPECT_EQ(CQW_AmbientSoundsManager::EntryPointNow(), entry);
    ambient.Process(16);
    EXPECT_TRUE(ambient.IsStarted());
    EXPECT_EQ(player->GetPlayStyle(), CQW_AmbientSoundsManager::kPlayStyleLoopSong);
    rig.Frames(3);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->GetStream()->GetPosition(), kEntryPoints[entry]);

    // Disabled, it stops at once; enabled again, it starts at the next call.
    ambient.SetEnabled(false);
    ambient.Process(0);
    EXPECT_FALSE(ambient.IsStarted());
    EXPECT_FALSE(player->IsPlaying());
    rig.Frames(5);
    ambient.SetEnabled(true);
    const int again = ExpectedEntry();
    ambient.Process(16);
    EXPECT_TRUE(ambient.IsStarted());
    rig.Frames(3);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->GetStream()->GetPosition(), kEntryPoints[again]);
}

TEST_F(AmbientSong, NoSongOrNoPlayerPlaysNothing) {
    CQW_StreamPlayer* player = Player();
    {
        CQW_AmbientSoundsManager ambient(player, -1, 0);
        ambient.SetEnabled(true);
        for (int i = 0; i < 3; ++i) ambient.Process(16);
        rig.Frames(3);
        EXPECT_FALSE(ambient.IsStarted());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetPlayStyle(), CQW_AmbientSoundsManager::kPlayStyleLoopSong);
    }
    // The player went back with the manager.
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetStreamPlayerCount(), 0);
    CQW_AmbientSoundsManager silent(nullptr, 0, 0);
    silent.SetEnabled(true);
    silent.Process(16);
    EXPECT_FALSE(silent.IsStarted());
    silent.SetEnabled(false);
    silent.Process(16);
}

}  // namespace
