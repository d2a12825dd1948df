// The life of the menu movies' sounds: standard-library sounds that outlive their movie in
// the player's keep-alive slots, the transition that waits for the movie's own sounds,
// StopSounds from inside a sprite, the sound tags (StartSound, not while a jump replays
// frames; SoundStreamHead2) and a button's sounds on the stand-in's voices.
//
// The standard library "Sfx\Common" is the audio tests' bank with its 0.5 s beep renamed
// "Boop": "Click" (0.1 s) is found there first, "Beep" only in the movie's own library.
#include <gtest/gtest.h>

#include <string>

#include "QuibPlayer/Navigation/CQW_ZButton.h"
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/QuibPlayer/Sound/MovieSoundTestSupport.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

class SoundLife : public MovieSound {
protected:
    void SetUp() override {
        MovieSound::SetUp();
        // Without a "Beep" in the standard library, a movie's "Beep" can resolve only to the
        // movie's own library, which gives each test one sound of either kind. If the bank's text
        // changed and the name were not found, replace would throw instead of leaving the pack
        // unaltered.
        std::string pack = SoundTest::TestPackXml();
        const std::string beep = "<szResourceName>Beep<";
        pack.replace(pack.find(beep), beep.size(), "<szResourceName>Boop<");
        rig.Files().Put("Sfx\\Common.xml", pack);
        common = player->GetSndMng().LoadStdLibrary("Sfx\\Common.xml", false);
        ASSERT_NE(common, nullptr);
    }

    // The movie from its source, started by the player (the player owns it).
    CQW_ZFlashFile* Start(const std::string& source) {
        // Index 0 means the load failed.
        rig.Files().Put(kMovie, Movie(source));
        const u32 index = player->Load(kMovie);
        EXPECT_NE(index, 0u);
        return player->GetFile(index);
    }
    // Counts instances that exist, not ones that play: a click character makes five, one for each
    // slot, so one such character reads 5 even when a single click sounds.
    unsigned int ClickInstances() const { return common->GetTemplateByName("Click")->GetInstanceCount(); }
    int Kept() const {
        int n = 0;
        for (u32 i = 0; i < CQW_ZPlayerSndMng::kKeepAliveSlots; ++i) n += player->GetSndMng().GetKeepAlive(i) != nullptr;
        return n;
    }

    // Borrowed from the player's sound manager, which loaded it; the fixture does not release it.
    CQW_SoundLib* common = nullptr;
};

// A movie whose last frame starts the standard click and the movie's own beep.
std::string EndingWithSounds() {
    // One shown frame is the whole timeline, so the first 0.04 s step (1/25 s) starts both sounds
    // and the second reaches the end while they still play.
    return "header rate=25 characters=4\n"
           "DefineSound id=1 name=Click\nDefineSound id=2 name=Beep\n"
           "StartSound id=1\nStartSound id=2\nShowFrame\n";
}

TEST_F(SoundLife, AStandardSoundPlayingAtTheMovieEndIsKeptUntilThePlayerFrameInWhichItStops) {
    CQW_ZFlashFile* movie = Start(EndingWithSounds());
    player->Frame(0.04f);
    CQW_ZSound* click = Sound(movie, 1);
    ASSERT_EQ(Playing(click), 1);
    ASSERT_EQ(ClickInstances(), 5u);
    // Taken now because the click character goes with the movie; afterwards the instance is
    // reachable only through its keep-alive slot.
    const CQW_Sound* played = click->GetSlot(0)->poSound;
    // The timeline is over: without a state machine the movie closes, its click goes on.
    player->Frame(0.04f);
    ASSERT_EQ(player->GetFirstFile(), nullptr);
    ASSERT_EQ(player->GetSndMng().GetKeepAlive(0), played);
    EXPECT_EQ(Kept(), 1) << "the movie's own beep went with the movie";
    // Of the five instances the four idle ones went with the movie, and the playing one is left.
    EXPECT_EQ(ClickInstances(), 1u);
    int frames = 0;
    // The slot is tested before the instance is touched, since the player frame that empties the
    // slot also releases the instance. The limit of 30 turns a sound that is not let go into a
    // failure instead of an endless loop.
    while (player->GetSndMng().GetKeepAlive(0) && frames < 30) {
        rig.Frames(1);
        // Read between the device step and the player step: the slot must be emptied in the very
        // frame that finds the sound stopped, neither earlier nor one frame later.
        const bool stillPlaying = played->IsPlaying();
        player->Frame(0.016f);
        ++frames;
        EXPECT_EQ(player->GetSndMng().GetKeepAlive(0) != nullptr, stillPlaying) << "frame " << frames;
    }
    EXPECT_GT(frames, 3) << "the click lasts a tenth of a second";
    EXPECT_EQ(Kept(), 0);
    EXPECT_EQ(ClickInstances(), 0u);
}

