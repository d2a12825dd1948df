// The jukebox and its album players over engine disc streams: albums of three short songs
// of different tones written here, the music heard in the output on the lockstep clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "IOLib/CRecordWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "TonalLib/CQW_SoundStream.h"
#include "TonalLib/CQW_StreamPlayer.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

// The tones of songs 0, 1 and 2.
const double kTones[] = {500.0, 1000.0, 2000.0};

// An album file in a record format, written by the project's record writer.
std::string AlbumFile(const std::vector<const char*>& files, int format = 2, int count = -1,
                      const char* alternate = nullptr) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    writer.WriteTag();
    CQW_StreamPlayer::SAlbumHeader header{};
    header.szSongs = count < 0 ? static_cast<int32_t>(files.size()) : count;
    header.fGain = 1.0f;
    std::strcpy(header.szFormat, "ADPCM");
    writer.Write(&header, &CQW_StreamPlayer::kHeaderDescriptor);
    for (size_t i = 0; i < files.size(); ++i) {
        CQW_StreamPlayer::SSongRecord song{};
        std::snprintf(song.szTitle, sizeof song.szTitle, "Song %zu", i);
        std::strcpy(song.szAuthor, "Tests");
        song.fLenght = 0.01f;
        std::strcpy(song.szFile, files[i]);
        std::strcpy(song.szFileAlt, alternate && i == 0 ? alternate : "INVALID");
        song.fGain = 1.0f;
        song.fLoopPoint2 = 1000.0f;
        song.iLoopsNumber = 1;
        writer.Write(&song, &CQW_StreamPlayer::kSongDescriptor);
    }
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

std::string Preset(const char* album, const char* usage, int style, bool preload = false) {
    return std::string("<Preset><szAlbumName>") + album + "</szAlbumName><Usage>" + usage +
           "</Usage><fGain>1.0</fGain><iPlayStyle>" + std::to_string(style) + "</iPlayStyle><bPreload>" +
           (preload ? "true" : "false") + "</bPreload></Preset>";
}

class Music : public TonalTest::Audio {
protected:
    // Three songs of 0.3 s under Music\, their album, and the jukebox file of the presets.
    void Disc(const std::string& presets) {
        const char* names[] = {"Music\\a.str", "Music\\b.str", "Music\\c.str"};
        for (int i = 0; i < 3; ++i) rig.Files().Put(names[i], TonalTest::ToneStream(kTones[i], 0.3));
        rig.Files().Put("Music\\Songs.alb", AlbumFile({"a.str", "b.str", "c.str"}));
        rig.Files().Put("Music\\JukeBox.xml", "<JukeBox>" + presets + "</JukeBox>");
    }
    void Start(const std::string& presets) {
        Disc(presets);
        ASSERT_TRUE(rig.Start());
        jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
    }
    // The songs heard so far, by their tones.
    std::vector<int> Heard() {
        std::vector<int> songs;
        for (const TonalTest::Stretch& s : TonalTest::Stretches(rig.Output().left)) {
            int best = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(s.hz - kTones[i]) < kTones[i] * 0.05) best = i;
            }
            songs.push_back(best);
        }
        return songs;
    }
    CQW_StreamPlayer* Player(int preset) { return jukebox->GetPlayer(jukebox->GetPreset(preset).playerSlot); }

    CQW_JukeBox* jukebox = nullptr;
};

}  // namespace

TEST(StreamPlayer, LengthsAndDraws) {
    struct {
        float written, seconds;
    } const lengths[] = {{0.45f, 45.0f}, {3.45f, 225.0f}, {12.30f, 750.0f}, {0.07f, 7.0f},
                                           // lengths no album can mean count as none
                                           {2.7e20f, 0.0f}, {-2.7e20f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
    for (const auto& l : lengths) EXPECT_EQ(CQW_StreamPlayer::LengthToSeconds(l.written), l.seconds) << l.written;
    int32_t state = 1;
    const float draw = CQW_StreamPlayer::Ran0(state);
    EXPECT_NEAR(draw, 0.242586f, 1e-6f);
    EXPECT_EQ(static_cast<int>(10000.0f * draw) % 3, 1);
    EXPECT_NE(state, 1);
}

TEST_F(Music, UsagesSwitchTheMusic) {
    Start(Preset("Music\\Songs.alb", "Menu", 4) + Preset("Music\\Songs.alb", "Game", 4));
    ASSERT_EQ(jukebox->GetPresetCount(), 2);
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetStreamPlayerCount(), 2);
    EXPECT_EQ(Player(0)->GetSongCount(), 3);
    EXPECT_STREQ(Player(0)->GetSong(1).szFile, "Music\\b.str");
    EXPECT_STREQ(Player(0)->GetSong(1).szTitle, "Song 1");
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(10);
    EXPECT_TRUE(Player(0)->IsPlaying());
    EXPECT_FALSE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));  // no restart
    rig.Frames(10);
    EXPECT_TRUE(Player(0)->IsPlaying());
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_None));
    EXPECT_FALSE(Player(0)->IsPlaying());
    EXPECT_EQ(Player(0)->GetStream()->GetStatus(), 0u);
    EXPECT_FALSE(jukebox->SetUsage(CQW_JukeBox::eUsage_None));
    rig.Frames(10);
    // The song is looped (style 4): one stretch of song 0, then silence.
    EXPECT_EQ(Heard(), std::vector<int>({0}));
    EXPECT_LT(SoundTest::RmsDb(rig.Output().left, rig.Played() - 3000, rig.Played()), -80.0);
}

