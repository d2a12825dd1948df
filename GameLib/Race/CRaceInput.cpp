// The drivers' input: each human car's four-byte input record and look value, written
// from its player's "JoyGameScript" actions before every step.
//
// The record: byte 0 throttle in the upper seven bits and gear up in bit value 1, byte 1
// brake and gear down, byte 2 handbrake and nitro, byte 3 the steering as a signed byte
// (-127 full left to 127 full right).
#include <algorithm>
#include <cstdlib>

#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

constexpr int kSteerMax = 127;
// A button bit is on past half of one step of an action's value.
constexpr float kButtonThreshold = 0.5f;
// The look: both look actions held cancel out; below the threshold an action is at rest;
// past kLookFull it is full; in between it rises linearly from the threshold.
constexpr float kLookBothHeld = 0.001f;
constexpr float kLookThreshold = 0.1f;
constexpr float kLookFull = 0.9f;
constexpr float kLookSlope = 1.25f;

int ActionValue(const NOX::CInputManager::Action* action) { return action ? action->m_iValue : 0; }

// A pedal's seven bits: an action's value past either end (a multiplied axis) stops there.
uint8_t Pedal(int value) { return static_cast<uint8_t>(std::min(127, std::max(0, value)) << 1); }

}  // namespace

uint8_t* CRace::GetInputBuffer(int vehicle) const {
    return vehicle >= 0 && vehicle < kMaxVehicles ? m_apInputBuffer[vehicle] : nullptr;
}

float* CRace::GetCameraLookInput(int vehicle) const {
    return vehicle >= 0 && vehicle < kMaxVehicles ? m_apCameraLookInput[vehicle] : nullptr;
}

void CRace::InitInputBufferOnVehicleManager(int vehicle) {
    if (vehicle < 0 || vehicle >= kMaxVehicles) return;
    CQW_PhysicsComponent* car = nullptr;
    if (m_poVehicleManager && vehicle < m_poVehicleManager->GetNumTotalVehicles())
        car = m_poVehicleManager->GetVehicle(vehicle)->GetPhysicsComponent();
    m_apInputBuffer[vehicle] = car ? car->GetInput() : nullptr;
    m_apCameraLookInput[vehicle] = car ? car->GetCameraLookInput() : nullptr;
    ClearInputData(vehicle, false);
}

void CRace::ClearInputData(int vehicle, bool releaseHandbrake) {
    if (uint8_t* in = GetInputBuffer(vehicle)) {
        in[0] = in[1] = in[3] = 0;
        in[2] = releaseHandbrake ? 0 : kPedalFull;
    }
    if (float* look = GetCameraLookInput(vehicle)) *look = 0.0f;
}

void CRace::ProcessInputData() {
    for (int i = 0; i < m_iNumVehicles; ++i) ProcessInputDataForVehicle(i, false);
}

int CRace::SteeringFromRaw(int raw, float deadZone, float maxSteer) {
    const int magnitude = std::abs(raw);
    const int sign = raw < 0 ? -1 : 1;
    if (static_cast<float>(magnitude) <= deadZone) return 0;
    if (static_cast<float>(magnitude) >= maxSteer) return sign * kSteerMax;
    return sign * static_cast<int>((static_cast<float>(magnitude) - deadZone) * kSteerMax / (maxSteer - deadZone));
}

float CRace::LookFromActions(float right, float left) {
    if (right >= kLookBothHeld && left >= kLookBothHeld) return 0.0f;
    if (right >= kLookThreshold) return right > kLookFull ? 1.0f : kLookSlope * (right - kLookThreshold);
    if (left >= kLookThreshold) return left > kLookFull ? -1.0f : -kLookSlope * (left - kLookThreshold);
    return 0.0f;
}

void CRace::ProcessInputDataForVehicle(int vehicle, bool) {
    if (vehicle < 0 || vehicle >= m_iNumVehicles || !m_apVehicleData[vehicle]) return;
    const CAbsVehicleData& data = *m_apVehicleData[vehicle];
    const CQW_PhysicsComponent* car = data.m_poVehicle ? data.m_poVehicle->GetPhysicsComponent() : nullptr;
    float* look = m_apCameraLookInput[vehicle];
    if (!car || !car->CheckFlags(CVehicle::eFlag_Human)) {
        if (look) *look = 0.0f;
        return;
    }
    // Without a controller (no map for the player) there is no dead zone or maximum to
    // read: the record keeps its cleared state, the handbrake on.
    const int device = data.m_iPhysicalDevice;
    if (device < 0 || device >= IQW_GameOptions::kNumDevices) return;
    const float deadZone = m_pfSteerDeadZones ? m_pfSteerDeadZones[device] : 0.0f;
    const float maxSteer = m_pfSteerMaxAngles ? m_pfSteerMaxAngles[device] : static_cast<float>(kSteerMax);
    auto value = [&](int action) { return ActionValue(m_aapInputActions[vehicle][action]); };
    auto button = [&](int action) { return static_cast<float>(value(action)) > kButtonThreshold ? 1 : 0; };

    if (uint8_t* in = m_apInputBuffer[vehicle]) {
        in[0] = static_cast<uint8_t>(Pedal(value(eAction_Accelerate)) | button(eAction_ShiftUp));
        in[1] = static_cast<uint8_t>(Pedal(value(eAction_Brake)) | button(eAction_ShiftDown));
        in[2] = static_cast<uint8_t>(Pedal(value(eAction_HandBrake)) | button(eAction_Nitro));
        // An axis bound to both directions can reach past a signed byte: it stops at full lock.
        const int raw = std::max(-kSteerMax, std::min(kSteerMax, value(eAction_Right) - value(eAction_Left)));
        in[3] = static_cast<uint8_t>(static_cast<int8_t>(SteeringFromRaw(raw, deadZone, maxSteer)));
    }
    // The look actions are read as a fraction of full scale.
    if (look) {
        *look = LookFromActions(static_cast<float>(value(eAction_CameraRight)) / kActionFullScale,
                                static_cast<float>(value(eAction_CameraLeft)) / kActionFullScale);
    }
}

int CRace::InputHook() {
    if (!IsCreated()) return 1;
    ProcessInputData();
    // Replay playback at its end: no step this frame.
    return m_poVehicleManager->ProcessInput(!m_bRaceStarted) == 0 ? 1 : 0;
}
