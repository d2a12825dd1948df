/*
 * Turns the race's rewind state into a visibility flag with one frame of memory, and applies a
 * visibility to a widget's object.
 */
#include "Main/Overlay/Hud/CQW_HudGroupSwitch.h"

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

bool CQW_HudGroupSwitch::Next(const CAbsRace* race) {
    // Must be saved before the new state is read, so Next belongs once in each frame; a second
    // call would make Changed return false.
    m_bVisibleBefore = m_bVisible;
    const CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    m_bVisible = !vehicles || vehicles->GetRewindState() == CQW_BaseVehicleManager::eRewind_Racing;
    return m_bVisible;
}

void CQW_HudGroupSwitch::Show(CQW_ZCallbackInterface& widget, bool show) {
    CQW_ZPlacedObj* obj = widget.GetCallbackObj();
    if (!obj) return;
    obj->SetVisible(show);
    obj->SetEnabled(show);
}