// A usage without a preset stops the music; no usage is current afterwards, so the old
// one can be selected again and plays.
TEST_F(Music, AUsageWithoutPresetLeavesNoUsageCurrent) {
    Start(Preset("Music\\Songs.alb", "Menu", 4));
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(5);
    EXPECT_FALSE(jukebox->SetUsage(CQW_JukeBox::eUsage_Replay));
    EXPECT_EQ(jukebox->GetCurrentUsage(), CQW_JukeBox::eUsage_None);
    EXPECT_FALSE(Player(0)->IsPlaying());
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(5);
    EXPECT_TRUE(Player(0)->IsPlaying());
}

struct StyleCase {
    int style;
    int frames;  // of 100 ms of update time
    std::vector<int> songs;
};

class Styles : public Music, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, PlayTheAlbumInTheirOrder) {
    const StyleCase& c = GetParam();
    Start(Preset("Music\\Songs.alb", "Menu", c.style));
    ASSERT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(c.frames, 100);
    EXPECT_EQ(Heard(), c.songs);
}

// Each song lasts 18 frames and the gap after it about 50 (5 s of update time at 100 ms):
// in 300 frames style 0 ends after its three songs while style 2 goes on.
INSTANTIATE_TEST_SUITE_P(Jukebox, Styles,
                         ::testing::Values(StyleCase{0, 300, {0, 1, 2}}, StyleCase{2, 300, {0, 1, 2, 0, 1}},
                                           StyleCase{5, 200, {0}}),
                         [](const ::testing::TestParamInfo<StyleCase>& info) {
                             return "Style" + std::to_string(info.param.style);
                         });

TEST_F(Music, Style3PlaysEachSongOnceAPass) {
    Start(Preset("Music\\Songs.alb", "Menu", 3));
    ASSERT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(420, 100);
    const std::vector<int> songs = Heard();
    ASSERT_GE(songs.size(), 6u);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> one(songs.begin() + 3 * pass, songs.begin() + 3 * pass + 3);
        std::sort(one.begin(), one.end());
        EXPECT_EQ(one, std::vector<int>({0, 1, 2})) << pass;
    }
}

// The time since the end counts the update time in which the stream reports 0 or 4 while
// the player plays; the next song is started by the update that brings it to 5000 ms.
TEST_F(Music, TheNextSongStartsFiveSecondsOfUpdatesAfterTheEnd) {
    Start(Preset("Music\\Songs.alb", "Menu", 2));
    ASSERT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    CQW_StreamPlayer* player = Player(0);
    for (int song = 1; song <= 2; ++song) {
        const int plays = player->GetPlays();
        int counted = 0;
        bool played = false;
        for (int frame = 0; frame < 600 && !played; ++frame) {
            const int before = player->GetTimeSinceEnd();
            rig.Frames(1);
            played = player->GetPlays() != plays;
            if (played || player->GetTimeSinceEnd() > before) ++counted;
            if (!played) {
                EXPECT_LT(player->GetTimeSinceEnd(), 5000);
            }
        }
        ASSERT_TRUE(played) << song;
        EXPECT_EQ(counted, (5000 + 15) / 16) << song;
        EXPECT_EQ(player->GetCurrentSong(), song);
        EXPECT_EQ(player->GetTimeSinceEnd(), 0);
    }
    // The songs were heard in turn, each after a silence of about five seconds.
    const std::vector<TonalTest::Stretch> heard = TonalTest::Stretches(rig.Output().left);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_GT(static_cast<double>(heard[1].from - heard[0].to), 4.5 * 32000);
}