TEST_F(SoundLife, WithoutKeepSoundsEverySoundStopsAtTheMovieEnd) {
    CQW_ZFlashFile* movie = Start(EndingWithSounds());
    EXPECT_TRUE(movie->GetKeepSounds()) << "set from the start";
    // Must be set before the movie ends, as the choice between keeping and stopping is made when
    // it closes.
    movie->SetKeepSounds(false);
    player->Frame(0.04f);
    const int voices = TonalTest::VoicesHeld();
    EXPECT_GE(voices, 2);
    player->Frame(0.04f);
    ASSERT_EQ(player->GetFirstFile(), nullptr);
    EXPECT_EQ(Kept(), 0);
    EXPECT_EQ(ClickInstances(), 0u);
    // The instances are gone as soon as the movie closes, but the voices are counted only after
    // the device has run once.
    rig.Frames(1);
    EXPECT_EQ(TonalTest::VoicesHeld(), 0);
}

// A character has five slots and drops a sixth start, so a second character of the same click is
// needed to have six playing. That makes ten instances before the end: five go to the keep-alive
// slots, and the other five, the sixth sound among them, are released.
TEST_F(SoundLife, WithTheFiveSlotsTakenASixthSoundIsStoppedAndReleased) {
    // Two characters of the click: five starts of one, one of the other.
    CQW_ZFlashFile* movie = Start("header rate=25 characters=4\n"
                                  "DefineSound id=1 name=Click\nDefineSound id=3 name=Click\n"
                                  "StartSound id=1\nStartSound id=1\nStartSound id=1\nStartSound id=1\n"
                                  "StartSound id=1\nStartSound id=3\nShowFrame\n");
    player->Frame(0.04f);
    ASSERT_EQ(Playing(Sound(movie, 1)), 5);
    ASSERT_EQ(Playing(Sound(movie, 3)), 1);
    // Kept for comparing addresses only; the instance is released with the movie and must not be
    // read after that.
    const CQW_Sound* sixth = Sound(movie, 3)->GetSlot(0)->poSound;
    player->Frame(0.04f);
    ASSERT_EQ(player->GetFirstFile(), nullptr);
    EXPECT_EQ(Kept(), 5);
    for (u32 i = 0; i < CQW_ZPlayerSndMng::kKeepAliveSlots; ++i) EXPECT_NE(player->GetSndMng().GetKeepAlive(i), sixth);
    EXPECT_EQ(ClickInstances(), 5u) << "the sixth released, the others kept";
    rig.Frames(1);
    EXPECT_EQ(TonalTest::VoicesHeld(), 5);
    for (int i = 0; i < 30 && Kept(); ++i) {
        rig.Frames(1);
        player->Frame(0.016f);
    }
    EXPECT_EQ(Kept(), 0);
    EXPECT_EQ(ClickInstances(), 0u);
}

