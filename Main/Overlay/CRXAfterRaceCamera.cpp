/*
 * Points an after-race view's camera at a car and unties the view from the race when it closes.
 * FollowedCar picks the car through the shared race pointer, and SetEnabledOnlyPad hands that
 * car's camera component to the camera manager.
 */
#include "Main/Overlay/CRXAfterRaceCamera.h"

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"

CQW_CameraComponent* CRXAfterRaceCamera::FollowedCar(int n) {
    CAbsRace* race = s_poRace;
    if (!race) return nullptr;
    const CQW_BaseVehicle* car = nullptr;
    // Human car 0 decides the branch: without it, human car n is not tried and the race's car 0 is
    // used.
    if (race->GetHumanVehicle(0)) {
        car = race->GetHumanVehicle(n);
        // A pad without a human car of its own follows the first human car.
        if (!car) car = race->GetHumanVehicle(0);
    } else if (const CAbsVehicleData* data = race->GetVData(0)) {
        car = data->m_poVehicle;
    }
    return car ? car->GetCameraComponent() : nullptr;
}

void CRXAfterRaceCamera::SetEnabledOnlyPad(int pad) {
    if (m_poCameraMng) {
        // When no car is found the camera manager keeps the target it had.
        if (CQW_CameraComponent* target = FollowedCar(pad)) m_poCameraMng->SetTarget(target, true);
    }
    CQW_ZView::SetEnabledOnlyPad(pad);
}

void CRXAfterRaceCamera::UninitWindow() {
    CAbsRace* race = s_poRace;
    if (race) {
        // Both removals need members of this view, so they must come before the base call that
        // deletes it.
        race->RemoveListener(this);
        if (m_poCameraMng) race->RemoveCameraMng(m_poCameraMng);
    }
    // The base deletes the view: what follows reads only the race.
    CQW_ZView::UninitWindow();
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    if (CQW_GraphicsManager* graphics = vm ? vm->GetGraphicsManager() : nullptr) graphics->SetPriorityDefaultValues();
}
