// The movies that belong to the selected race: its in-race overlay, its end-race
// overlay, what is shown while it unloads, and its rev counter.
#include <cstdio>
#include <cstring>

#include "GameLib/Base/QW_Rand.h"
#include "GenericLib/RuTiming.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {

typedef CQW_RPG_Race R;

// The random loading screen: its digit is written in place.
char s_szLoadingScreen[] = "Menu\\loading_screen#.vxf";

}  // namespace

// A multiplayer race has one overlay whatever its mode, so it is settled before the mode is looked
// at. Otherwise only viewport 0 has a movie, and tournament and survivor races fall to the null
// default.
const char* CDUX_GameModel::GetGOLayout(int viewport) const {
    const CQW_RPG_Race* race = SelectedRace();
    if (!race) return nullptr;
    if (race->IsMultiplayer()) return viewport <= 1 ? "Menu\\X2_multiplayer.vxf" : nullptr;
    if (viewport != 0) return nullptr;
    switch (race->GetDynastyMode()) {
    case R::eSeason:
        return "Menu\\X2_Career.vxf";
    case R::eChallenge:
        return "Menu\\X2_OverPrint_ch.vxf";
    case R::eTimeAttack:
        return "Menu\\X2_vsClock.vxf";
    case R::eInstantAction:
        // InitAttractMode sets its race up as instant action, so only the menu mode tells the
        // attract race from an ordinary one.
        return m_eMenuMode == eMM_Attract ? "Menu\\GO_Attract.vxf" : "Menu\\X2_OverPrint.vxf";
    case R::ePractice:
        return "Menu\\X2_vsOpp.vxf";
    case R::eTutorial:
        return "Menu\\X2_overprint_tutorial.vxf";
    default:
        return nullptr;
    }
}

// Goes by the mode in the menus' selection, where GetGOLayout goes by the mode the race itself
// holds. Outside multiplayer the viewport plays no part.
const char* CDUX_GameModel::GetGORaceResults(int viewport) const {
    const CQW_RPG_Race* race = SelectedRace();
    if (!race) return nullptr;
    if (race->IsMultiplayer()) return viewport <= 1 ? "Menu\\GO_SRaceResult.vxf" : nullptr;
    switch (m_oRPGSystem.GetDynastyMode()->GetSelection().iMode) {
    case R::eSeason:
    case R::eInstantAction:
    case R::ePractice:
        return "Menu\\endrace_season.vxf";
    case R::eChallenge:
    case R::eTimeAttack:
    case R::eTutorial:
        return "Menu\\endrace_ch.vxf";
    case R::eTournament:
    case R::eSurvivor:
        return "Menu\\endrace_multiplayer.vxf";
    default:
        return nullptr;
    }
}

// The first test that fits decides, so their order matters: the selected time attack mode comes
// before the menu-mode bits, and the career bit before the race's own mode.
const char* CDUX_GameModel::GetLoadingFromRace(bool finished) const {
    if (!finished) return GetRandomLoadingScreen();
    CQW_RPG_Race* race = SelectedRace();
    if (!race) return nullptr;
    const CQW_RPG_DynastyMode& dynasty = *m_oRPGSystem.GetDynastyMode();
    const CQW_RPG_DynastyMode::SSelection& selection = dynasty.GetSelection();
    if (selection.iMode == R::eTimeAttack) return "Menu\\race_result_vsclock.vxf";
    if (m_eMenuMode & eMM_Challenges) return "Menu\\challenge_result.vxf";
    if (m_eMenuMode & eMM_TimeAttack) {
        const RPG::sRPGSystem_RaceResults* mine = race->GetRaceResults(0);
        return mine->bRaceRecord ? "Menu\\vsclock_results.vxf" : GetRandomLoadingScreen();
    }
    if (m_eMenuMode & eMM_Career) return "Menu\\race_results.vxf";
    const int mode = race->GetDynastyMode();
    if (mode == R::eTournament) {
        // The movie follows the number of events in the selected tournament: 5 events give
        // multiplayerrace_results2, and a count other than 3, 5 or 7 gives a random loading
        // screen.
        switch (dynasty.GetNOfEventsForModality(R::eTournament, selection.iSeason, selection.iChampionship,
                                                 selection.iChallengeType, selection.iTournamentType)) {
        case 3:
            return "Menu\\multiplayerrace_results1.vxf";
        case 5:
            return "Menu\\multiplayerrace_results2.vxf";
        case 7:
            return "Menu\\multiplayerrace_results3.vxf";
        default:
            return GetRandomLoadingScreen();
        }
    }
    if (mode == R::eSurvivor) return "Menu\\multiplayerrace_result.vxf";
    // Stands before the quick race test, which would otherwise take a multiplayer instant action
    // race while the eMM_QuickRace bit is set.
    if (mode == R::eInstantAction && dynasty.IsMultiplayerMode()) return "Menu\\multiplayerrace_result.vxf";
    if (m_eMenuMode & (eMM_QuickRace | eMM_VersusOpponents)) return "Menu\\quickrace_results.vxf";
    return GetRandomLoadingScreen();
}

const char* CDUX_GameModel::GetGaugeName() {
    const CQW_RPG_Race* race = SelectedRace();
    if (!race) return nullptr;
    // Two characters of the car's gauge name: the buffer holds them with its terminator.
    const CQW_RPG_Car* car = m_oRPGSystem.GetDUXCars()->GetCarOfType(race->GetCarModelId());
    // A gauge name starting with 07 gives rpm_gauge_07, or rpm_gauge_mp_07 in multiplayer; the
    // longer form needs 16 bytes with its terminator. The next call overwrites the text handed
    // out.
    std::snprintf(m_szGaugeName, sizeof m_szGaugeName, "rpm_gauge_%s%.2s", race->IsMultiplayer() ? "mp_" : "",
                  car ? car->szRPMGauge : "");
    return m_szGaugeName;
}

char CDUX_GameModel::LoadingScreenDigit(uint32_t ticks) {
    // One draw of the race's generator from a seed of the tick count (wrapping as the
    // console's 32-bit count does).
    int32_t seed = static_cast<int32_t>(ticks + 255u);
    // A draw of 0.5 gives n = 50, and 50 % 3 = 2 makes the digit '3'.
    const int n = static_cast<int>(100.0f * QW_Rand(seed));
    return static_cast<char>('1' + n % 3);
}

const char* CDUX_GameModel::GetRandomLoadingScreen() {
    // The place is looked up once and kept, because the first call overwrites the '#' and a later
    // search would find nothing. Callers share this one buffer, so a new draw also changes the
    // name an earlier call returned.
    static char* digit = std::strchr(s_szLoadingScreen, '#');
    *digit = LoadingScreenDigit(static_cast<uint32_t>(RuGetTime()));
    return s_szLoadingScreen;
}