// (The rig reads the memory files directly; which copy the stream reads is the game file
// layer's business, checked in its own tests.)
TEST_F(Music, APreloadedSongIsInTheRamDriveAndPlays) {
    Start(Preset("Music\\Songs.alb", "Menu", 0, true) + Preset("Music\\Songs.alb", "Game", 0, true));
    jukebox->Preload(CQW_JukeBox::eUsage_Menu);
    EXPECT_TRUE(jukebox->GetPreset(0).preloaded);
    EXPECT_FALSE(jukebox->GetPreset(1).preloaded);
    EXPECT_EQ(jukebox->GetPreset(0).playStyle, 6);
    const int song = Player(0)->GetCurrentSong();
    const char* file = Player(0)->GetSong(song).szFile;
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    ASSERT_NE(drive, nullptr);
    CQW_RamDriveFile* held = drive->FindFile(file);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetCategory(), CQW_RamDrive::eQW_FC_Jukebox);

    // The Game preset preloads but has nothing in the drive: it plays nothing.
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Game));
    rig.Frames(10);
    EXPECT_FALSE(Player(1)->IsPlaying());
    EXPECT_TRUE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    rig.Frames(30);
    EXPECT_TRUE(Player(0)->IsPlaying());  // looped by style 6
    EXPECT_EQ(Heard(), std::vector<int>({song}));
}

TEST_F(Music, PresetsThatMakeNoPresetChangeNothing) {
    Start("<Preset><Usage>Game</Usage><szAlbumName>Music\\Songs.alb</szAlbumName></Preset>" +
          Preset("Music\\Songs.alb", "Menu", 2) +
          "<Preset><Usage>Game</Usage><iPlayStyle>5</iPlayStyle></Preset>"
          "<Preset><szAlbumName>Music\\Songs.alb</szAlbumName><Usage></Usage><fGain></fGain></Preset>");
    ASSERT_EQ(jukebox->GetPresetCount(), 2);
    EXPECT_EQ(jukebox->GetPreset(0).usage, CQW_JukeBox::eUsage_Menu);
    EXPECT_EQ(jukebox->GetPreset(0).playStyle, 2);
    EXPECT_EQ(jukebox->GetPreset(1).usage, CQW_JukeBox::eUsage_None);  // empty texts keep defaults
    EXPECT_EQ(jukebox->GetPreset(1).gain, 1.0f);
    EXPECT_EQ(jukebox->GetPreset(1).playStyle, 6);
}

TEST_F(Music, WithoutTheFileThereIsNoMusic) {
    ASSERT_TRUE(rig.Start());
    jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
    EXPECT_EQ(jukebox->GetPresetCount(), 0);
    EXPECT_FALSE(jukebox->SetUsage(CQW_JukeBox::eUsage_Menu));
    EXPECT_FALSE(jukebox->SetUsage(CQW_JukeBox::eUsage_None));
}

TEST_F(Music, AlbumsThatGiveNoSongs) {
    Disc("");
    rig.Files().Put("Music\\Empty.alb", AlbumFile({}, 2, 0));
    rig.Files().Put("Music\\Short.alb", AlbumFile({"a.str"}, 3, 5));  // claims five, holds one
    ASSERT_TRUE(rig.Start());
    CQW_StreamPlayer player(0);
    EXPECT_FALSE(player.Load("Music\\Empty.alb", false));
    EXPECT_TRUE(player.Load("Music\\Empty.alb", true));
    EXPECT_FALSE(player.Load("Music\\Missing.alb", true));
    EXPECT_EQ(player.GetSongCount(), 0);
    // The default style draws a random song: with no songs there is nothing to play.
    player.SetPlayStyle(6);
    EXPECT_EQ(player.ChooseNextSong(false), -1);
    player.Play(0, -1, -1);
    EXPECT_FALSE(player.IsPlayerPlaying());
    EXPECT_EQ(player.GetStream()->GetQueuedCount(), 0);
    EXPECT_TRUE(player.Load("Music\\Short.alb", false));
    EXPECT_EQ(player.GetSongCount(), 1);
}

