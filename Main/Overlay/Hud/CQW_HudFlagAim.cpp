#include "Main/Overlay/Hud/CQW_HudFlagAim.h"

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

CQW_BaseVehicleManager* Vehicles() {
    CAbsRace* race = CQW_RaceView::GetRace();
    return race ? race->GetBaseVehicleMng() : nullptr;
}

// The flag's own frame hides it once it has lost its opponent, but a flag that never had
// one is left as the group showed it, at the layout's authored place over no car.
void NoOpponent(CQW_ZOGO_RPGFlag& flag, CQW_BaseVehicle* human) {
    flag.SetTarget(nullptr, human);
    if (CQW_ZPlacedObj* obj = flag.GetCallbackObj()) obj->SetVisible(false);
}

}  // namespace

int CQW_HudFlagAim::CarAhead(const CQW_BaseVehicle* human) {
    CAbsRace* race = CQW_RaceView::GetRace();
    CQW_BaseVehicleManager* vehicles = Vehicles();
    const CAbsVehicleData* own = race && human ? race->GetVData(human) : nullptr;
    if (!vehicles || !own) return -1;
    const int a = vehicles->GetPrevVehicle(own->m_iIndex, false);
    return a < 0 ? -1 : a;
}

void CQW_HudFlagAim::Aim(CQW_ZOGO_RPGFlag& flag, CQW_BaseVehicle* human, float dt) {
    const int a = CarAhead(human);
    if (a < 0) {
        m_iTarget = -1;
        NoOpponent(flag, human);
        m_fTimer = 0.0f;
        return;
    }
    if (a == m_iTarget) {
        m_fTimer = 0.0f;
        return;
    }
    m_fTimer += dt;
    if (m_iTarget >= 0 && m_fTimer < kSwitchDelay) return;
    flag.SetTarget(Vehicles()->GetVehicle(a), human);
    m_iTarget = a;
    m_fTimer = 0.0f;
}

void CQW_HudFlagAim::Follow(CQW_ZOGO_RPGFlag& flag, CQW_BaseVehicle* human) {
    const int a = CarAhead(human);
    if (a < 0)
        NoOpponent(flag, human);
    else
        flag.SetTarget(Vehicles()->GetVehicle(a), human);
}
