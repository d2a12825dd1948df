/*
 * Switches pairs of on and off pictures as warning lamps. A movie object is first bound by name
 * through RegisterObj, after which each derived lamp's Frame reads its flag from the vehicle's
 * physics and hands it to Show, which skips a picture that has no object yet.
 */
#include "Main/Overlay/CQW_ZOGOIndicatorLight.h"

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGOIndicatorLight::CQW_ZOGOIndicatorLight(const char* on, const char* off) : m_poVehicle(nullptr) {
    m_oOn.SetName(on);
    m_oOff.SetName(off);
}

bool CQW_ZOGOIndicatorLight::RegisterObj(CQW_ZCallbackObj* obj) {
    return obj && (m_oOn.SetCallbackObj(obj) || m_oOff.SetCallbackObj(obj));
}

void CQW_ZOGOIndicatorLight::Show(bool lit) {
    if (CQW_ZPlacedObj* on = m_oOn.GetCallbackObj()) on->SetVisible(lit);
    if (CQW_ZPlacedObj* off = m_oOff.GetCallbackObj()) off->SetVisible(!lit);
}

void CQW_ZOGOAbsLight::Frame(float) {
    const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
    Show(physics && physics->m_bABSLight);
}

void CQW_ZOGOTcsLight::Frame(float) {
    const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
    Show(physics && physics->m_bTCSLight);
}
