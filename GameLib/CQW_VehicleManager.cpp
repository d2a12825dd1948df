/*
 * Creates the managers and the array of cars, handing the cars out through base-class pointers.
 */
#include "GameLib/CQW_VehicleManager.h"

#include <new>

#include "GameLib/CQW_AIManager.h"
#include "GameLib/CQW_GraphicsManager.h"
#include "GameLib/CQW_MobObjMngr.h"
#include "GameLib/CQW_ObstacleManager.h"
#include "GameLib/CQW_PlayManager.h"
#include "GameLib/CQW_SoundManager.h"
#include "GameLib/CQW_Vehicle.h"

CQW_VehicleManager::~CQW_VehicleManager() {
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
    // This link comes last because both managers must have been created; the pointer passed on is
    // null if that allocation failed.
    if (m_poGraphicsManager) m_poGraphicsManager->SetMobObjMngr(m_poMobObjMngr);
}

CQW_BaseVehicle* CQW_VehicleManager::AllocVehicles(int n) {
    // A count of zero or less gives null, just as a failed allocation does.
    return n > 0 ? new (std::nothrow) CQW_Vehicle[n] : nullptr;
}

void CQW_VehicleManager::FreeVehicles(CQW_BaseVehicle* vehicles) {
    // delete[] needs the type the array was allocated with, hence the cast back.
    delete[] static_cast<CQW_Vehicle*>(vehicles);
}
