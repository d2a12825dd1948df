/*
 * Supplies the concrete managers and car entities to the base vehicle manager, and frees the cars.
 */
#include "GameLib/Race/CQW_VehicleManager.h"

#include <new>

#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Sound/CQW_SoundManager.h"

CQW_VehicleManager::~CQW_VehicleManager() {
    // The race sounds forget the cars before they go: their sets point at the components.
    if (m_poSoundManager) m_poSoundManager->SetVehicles(0, 0, nullptr);
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // FreeVehicles.
    if (m_pVehicles) FreeVehicles(m_pVehicles);
    m_pVehicles = nullptr;
}

void CQW_VehicleManager::InitManagers() {
    m_poAIManager = new (std::nothrow) CQW_AIManager();
    m_poObstacleManager = new (std::nothrow) CQW_ObstacleManager();
    m_poSoundManager = CQW_SoundManager::GetManager();
    m_poGraphicsManager = new (std::nothrow) CQW_GraphicsManager();
    m_poPlayManager = new (std::nothrow) CQW_PlayManager();
    m_poMobObjMngr = new (std::nothrow) CQW_MobObjMngr();
    // Comes after both are made; a failed movable-object manager is handed over as null.
    if (m_poGraphicsManager) m_poGraphicsManager->SetMobObjMngr(m_poMobObjMngr);
}

CQW_BaseVehicle* CQW_VehicleManager::AllocVehicles(int n) {
    return n > 0 ? new (std::nothrow) CQW_Vehicle[n] : nullptr;
}

void CQW_VehicleManager::FreeVehicles(CQW_BaseVehicle* vehicles) {
    // The array was made as CQW_Vehicle, so delete[] must see that type, not the base.
    delete[] static_cast<CQW_Vehicle*>(vehicles);
}
