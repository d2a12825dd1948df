/*
 * Builds the rows by joining two sources: the career definition, which knows the runners and the
 * driver of each grid slot, and the running race, whose car records hold the current positions.
 * The car's index links them, so the record at index k and grid driver k stand for the same
 * entrant. The constructor does the whole fill, and nothing here refreshes it afterwards.
 */
#include "Main/Screens/Race/CDUX_ZVPauseGameSeason.h"

#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"

CDUX_ZVPauseGameSeason::CDUX_ZVPauseGameSeason(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVPauseGame(file, focusStore, kRows, kFirstCharacter) {
    FillStandings();
}

CQW_RPG_Race* CDUX_ZVPauseGameSeason::SelectedRaceDefinition() {
    CDUX_GameModel* model = GetGameModel();
    if (!model) return nullptr;
    CQW_RPG_DynastyMode* dynasty = model->GetRPGSystem()->GetDynastyMode();
    const CQW_RPG_DynastyMode::SSelection& s = dynasty->GetSelection();
    return dynasty->GetRaceByModeAndEventId(s.iMode, s.iSeason, s.iChampionship, s.iChallengeType,
                                            s.iTournamentType, s.iEventId);
}

CAbsRace* CDUX_ZVPauseGameSeason::RunningRace() {
    CDUX_GameModel* model = GetGameModel();
    const CGDRaceEvent* event = model ? dynamic_cast<const CGDRaceEvent*>(model->GetCurrentRace()) : nullptr;
    if (event && event->GetRace()) return event->GetRace();
    return CQW_RaceView::GetRace();
}

CQW_RPG_Driver* CDUX_ZVPauseGameSeason::GetDriverInPos(int pos) {
    const CQW_RPG_Race* definition = SelectedRaceDefinition();
    const CAbsRace* race = RunningRace();
    if (!definition || !race || pos < 0) return nullptr;
    const int n = definition->GetTotalNumberOfRunners();
    if (pos >= n) return nullptr;
    // A race with fewer cars than its definition has runners has no record past its
    // last car.
    const int cars = n < race->GetNumVehicles() ? n : race->GetNumVehicles();
    // A linear search by position: if the record of car 3 holds position 0, position 0 resolves to
    // grid driver 3. Cars without a record are passed over.
    for (int k = 0; k < cars; ++k) {
        const CAbsVehicleData* data = race->GetVData(k);
        if (data && data->m_poRaceData && data->m_poRaceData->m_iPosition == pos) return definition->GetGridDriver(k);
    }
    return nullptr;
}

void CDUX_ZVPauseGameSeason::FillStandings() {
    const CQW_RPG_Race* definition = SelectedRaceDefinition();
    const int n = definition ? definition->GetTotalNumberOfRunners() : 0;
    CDUX_GameModel* model = GetGameModel();
    const CQW_RPG_Driver* player = model ? model->GetRPGSystem()->GetPlayerDriver() : nullptr;
    // With five runners, rows 0 to 4 are filled and rows 5 to 7 hidden; without a definition n is
    // 0 and every row is hidden.
    for (int i = 0; i < m_iRows; ++i) {
        CDUX_MSTextBtn* row = m_apoRows[i];
        row->SetVisible(i < n);
        if (i >= n) continue;
        const CQW_RPG_Driver* driver = GetDriverInPos(i);
        // The driver is tested first because an unresolved driver and a missing player are both
        // null and would otherwise compare equal.
        row->ChangeStatusTo(driver && driver == player ? CDUX_ZOAbsMultiStatBtn::eSTATE_1
                                                       : CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        // A position nobody resolves to shows no name.
        FillRow(i, driver ? driver->GetName() : nullptr);
    }
}