TEST_F(SoundLife, AResidentMovieStoppedHandsItsStandardSoundsOverAndPlaysThemAgainWhenRestarted) {
    rig.Files().Put(kMovie, Movie(Source()));
    const u32 id = player->LoadInMemory(kMovie, false);
    ASSERT_NE(id, 0u);
    u32 index = player->ExecuteFromMemory(kMovie, true);
    player->Frame(0.04f);
    CQW_ZFlashFile* movie = player->GetFile(index);
    CQW_ZSound* click = Sound(movie, 1);
    CQW_ZSound* beep = Sound(movie, 2);
    click->Play(nullptr, false);
    beep->Play(nullptr, false);
    const CQW_Sound* played = click->GetSlot(0)->poSound;
    // Unload ends the run but the movie stays in memory, so the movie, click and beep pointers
    // remain usable below.
    player->Unload(index);
    EXPECT_EQ(player->GetSndMng().GetKeepAlive(0), played);
    EXPECT_EQ(Kept(), 1);
    EXPECT_EQ(click->GetSlot(0)->poSound, nullptr) << "the character no longer holds it";
    // The playing list is emptied although the beep's slot still plays, so after a stop an empty
    // list does not mean silence.
    EXPECT_EQ(movie->GetSoundMng()->GetFirstPlaying(), nullptr);
    EXPECT_EQ(Playing(beep), 1) << "the movie's own sound is left as it is";

    // Started again with its characters kept, the click still plays from its first slot.
    index = player->ExecuteFromMemory(kMovie, true);
    // The same object is run again, which is what keeps the character pointers taken in the first
    // run valid.
    ASSERT_EQ(player->GetFile(index), movie);
    click->Play(nullptr, false);
    // The slot was emptied when its instance was handed over, so Play has to supply a new one
    // before it can start.
    ASSERT_NE(click->GetSlot(0)->poSound, nullptr);
    EXPECT_TRUE(click->GetSlot(0)->poSound->IsPlaying());
    EXPECT_EQ(Listed(movie->GetSoundMng(), click), 1);
    player->Unload(index);
    player->UnloadFromMemory(id);
}

// A view that accepts every transition and carries it out itself, counting.
class CountingView : public CQW_ZView {
public:
    // The counter belongs to the test and must outlive the view; the loop below closes the movie
    // before the counter goes out of scope.
    CountingView(CQW_ZFlashFile* movie, int* executed) : CQW_ZView(movie), m_executed(executed) {}
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) override { return 1; }
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition*) override {
        ++*m_executed;
        return true;
    }

private:
    int* m_executed;
};

TEST_F(SoundLife, ATransitionWaitsWhileASoundOfTheMovieOwnLibraryPlaysNotForAStandardOne) {
    struct Case {
        u16 sound;
        bool waits;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.sound == 1 ? "standard click" : "own beep");
        CQW_ZFlashFile* movie = Open();
        int executed = 0;
        movie->SetView(NOX_NEW CountingView(movie, &executed));
        CQW_ZSound* sound = Sound(movie, c.sound);
        sound->Play(nullptr, false);
        movie->GetTransitionMng()->AddTransition("BTN_go", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        // Acceptance comes at once and is the same for both sounds; only the execution, in a later
        // movie frame, depends on what plays.
        ASSERT_EQ(movie->GetTransitionMng()->GetAcceptedCount(), 1u);
        movie->Frame(0.016f);
        // For the click the transition runs in this first frame and the loop below is skipped; for
        // the beep the count is still 0 and the loop follows it.
        EXPECT_EQ(executed, c.waits ? 0 : 1);
        int frames = 0;
        while (!executed && frames < 60) {
            rig.Frames(1);
            const bool stillPlaying = Playing(sound) > 0;
            movie->Frame(0.016f);
            ++frames;
            // The transition must go in the first movie frame that finds the beep stopped, so it
            // is still pending exactly while the beep plays.
            EXPECT_EQ(executed == 0, stillPlaying) << "frame " << frames;
        }
        EXPECT_EQ(executed, 1);
        if (c.waits) {
            EXPECT_GT(frames, 20) << "the beep lasts half a second";
        }
        Close(movie);
    }
}

TEST_F(SoundLife, StopSoundsInsideASpriteStopsEverySoundOfTheMovie) {
    // The sprite's first frame is empty and its second runs the action, so the sounds started on
    // the main timeline are playing when Open returns and stop a frame or more later.
    rig.Files().Put(kMovie, Movie("header rate=25 characters=4\n"
                                  "DefineSound id=1 name=Click\nDefineSound id=2 name=Beep\n"
                                  "DefineSprite id=3\nShowFrame\nDoAction StopSounds\nShowFrame\nEndSprite\n"
                                  "StartSound id=1\nStartSound id=2\nPlaceObject2 depth=1 id=3\n" +
                                  Frames()));
    CQW_ZFlashFile* movie = Open();
    CQW_ZSound* click = Sound(movie, 1);
    CQW_ZSound* beep = Sound(movie, 2);
    ASSERT_EQ(Playing(click), 1);
    ASSERT_EQ(Playing(beep), 1);
    // The device is not run: only the action can stop them.
    for (int i = 0; i < 6 && movie->GetSoundMng()->GetFirstPlaying(); ++i) movie->Frame(0.04f);
    EXPECT_EQ(Playing(click), 0);
    EXPECT_EQ(Playing(beep), 0);
    EXPECT_EQ(movie->GetSoundMng()->GetFirstPlaying(), nullptr);
}

