// The menu movies' sound tests: the audio library on the stand-in device (its output
// silent), the audio tests' bank as the standard ("Sfx\Common") and the movie's own
// library ("Sfx\main_page"), a player without an engine, and movies written by the
// movie writer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
#include "tests/TonalLib/TonalTestSupport.h"

namespace QuibTest {

inline const char kMovie[] = "Menu\\main_page.vxf";
inline const char kMovieLibrary[] = "Sfx\\main_page.xml";

// Frames enough for the tests' time, so that the movie does not end under them.
inline std::string Frames() {
    std::string frames;
    for (int i = 0; i < 60; ++i) frames += "ShowFrame\n";
    return frames;
}

// Two sounds of the test bank, defined in the first frame.
inline std::string Source() {
    return "header rate=25 characters=4\n"
           "DefineSound id=1 name=Click\n"
           "DefineSound id=2 name=Beep\n" +
           Frames();
}

class MovieSound : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        TonalTest::PutTestLibrary(rig.Files(), "Sfx\\Common");
        TonalTest::PutTestLibrary(rig.Files(), "Sfx\\main_page");
        rig.Files().Put(kMovie, QuibTest::Movie(Source()));
        ASSERT_TRUE(rig.Start());
        player.reset(new CQW_ZPlayer(nullptr));
    }
    void TearDown() override {
        for (CQW_ZFlashFile*& m : movies) NOX::NoxDelete(m, NOX::gmem, __FILE__, __LINE__, __func__);
        movies.clear();
        player.reset();
        TonalTest::SilentAudio::TearDown();
    }

    void PutList(const std::string& names) {
        std::string xml = "<List>\n";
        if (!names.empty()) xml += " <Lib name=\"" + names + "\"/>\n";
        xml += "</List>\n";
        rig.Files().Put("Sfx\\List.xml", xml);
    }

    // The movie opened and its first frame (the definitions) parsed.
    CQW_ZFlashFile* Open() {
        CQW_ZFlashFile* movie = NOX_NEW CQW_ZFlashFile(player.get(), static_cast<u32>(movies.size() + 1));
        movies.push_back(movie);
        EXPECT_EQ(movie->Open(kMovie), 1);
        movie->Frame(0.04f);
        return movie;
    }
    void Close(CQW_ZFlashFile* movie) {
        for (CQW_ZFlashFile*& m : movies) {
            if (m == movie) {
                NOX::NoxDelete(m, NOX::gmem, __FILE__, __LINE__, __func__);
                m = nullptr;
            }
        }
    }
    static CQW_ZSound* Sound(CQW_ZFlashFile* movie, u16 id) {
        return dynamic_cast<CQW_ZSound*>(movie->GetCharacterMng()->GetCharacter(id));
    }
    static int InUse(const SQW_ZSoundLibEntry* table, u32 size) {
        int n = 0;
        for (u32 i = 0; i < size; ++i) n += table[i].InUse();
        return n;
    }
    int PlayerEntries() const {
        return InUse(player->GetSndMng().GetPlayerTable(), player->GetSndMng().GetPlayerTableSize());
    }
    static int Playing(const CQW_ZSound* sound) {
        int n = 0;
        for (u8 i = 0; i < sound->GetSlotCount(); ++i) n += sound->GetSlot(i)->poSound->IsPlaying();
        return n;
    }
    static int Listed(const CQW_ZSoundMng* sounds, const CQW_ZSound* which) {
        // Bounded: a list that loops back on itself counts a character many times.
        int n = 0, steps = 0;
        for (const CQW_ZSound* s = sounds->GetFirstPlaying(); s && steps < 64; s = s->GetNextPlaying(), ++steps) {
            n += s == which;
        }
        return n;
    }

    std::unique_ptr<CQW_ZPlayer> player;
    std::vector<CQW_ZFlashFile*> movies;
};

}  // namespace QuibTest
