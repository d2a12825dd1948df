/*
 * Supplies the nitro scale and value to the needle code it inherits. SetInfo fixes the scale from
 * 0 to the play component's limit and places the picture from the career car, and the inherited
 * Frame then asks Value for the reserve held by the AI component.
 */
#include "Main/Overlay/CQW_ZOGO_NitroNeedle.h"

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_Car.h"

void CQW_ZOGO_NitroNeedle::SetInfo(CQW_BaseVehicle* vehicle) {
    m_poVehicle = vehicle;
    m_fLow = 0.0f;
    CQW_PlayComponent* play = vehicle ? vehicle->GetPlayComponent() : nullptr;
    if (const sQW_RPGGameParameters* params = play ? play->GetRPGParameters() : nullptr) m_fHigh = params->fVisionPoints;
    const CQW_RPG_Car* car = SelectedCar();
    if (!car) return;
    m_fPosX = car->fNitroPosX;
    m_fPosY = car->fNitroPosY;
    SetScale(car->fNitroPivotX, car->fNitroPivotY, car->fNitroEmptyAngle, car->fNitroFullAngle);
}

float CQW_ZOGO_NitroNeedle::Value() const {
    const CQW_AIComponent* ai = m_poVehicle ? m_poVehicle->GetAIComponent() : nullptr;
    return ai ? ai->GetNitro() : 0.0f;
}