TEST_F(SoundLife, StartSoundPlaysWithItsInformationButNotWhenAJumpReplaysItsFrame) {
    // No tag defines a sound 7, so the second StartSound has nothing to start and must leave the
    // first one undisturbed.
    rig.Files().Put(kMovie, Movie("header rate=25 characters=4\n"
                                  "DefineSound id=1 name=Click\n"
                                  "StartSound id=1 loops=3 in=10 out=900 envelope=0,100,200,50,300,400 syncstop\n"
                                  "StartSound id=7\n"
                                  "ShowFrame\nShowFrame\nShowFrame\nShowFrame\n"));
    CQW_ZFlashFile* movie = Open();
    CQW_ZSound* click = Sound(movie, 1);
    ASSERT_EQ(Playing(click), 1);
    const CQW_ZSoundInfo* info = click->GetSlot(0)->poInfo;
    ASSERT_NE(info, nullptr);
    // Information read from a StartSound tag belongs to the slot that plays it, unlike a button's,
    // which is only lent.
    EXPECT_TRUE(click->GetSlot(0)->bOwnsInfo);
    EXPECT_EQ(info->bSyncStop, 1);
    EXPECT_EQ(info->bNoMultiple, 0);
    EXPECT_EQ(info->usLoops, 3);
    EXPECT_EQ(info->uiInPoint, 10u);
    EXPECT_EQ(info->uiOutPoint, 900u);
    // The six envelope numbers are two points of position, left and right: 0,100,200 and
    // 50,300,400. The count is asserted because point 1 is read next.
    ASSERT_EQ(info->ucEnvelopePoints, 2);
    EXPECT_EQ(info->pEnvelope[1].uiPosition, 50u);
    EXPECT_EQ(info->pEnvelope[1].usLeft, 300);
    EXPECT_EQ(info->pEnvelope[1].usRight, 400);
    // Silence first, so that any sound found after the jump could only come from the replay.
    movie->StopSounds();
    CQW_ZBinParser* parser = movie->GetParser();
    parser->GoToFrame(0, nullptr);
    // Going from frame 0 to frame 3 passes over the frame that holds the StartSound tags.
    parser->GoToFrame(3, nullptr);
    EXPECT_EQ(Playing(click), 0) << "the replayed frame starts nothing";
    EXPECT_EQ(movie->GetSoundMng()->GetFirstPlaying(), nullptr);
    // Shown frames start their sounds again.
    parser->GoToFrame(0, nullptr);
    // With no time left to wait, the next Frame call shows the frame instead of counting down.
    movie->SetFrameCountdown(0.0f);
    movie->Frame(0.04f);
    EXPECT_EQ(Playing(click), 1);
}

