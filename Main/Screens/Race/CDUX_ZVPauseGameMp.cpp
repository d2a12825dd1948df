#include "Main/Screens/Race/CDUX_ZVPauseGameMp.h"

#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CDUX_ZVPauseGameMp::CDUX_ZVPauseGameMp(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVPauseGame(file, focusStore, kRows, kFirstCharacter) {
    FillStandings();
}

void CDUX_ZVPauseGameMp::FillStandings() {
    // The two players follow the computer opponents on the grid (grid positions n and
    // n + 1 of a race with n opponents; 0 and 1 when they race alone), and the cars keep
    // their grid position as their index.
    CDUX_GameModel* model = GetGameModel();
    const CQW_RPG_Race* selected = model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
    const int first = selected ? selected->GetPlayerStartingPos() : 0;
    // The first player leads unless the second is somewhere ahead of them.
    bool leads = true;
    const CAbsRace* race = CQW_RaceView::GetRace();
    const CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    const bool both = vehicles && first >= 0 && first + 1 < vehicles->GetNumVehicles();
    const CQW_BaseVehicle* one = both ? vehicles->GetVehicle(first) : nullptr;
    const CQW_BaseVehicle* two = both ? vehicles->GetVehicle(first + 1) : nullptr;
    const CQW_PlayComponent* playOne = one ? one->GetPlayComponent() : nullptr;
    const CQW_PlayComponent* playTwo = two ? two->GetPlayComponent() : nullptr;
    if (playOne && playTwo) {
        const int other = playTwo->GetVehicleIndex();
        int ahead = vehicles->GetPrevVehicle(playOne->GetVehicleIndex(), false);
        // Bounded by the field, should the ranking ever loop.
        for (int steps = 0; ahead >= 0 && ahead != other && steps < CQW_BaseVehicleManager::kMaxRacing; ++steps)
            ahead = vehicles->GetPrevVehicle(ahead, false);
        leads = ahead != other;
    }
    for (int i = 0; i < m_iRows; ++i) {
        const int grid = first + (leads ? i : 1 - i);
        FillRow(i, selected ? selected->GetGridDriverName(grid) : nullptr);
    }
}

void CDUX_ZVPauseGameMp::InitWindow() {
    CDUX_ZVPauseGame::InitWindow();
    CDUX_ZVDialog::ApplyEnabledPad(m_poFile ? m_poFile->GetNavigationMng() : nullptr);
}

bool CDUX_ZVPauseGameMp::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (CDUX_ZVPauseGame::RegisterObj(obj, name)) return true;
    if (!obj || !name || strncasecmp(name, "BTN_Choice5", 11) != 0) return false;
    obj->SetEnabled(false);
    obj->SetVisible(false);
    return false;
}
