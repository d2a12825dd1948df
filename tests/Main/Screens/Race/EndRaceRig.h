// The rig of the end-race overlays' tests: the overlay rig over the sample disc's own
// end-race movies (the rig's stand-ins for them are taken out), a race of the career
// chosen by its tag with the race mode a test asks among the career's keys, and the
// overlay the race main view opens for player 0 at the race's end. The flow takes the
// overlays' four events from its race state.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/RamDriveFiles.h"

namespace EndRaceTest {

constexpr const char* kSeasonMovie = "Menu\\endrace_season.vxf";
constexpr const char* kChallengeMovie = "Menu\\endrace_ch.vxf";
constexpr const char* kMultiplayerMovie = "Menu\\endrace_multiplayer.vxf";

class EndRaceRig : public OverlayTest::OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();) {
            if (it->first == kSeasonMovie || it->first == kChallengeMovie) it = files.erase(it);
            else ++it;
        }
        for (const char* event : {"EXIT", "EXITRQ", "REPLAY", "RESTARTRQ"}) flow.AddTransition("race", event, "end");
    }

    CQW_RPG_DynastyMode& Dynasty() { return *model->GetRPGSystem()->GetDynastyMode(); }

    // Selects the race of that tag, with mode as the career's race mode; null when the
    // career has no such race.
    CQW_RPG_Race* Select(const char* tag, int mode) {
        CQW_RPG_DynastyMode& d = Dynasty();
        CQW_RPG_Race* r = nullptr;
        for (int i = 0; i < d.GetNOfCareerRaces() && !r; ++i)
            if (std::string(d.GetCareerRace(i)->GetTag()) == tag) r = d.GetCareerRace(i);
        for (int i = 0; i < d.GetNOfMultiplayerRaces() && !r; ++i)
            if (std::string(d.GetMultiplayerRace(i)->GetTag()) == tag) r = d.GetMultiplayerRace(i);
        if (!r) return nullptr;
        d.SetMultiplayerMode(r->IsMultiplayer());
        CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
        s.iMode = mode;
        s.iSeason = r->GetSeason();
        s.iChampionship = r->GetChampionship();
        s.iChallengeType = r->GetChallengeType();
        s.iChallengeEventType = r->GetChallengeEventType();
        s.iTournamentType = r->GetTournamentType();
        s.iEventId = r->GetEventId();
        return d.GetSelectedRace() == r ? r : nullptr;
    }

    // The race of cars cars (car i human-driven when bit i of humans is set) over the
    // selected race, its main movie open, then its end and a frame that places the
    // overlay's objects: the movie of player 0's overlay.
    CQW_ZFlashFile* EndRace(int cars, unsigned int humans) {
        race.Create(cars, humans, OverlayTest::OverlayRace::kOvalTrack, input);
        race.KeepMovies(*player, *model);
        if (!OpenMain()) return nullptr;
        race.Fire(CAbsRace::eEvent_RaceEnd);
        Step();
        return SlotMovie(0);
    }
    // The race over the selected race and the overlay movie opened for player 0 as the
    // flow opens it after a two-player race, then a frame that places its objects.
    CQW_ZFlashFile* OpenOverlay(const char* name, int cars, unsigned int humans) {
        race.Create(cars, humans, OverlayTest::OverlayRace::kOvalTrack, input);
        race.Keep(*player, name);
        CQW_Layout::s_iPlayer = 0;
        m_overlay = player->ExecuteFromMemory(name, true);
        Step();
        return player->GetFile(m_overlay);
    }
    // The career's keys of a mode with no race selected (event -1).
    void SelectKeys(int mode) {
        Dynasty().SetMultiplayerMode(true);
        Dynasty().GetSelection().iMode = mode;
        Dynasty().GetSelection().iEventId = -1;
    }
    void EndAll() {
        if (m_overlay && player) player->Unload(m_overlay);
        m_overlay = 0;
        CloseMain();
        race.End();
        CQW_ZView::s_szViewTransition = nullptr;
    }

    u32 m_overlay = 0;

    // The text an object shows, "(none)" without a text entry.
    static std::u16string Shown(CQW_ZFlashFile* movie, const CQW_ZPlacedObj* obj) {
        const CQW_ZTextEntry* entry = obj ? obj->GetTextEntry() : nullptr;
        if (!entry) return u"(none)";
        const QWchar* text = entry->GetText(movie->GetTextDictionary());
        return text ? std::u16string(text) : u"(null)";
    }
    // The movie's text of key and row (the empty text for a null key); a text the
    // dictionaries lack fails.
    static std::u16string Text(CQW_ZFlashFile* movie, const char* key, int row) {
        if (!key) key = "EMPTY_STRING2", row = 0;
        const s32 id = static_cast<s32>(QBID(key));
        const CQW_ZTextDictionary* dictionary = movie->GetTextDictionary();
        EXPECT_NE(dictionary, nullptr);
        if (!dictionary) return u"(no dictionary)";
        EXPECT_TRUE(dictionary->Exist(id, static_cast<unsigned int>(row))) << key << " " << row;
        return dictionary->GetString(id, static_cast<unsigned int>(row));
    }
    // The child of that name of the named object.
    static CQW_ZPlacedObj* Child(CQW_ZFlashFile* movie, const std::string& parent, const char* name) {
        CQW_ZPlacedObj* p = Find(movie, parent.c_str());
        return p ? Find(p->GetFirstChild(), name) : nullptr;
    }
};

}  // namespace EndRaceTest