TEST_F(SoundLife, SoundStreamHead2SetsTheStreamFormat) {
    struct Case {
        const char* line;
        u8 rate, size, channels, compression, streamRate, streamSize, streamChannels;
        u16 samples;
        s16 latency;
    };
    // Fields left out of the line come out as rate 3, 16 bits and 2 channels. The latency depends
    // on the compression: -5 is kept with compression 2, while 7 becomes 0 with compression 1.
    const Case cases[] = {
        {"SoundStreamHead2", 3, 16, 2, 0, 3, 16, 2, 0, 0},
        {"SoundStreamHead2 rate=1 bits=8 channels=1 compression=2 streamrate=2 streambits=16 streamchannels=1 "
         "samples=12 latency=-5",
         1, 8, 1, 2, 2, 16, 1, 12, -5},
        {"SoundStreamHead2 compression=1 streambits=8 samples=100 latency=7", 3, 16, 2, 1, 3, 8, 2, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        rig.Files().Put(kMovie, Movie(std::string("header rate=25\n") + c.line + "\n" + Frames()));
        CQW_ZFlashFile* movie = Open();
        const CQW_ZSoundMng* s = movie->GetSoundMng();
        EXPECT_EQ(s->m_oPlayback.ucRate, c.rate);
        EXPECT_EQ(s->m_oPlayback.ucSampleSize, c.size);
        EXPECT_EQ(s->m_oPlayback.ucChannels, c.channels);
        EXPECT_EQ(s->m_ucCompression, c.compression);
        EXPECT_EQ(s->m_oStream.ucRate, c.streamRate);
        EXPECT_EQ(s->m_oStream.ucSampleSize, c.streamSize);
        EXPECT_EQ(s->m_oStream.ucChannels, c.streamChannels);
        EXPECT_EQ(s->m_usSampleCount, c.samples);
        EXPECT_EQ(s->m_sLatencySeek, c.latency);
        Close(movie);
    }
}

// Two buttons in a column; the second has three sound characters on slots 1, 2 and 3.
TEST_F(SoundLife, AButtonFocusAndPressPlaySlotsOneTwoAndThreeOnTheVoices) {
    // Characters 20 and 22 are both clicks but separate characters, so the focus sound and the
    // release sound can be counted apart.
    rig.Files().Put(kMovie, Movie("header rate=60 characters=40\n" + ButtonDefinitions() +
                                  "DefineSound id=20 name=Click\nDefineSound id=21 name=Beep\n"
                                  "DefineSound id=22 name=Click\n"
                                  "DefineButtonSound id=10 s1=20 s2=21 s3=22\n" +
                                  PlaceButton(1, 0, 100, "DEFAULT_first") + PlaceButton(2, 0, 200, "second") +
                                  "DoAction Stop\nShowFrame\n"));
    CQW_ZFlashFile* movie = Open();
    CQW_ZInputMng& input = player->GetInputMng();
    movie->GetNavigationMng()->SetEnabledOnlyPad(0);
    // One movie frame with these messages of pad 0.
    auto frame = [&](std::initializer_list<u8> commands) {
        for (u8 c : commands) input.AddMessage({0, c, 0, 0});
        movie->Frame(1.0f / 60.0f);
        // The queue is emptied by hand after each frame; otherwise the next frame would see the
        // same command again.
        input.SetMessageCount(0);
    };
    // Two frames without input let the DEFAULT_ button take the focus; its name then reads
    // "first", without the prefix.
    frame({});
    frame({});
    CQW_ZSound* focus = Sound(movie, 20);
    CQW_ZSound* press = Sound(movie, 21);
    CQW_ZSound* release = Sound(movie, 22);
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus()->GetName(), std::string("first"));
    EXPECT_EQ(TonalTest::VoicesHeld(), 0) << "the first focus is silent";

    frame({CQW_ZInputMng::eCMD_POV_DOWN});
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus()->GetName(), std::string("second"));
    // The focus moves in the frame of the command, but its sound is looked for one frame later.
    frame({});
    EXPECT_EQ(Playing(focus), 1) << "slot 1: the focus moved on";
    EXPECT_EQ(TonalTest::VoicesHeld(), 1);

    frame({CQW_ZInputMng::eCMD_OK});
    frame({});
    EXPECT_EQ(Playing(press), 1) << "slot 2: pressed";
    EXPECT_EQ(Playing(release), 0);
    EXPECT_EQ(TonalTest::VoicesHeld(), 2);
    // No release command is sent: the button lets go by itself a frame after the press sound. The
    // device is not run in this test, so no sound can finish and the voices held add up from 1 to
    // 3.
    frame({});
    EXPECT_EQ(Playing(release), 1) << "slot 3: released";
    EXPECT_EQ(TonalTest::VoicesHeld(), 3);
    // The button's slots keep their information; the sounds' slots only point at it.
    const CQW_ZButtonSound* sounds = static_cast<CQW_ZButton*>(movie->GetCharacterMng()->GetCharacter(10))->GetSound();
    // The button's array is indexed by the slot number itself, so s2 is element 2.
    EXPECT_EQ(press->GetSlot(0)->poInfo, sounds->m_asSlots[2].poInfo);
    // A slot that took ownership here would free information the button still needs for its next
    // press.
    EXPECT_FALSE(press->GetSlot(0)->bOwnsInfo);
}

}  // namespace
