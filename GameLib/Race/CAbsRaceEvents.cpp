// What the cars tell the race and what the race tells its listeners: each car fires its
// messages through its physics component, the race turns them into lap and split
// bookkeeping and race events; and the autopilot the race puts cars on.
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

int CAbsRace::FindSender(const IObject* sender) const {
    for (int i = 0; sender && i < m_iNumVehicles; ++i) {
        const CQW_BaseVehicle* vehicle = m_apVehicleData[i]->m_poVehicle;
        if (vehicle && static_cast<const IObject*>(vehicle->GetPhysicsComponent()) == sender) return i;
    }
    return -1;
}

void CAbsRace::Execute(IObject* sender, int kind, intptr_t argument) {
    const int vehicle = FindSender(sender);
    // A tutorial race keeps its cars' messages for its guided steps.
    if (IsTutorial() || m_bRaceOver || vehicle < 0) return;
    ExecuteVehicleMsg(m_apVehicleData[vehicle], kind, static_cast<int>(argument));
}

void CAbsRace::ExecuteVehicleMsg(CAbsVehicleData* data, int message, int argument) {
    const intptr_t record = reinterpret_cast<intptr_t>(data);
    switch (message) {
        case eMsg_LineCrossed:
            UpdateVehiclePos();
            EndLapUpdate(data, argument);
            break;
        case eMsg_RaceEnded:
            // The car ends the race for everybody, here and now.
            m_bRaceOver = true;
            m_bResultsPending = false;
            WriteRaceResults();
            Fire(eEvent_RaceEnd, 0);
            Fire(eEvent_EndedByCar, 0);
            for (int i = 0; i < m_iNumVehicles; ++i) {
                if (!IsComputerDriven(i)) SwitchToAutoPilot(i);
            }
            break;
        case eMsg_Positions: UpdateVehiclePos(); break;
        case eMsg_Split: PartialLapUpdate(data, argument); break;
        case eMsg_CleanLap: Fire(eEvent_CleanLap, record); break;
        case eMsg_KnockOut: Fire(eEvent_KnockOut, record); break;
        case eMsg_Intimidation: Fire(eEvent_Intimidation, record); break;
        case eMsg_Slipstream: Fire(eEvent_Slipstream, record); break;
        case eMsg_LeadLost: Fire(eEvent_LeadLost, record); break;
        case eMsg_CheckPointRule: Fire(eEvent_CheckPoint, 0); break;
        case eMsg_CheckPointSpeed: Fire(eEvent_CheckPointSpeed, 0); break;
        case eMsg_Overtake: Fire(argument > 0 ? eEvent_CunningOvertake : eEvent_Overtake, record); break;
        case eMsg_Rewind: Fire(eEvent_Rewind, record); break;
        default: break;  // back from a knock-out, the rewound part replaying, anything else
    }
}

void CAbsRace::SwitchToAutoPilot(int vehicle) {
    if (m_poVehicleManager && vehicle >= 0 && vehicle < m_iNumVehicles) m_poVehicleManager->SwitchToAutoPilot(vehicle);
}

void CAbsRace::HandBackToPlayer(int vehicle) {
    if (!m_poVehicleManager || vehicle < 0 || vehicle >= m_iNumVehicles) return;
    if (const CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[vehicle]) m_poVehicleManager->HandBackToPlayer(vehicle, *cfg);
}
