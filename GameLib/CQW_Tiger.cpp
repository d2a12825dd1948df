/*
 * Holds a state, a time scale and a vehicle array it never frees; Update returns the stored state
 * without advancing it.
 */
#include "GameLib/CQW_Tiger.h"

CQW_Tiger::CQW_Tiger()
    : m_eState(eDriving),
      m_fTimeScale(1.0f),
      m_iNbVehicles(0),
      m_pVehicles(nullptr),
      m_pVehicleManager(nullptr),
      m_pBonusData(nullptr),
      m_pSound(nullptr),
      m_iStepBudget(kMinStepBudget) {}

CQW_Tiger::~CQW_Tiger() { Reset(); }

int CQW_Tiger::Update(bool) { return m_eState; }

void CQW_Tiger::ResetStatus() {
    m_eState = eDriving;
    m_fTimeScale = 1.0f;
}

void CQW_Tiger::Reset() {}

void CQW_Tiger::SetVehicles(int count, CQW_BaseVehicle* vehicles) {
    // Reset runs first, while the previous count and array are still in place.
    Reset();
    m_iNbVehicles = count;
    m_pVehicles = vehicles;
}