// An empty text is an empty text in every record form: the field after it is read as its
// own, whichever of the texts is the empty one.
TEST_F(Music, AnEmptyTextLeavesTheNextFieldItsOwnLine) {
    Disc("");
    ASSERT_TRUE(rig.Start());
    const char* const forms[] = {"TXT0", "BIN0", "TXT1", "BIN1"};
    enum { eTitle, eAuthor, eFile, eAlternate, eFormatName };
    for (int form = 0; form < 4; ++form) {
        for (int empty = eTitle; empty <= eFormatName; ++empty) {
            SCOPED_TRACE(std::string(forms[form]) + ", empty text " + std::to_string(empty));
            CRecordWriter::CMemorySink sink;
            CRecordWriter writer(sink, form);
            writer.WriteTag();
            CQW_StreamPlayer::SAlbumHeader header{};
            header.szSongs = 1;
            header.fGain = 0.5f;  // read before the format name
            std::strcpy(header.szFormat, empty == eFormatName ? "" : "ADPCM");
            writer.Write(&header, &CQW_StreamPlayer::kHeaderDescriptor);
            CQW_StreamPlayer::SSongRecord song{};
            std::strcpy(song.szTitle, empty == eTitle ? "" : "Title");
            std::strcpy(song.szAuthor, empty == eAuthor ? "" : "Author");
            std::strcpy(song.szFile, empty == eFile ? "" : "a.str");
            std::strcpy(song.szFileAlt, empty == eAlternate ? "" : "b.str");
            song.fEntryPoint[0] = 2.0f;  // the field after the last text
            song.fGain = 0.25f;
            song.fLoopPoint2 = 1000.0f;
            song.iLoopsNumber = 3;
            writer.Write(&song, &CQW_StreamPlayer::kSongDescriptor);
            rig.Files().Put("Music\\Empty.alb",
                            std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size())));
            CQW_StreamPlayer player(0);
            ASSERT_TRUE(player.Load("Music\\Empty.alb", false));
            ASSERT_EQ(player.GetSongCount(), 1);
            EXPECT_EQ(player.GetBaseGain(), 0.5f);
            const CQW_StreamPlayer::SSong& read = player.GetSong(0);
            EXPECT_STREQ(read.szTitle, empty == eTitle ? "" : "Title");
            EXPECT_STREQ(read.szAuthor, empty == eAuthor ? "" : "Author");
            EXPECT_STREQ(read.szFile, empty == eFile ? "Music\\" : "Music\\a.str");
            EXPECT_STREQ(read.szFileAlt, empty == eAlternate ? "Music\\" : "Music\\b.str");
            EXPECT_EQ(read.afEntryPoints[0], 2.0f);
            EXPECT_EQ(read.fGain, 0.25f);
            EXPECT_EQ(read.iLoopsNumber, 3);
        }
    }
}

// Albums hold 30 songs at most, and a song path that does not fit its field is refused.
TEST_F(Music, LongAlbumsAndLongNames) {
    Disc("");
    const std::string longName(125, 'n');  // "Music\" in front makes 131 characters
    std::vector<const char*> many(31, "a.str");
    many[1] = longName.c_str();
    rig.Files().Put("Music\\Long.alb", AlbumFile(many, 2, 40));
    ASSERT_TRUE(rig.Start());
    CQW_StreamPlayer player(0);
    ASSERT_TRUE(player.Load("Music\\Long.alb", false));
    EXPECT_EQ(player.GetSongCount(), CQW_StreamPlayer::kMaxSongs);
    EXPECT_STREQ(player.GetSong(1).szFile, "");
    EXPECT_STREQ(player.GetSong(29).szFile, "Music\\a.str");
    const std::string longLibrary(300, 'x');
    EXPECT_EQ(CQW_AudioManager::GetManager()->CreateSoundLib(longLibrary.c_str(), false, false), nullptr);
}

TEST_F(Music, FadesAndTheAlternateFile) {
    Disc("");
    rig.Files().Put("Music\\Alt.alb", AlbumFile({"a.str", "b.str"}, 2, -1, "alt.str"));
    ASSERT_TRUE(rig.Start());
    CQW_StreamPlayer player(0);
    ASSERT_TRUE(player.Load("Music\\Alt.alb", false));
    EXPECT_STREQ(player.GetSong(0).szFileAlt, "Music\\alt.str");
    EXPECT_STREQ(player.GetSong(1).szFileAlt, "");
    player.Play(1, 1, -1);  // the alternate file asked for a song without one
    player.Update(0);
    EXPECT_STREQ(player.GetStream()->GetFileName(), "Music\\b.str");
    player.Play(0, -1, -1);  // the choice is kept
    player.Update(0);
    EXPECT_STREQ(player.GetStream()->GetFileName(), "Music\\alt.str");

    player.SetFadeTime(0);
    player.SetFadeActive(true);
    EXPECT_EQ(player.CalculateFadedGain(16), 1.0f);
    player.Stop();
    EXPECT_TRUE(player.IsFadingOut());
    EXPECT_EQ(player.CalculateFadedGain(16), 0.0f);
    player.SetFadeTime(100);
    player.SetBaseGain(1.0f);
    EXPECT_FLOAT_EQ(player.CalculateFadedGain(50), 0.5f);
    EXPECT_EQ(player.CalculateFadedGain(50), 0.0f);
    EXPECT_FALSE(player.IsFadeActive());
    EXPECT_EQ(player.GetBaseGain(), 0.0f);
}

// The fuzz targets start from files the tests' writers make.
TEST(JukeboxSeeds, AlbumAndJukeboxFiles) {
    TestSupport::MatchSeed("album", "three_songs_text.alb", AlbumFile({"a.str", "b.str", "c.str"}));
    TestSupport::MatchSeed("album", "two_songs_binary.alb", AlbumFile({"a.str", "b.str"}, 3, -1, "alt.str"));
    TestSupport::MatchSeed("jukebox", "two_presets.xml",
                           "<JukeBox>" + Preset("Music\\Songs.alb", "Menu", 4) +
                               Preset("Music\\Songs.alb", "Game", 3, true) + "</JukeBox>");
}
