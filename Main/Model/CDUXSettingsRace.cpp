// The options as the races read them: the race events' questions and each input
// device's steering range.
#include "Main/Model/CDUXSettings.h"

int CDUXSettings::GetControllerCfg(int player) const {
    return player >= 0 && player < kNPlayers ? m_oGameOptions.iControllerCfg[player] : 0;
}

void CDUXSettings::UpdateDeviceSteering() const {
    // Player p's action map is loaded on device p (SetPadConfiguration).
    for (int device = 0; device < kNumDevices; ++device) {
        const bool player = device < kNPlayers;
        m_afDeviceDeadZones[device] = player ? m_oGameOptions.iDeadZoneAngle[device] : kFreeDeadZone;
        m_afDeviceMaxAngles[device] = player ? m_oGameOptions.iMaxSteeringAngle[device] : kFreeMaxSteer;
    }
}

const float* CDUXSettings::GetSteerDeadZones() const {
    UpdateDeviceSteering();
    return m_afDeviceDeadZones;
}

const float* CDUXSettings::GetSteerMaxAngles() const {
    UpdateDeviceSteering();
    return m_afDeviceMaxAngles;
}

void CDUXSettings::AnswerRaces(bool answer) {
    if (answer) {
        IGDGameOptions::SetAppInstance(this);
        IQW_GameOptions::SetAppInstance(this);
        IQW_SelectedRaceGuide::SetAppInstance(&m_oRaceGuide);
        return;
    }
    if (IGDGameOptions::GetAppInstance() == this) IGDGameOptions::SetAppInstance(nullptr);
    if (IQW_GameOptions::GetAppInstance() == this) IQW_GameOptions::SetAppInstance(nullptr);
    if (IQW_SelectedRaceGuide::GetAppInstance() == &m_oRaceGuide) IQW_SelectedRaceGuide::SetAppInstance(nullptr);
}
