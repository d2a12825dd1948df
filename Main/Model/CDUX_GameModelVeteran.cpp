// The two veteran-medal flags of the game model.
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Model/CDUX_GameModel.h"

void CDUX_GameModel::UpdateVeteranMedals() {
    m_bVeteranMedals = false;
    m_bVeteranMedalsWithHidden = false;
    const CQW_RPG_DynastyMode& dynasty = *m_oRPGSystem.GetDynastyMode();
    const CQW_RPG_Driver& player = *m_oRPGSystem.GetPlayerDriver();
    const int veteran = CQW_RPG_Names::kNSeasons - 1;
    int medalled = 0, openRaces = 0, allRaces = 0;
    for (int championship = 0; championship <= CQW_RPG_Race::kHidden; ++championship) {
        const int n = dynasty.GetNOfEventsForModality(CQW_RPG_Race::eSeason, veteran, championship, 0, 0);
        for (int e = 0; e < n; ++e) {
            const CQW_RPG_Race* race =
                dynasty.GetRaceByModeAndEventId(CQW_RPG_Race::eSeason, veteran, championship, 0, 0, e);
            if (race && player.HasMedaledRace(race->GetId())) ++medalled;
        }
        // The Hidden championship's races count towards the medals but are not asked for
        // by the first flag.
        if (championship < CQW_RPG_Race::kHidden) openRaces += n;
        allRaces += n;
    }
    m_bVeteranMedals = medalled == openRaces;
    m_bVeteranMedalsWithHidden = medalled == allRaces;
}
