// The menu movies' sounds: which libraries a movie loads (the allowed names of the list),
// how the player and the audio manager share them, where a sound character finds its
// template, and how its five instances and the movie's playing list behave. The audio
// library runs on the stand-in device with its output silent; the libraries are the
// audio tests' bank, written by the bank writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"
#include "QuibPlayer/Sound/CQW_ZSound.h"
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/TonalLib/TonalTestSupport.h"
#include "tests/QuibPlayer/Sound/MovieSoundTestSupport.h"

using namespace QuibTest;

namespace {

TEST_F(MovieSound, TheListOfAllowedNamesDecidesWhetherTheMovieLibraryLoads) {
    struct Case {
        const char* list;  // null: no list file
        bool loaded;
    };
    const Case cases[] = {{"MAIN_PAGE", true}, {"main_page", true}, {"Main_Pag", false}, {"other", false},
                          {"", true}, {nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "(no list)");
        if (c.list) {
            PutList(c.list);
        } else {
            rig.Files().files.erase("Sfx\\List.xml");
        }
        player.reset(new CQW_ZPlayer(nullptr));
        player->GetSndMng().LoadFileList("Sfx\\List.xml");
        CQW_ZFlashFile* movie = Open();
        const CQW_ZSoundMng* sounds = movie->GetSoundMng();
        ASSERT_NE(sounds, nullptr);
        const SQW_ZSoundLibEntry& entry = sounds->GetMovieTable()[0];
        EXPECT_EQ(entry.InUse(), c.loaded);
        EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), c.loaded ? 1 : 0);
        // The movie asks for ".rws"; the audio manager reads the pack as ".xml".
        if (entry.InUse()) {
            EXPECT_STREQ(entry.poLib->GetName(), kMovieLibrary);
        }
        // Without its library the movie's sounds have no template and play nothing.
        CQW_ZSound* click = Sound(movie, 1);
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->GetTemplate() != nullptr, c.loaded);
        click->Play(nullptr, false);
        EXPECT_EQ(Listed(sounds, click), c.loaded ? 1 : 0);
        Close(movie);
        EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
    }
}

TEST_F(MovieSound, TheSameMovieTwiceSharesOneLibraryInTwoPlayerEntries) {
    CQW_ZFlashFile* first = Open();
    CQW_ZFlashFile* second = Open();
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    EXPECT_EQ(audio->GetSoundLibCount(), 1);
    EXPECT_EQ(audio->GetSoundLibRefCount(0), 2);
    EXPECT_EQ(PlayerEntries(), 2);
    first->Reset();
    EXPECT_EQ(PlayerEntries(), 1);
    EXPECT_EQ(audio->GetSoundLibRefCount(0), 1);
    // The second movie's sounds still play from the library the first one let go.
    CQW_ZSound* click = Sound(second, 1);
    click->Play(nullptr, false);
    EXPECT_EQ(Playing(click), 1);
    second->Reset();
    EXPECT_EQ(PlayerEntries(), 0);
    EXPECT_EQ(audio->GetSoundLibCount(), 0);
}

TEST_F(MovieSound, TheStandardLibraryTemplateWinsOverTheMovieOne) {
    CQW_SoundLib* common = player->GetSndMng().LoadStdLibrary("Sfx\\Common.xml", false);
    ASSERT_NE(common, nullptr);
    // A second request only counts; the standard library is not subject to the list.
    PutList("nothing_else");
    player->GetSndMng().LoadFileList("Sfx\\List.xml");
    EXPECT_EQ(player->GetSndMng().LoadStdLibrary("Sfx\\Common.xml", false), common);
    EXPECT_EQ(player->GetSndMng().GetStdTable()[0].iUseCount, 2);

    rig.Files().files.erase("Sfx\\List.xml");
    player.reset(new CQW_ZPlayer(nullptr));
    common = player->GetSndMng().LoadStdLibrary("Sfx\\Common.xml", false);
    CQW_ZFlashFile* movie = Open();
    const SQW_ZSoundLibEntry& own = movie->GetSoundMng()->GetMovieTable()[0];
    ASSERT_TRUE(own.InUse());
    ASSERT_NE(own.poLib, common);
    CQW_ZSound* click = Sound(movie, 1);
    ASSERT_NE(click->GetTemplate(), nullptr);
    EXPECT_EQ(click->GetTemplate(), common->GetTemplateByName("Click"));
    EXPECT_NE(click->GetTemplate(), own.poLib->GetTemplateByName("Click"));
    EXPECT_EQ(click->GetType(), CQW_ZCharacter::eTYPE_MOVIE_SOUND);
    EXPECT_STREQ(click->GetName(), "Click");
}

