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
    // Vehicle 0 leads unless a car is ahead of it.
    bool leads = true;
    const CAbsRace* race = CQW_RaceView::GetRace();
    const CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    const CQW_BaseVehicle* first = vehicles ? vehicles->GetVehicle(0) : nullptr;
    if (const CQW_PlayComponent* play = first ? first->GetPlayComponent() : nullptr)
        leads = vehicles->GetPrevVehicle(play->GetVehicleIndex(), false) == -1;
    CDUX_GameModel* model = GetGameModel();
    const CQW_RPG_Race* selected = model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
    for (int i = 0; i < m_iRows; ++i) {
        const int grid = leads ? i : 1 - i;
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