TEST_F(MovieSound, ASixthQuickPlayIsIgnoredAndAFinishedSoundStartsAgainOnSlotZero) {
    CQW_ZFlashFile* movie = Open();
    CQW_ZSound* click = Sound(movie, 1);
    ASSERT_EQ(click->GetSlotCount(), 5);
    for (int i = 0; i < 5; ++i) {
        click->Play(NOX_NEW CQW_ZSoundInfo, true);
        EXPECT_EQ(click->GetNextSlot(), i + 1);
    }
    EXPECT_EQ(Playing(click), 5);
    // Every slot busy: the request is dropped (its information with it).
    CQW_ZSoundInfo* sixth = NOX_NEW CQW_ZSoundInfo;
    click->Play(sixth, true);
    EXPECT_EQ(click->GetNextSlot(), 5);
    for (u8 i = 0; i < 5; ++i) EXPECT_NE(click->GetSlot(i)->poInfo, nullptr);
    EXPECT_EQ(Playing(click), 5);

    // The click lasts a tenth of a second; the movie's frames follow it until it ends.
    for (int i = 0; i < 20; ++i) {
        rig.Frames(1);
        movie->Frame(0.016f);
    }
    EXPECT_EQ(Playing(click), 0);
    EXPECT_FALSE(click->IsInPlayingList());
    EXPECT_EQ(click->GetPlayingTime(), 0.0f);
    click->Play(nullptr, false);
    EXPECT_TRUE(click->GetSlot(0)->poSound->IsPlaying());
    EXPECT_EQ(click->GetNextSlot(), 1);
    EXPECT_EQ(click->GetSlot(0)->poInfo, nullptr);
}

TEST_F(MovieSound, ASoundStartedAgainStaysOnceInThePlayingListAndStopSoundsReachesAll) {
    CQW_ZFlashFile* movie = Open();
    CQW_ZSoundMng* sounds = movie->GetSoundMng();
    CQW_ZSound* click = Sound(movie, 1);
    CQW_ZSound* beep = Sound(movie, 2);
    click->Play(nullptr, false);
    beep->Play(nullptr, false);
    click->Play(nullptr, false);
    // Listed once each, the one behind the repeated one still reached.
    EXPECT_EQ(Listed(sounds, click), 1);
    EXPECT_EQ(Listed(sounds, beep), 1);
    movie->Frame(0.016f);
    EXPECT_GT(beep->GetPlayingTime(), 0.0f);

    movie->StopSounds();
    EXPECT_EQ(Playing(click), 0);
    EXPECT_EQ(Playing(beep), 0);
    EXPECT_EQ(sounds->GetFirstPlaying(), nullptr);
    EXPECT_FALSE(click->IsInPlayingList());
}

TEST_F(MovieSound, ADefinitionWithAnUnendedNameOrARepeatedIdMakesNoSecondSound) {
    // The first "Click" wins; a name running past its tag leaves a silent sound.
    rig.Files().Put(kMovie, QuibTest::Movie("header rate=25 characters=4\n"
                                            "DefineSound id=1 name=Click\n"
                                            "DefineSound id=1 name=Beep repeat=yes\n"
                                            "tag 14 0300 0000 426565\n"
                                            "tag 14 04\n" +
                                            Frames()));
    CQW_ZFlashFile* movie = Open();
    EXPECT_STREQ(Sound(movie, 1)->GetName(), "Click");
    CQW_ZSound* unended = Sound(movie, 3);
    ASSERT_NE(unended, nullptr);
    EXPECT_EQ(unended->GetName(), nullptr);
    EXPECT_EQ(unended->GetTemplate(), nullptr);
    unended->Play(NOX_NEW CQW_ZSoundInfo, true);
    EXPECT_EQ(movie->GetSoundMng()->GetFirstPlaying(), nullptr);
    // A body too short for its id makes nothing.
    EXPECT_EQ(Sound(movie, 2), nullptr);
    EXPECT_EQ(Sound(movie, 4), nullptr);
}

// The seeds of the list's fuzz target.
TEST(SoundListSeeds, WrittenByTheTest) {
    TestSupport::MatchSeed("sound_list", "list.xml",
                           "<List>\n <Lib name=\"MAIN_PAGE\"/>\n <Lib name=\"options\"/>\n <Lib/>\n</List>\n");
    TestSupport::MatchSeed("sound_list", "empty.xml", "<List/>\n");
}

}  // namespace
