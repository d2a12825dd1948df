/*
 * Puts the layout's camera on a car when the view opens, then lets a timer in Frame hand it from
 * car to car. Frame wraps the camera manager in ManagerCameras and passes it to ChangeCar, which
 * works only through that small interface and the race. InitWindow has to run first, since it puts
 * the manager on the after-race camera. Without a camera manager the camera steps are skipped.
 */
#include "Main/Overlay/CDUX_ZVGOAttract.h"

#include <cstdlib>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

CQW_BaseVehicle* Car(CAbsRace* race, int i) {
    const CAbsVehicleData* data = race ? race->GetVData(i) : nullptr;
    return data ? data->m_poVehicle : nullptr;
}

IQW_CameraComponent* CameraOf(CAbsRace* race, int i) {
    CQW_BaseVehicle* car = Car(race, i);
    return car ? car->GetCameraComponent() : nullptr;
}

// The layout's camera manager as an attempt sees it.
class ManagerCameras : public CDUX_ZVGOAttract::ICameras {
public:
    explicit ManagerCameras(CCameraMng& cameras) : m_cameras(cameras) {}
    IQW_CameraComponent* GetTarget() const override { return m_cameras.GetTarget(); }
    const void* GetCurrent() const override { return m_cameras.GetCurrentItem(); }
    void SetTarget(IQW_CameraComponent* target) override { m_cameras.SetTarget(target, true); }

private:
    CCameraMng& m_cameras;
};

int Cars(CAbsRace* race) {
    const CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetNumVehicles() : 0;
}

}  // namespace

void CDUX_ZVGOAttract::InitWindow() {
    m_fSeconds = 0.0f;
    CQW_Layout::InitWindow();
    CAbsRace* race = s_poRace;
    if (race) race->AddListener(this);
    if (m_poCameraMng) {
        m_poCameraMng->SetAfterRaceCamera();
        if (IQW_CameraComponent* target = FollowedCar(0)) m_poCameraMng->SetTarget(target, true);
    }
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    if (CQW_GraphicsManager* graphics = vm ? vm->GetGraphicsManager() : nullptr) graphics->SetPriorityMaxLod0(6);
    if (CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr) navigation->UseDefaultPads();
}

void CDUX_ZVGOAttract::SetEnabledOnlyPad(int pad) {
    CAbsRace* race = s_poRace;
    if (m_poCameraMng && race) {
        // Human car 0 decides whether the race counts as having human cars. If it exists but pad
        // has no car, car is null and the camera stays where it was.
        const CQW_BaseVehicle* car = race->GetHumanVehicle(0) ? race->GetHumanVehicle(pad) : Car(race, 0);
        if (IQW_CameraComponent* target = car ? car->GetCameraComponent() : nullptr) m_poCameraMng->SetTarget(target, true);
    }
    CQW_ZView::SetEnabledOnlyPad(pad);
    if (CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr) navigation->UseDefaultPads();
}

bool CDUX_ZVGOAttract::ChangeCar(ICameras& cameras, CAbsRace* race) {
    if (!race) return false;
    // Both are read before the first SetTarget: the old target to return to on failure, the old
    // camera to tell whether a try changed anything.
    IQW_CameraComponent* followed = cameras.GetTarget();
    const void* remembered = cameras.GetCurrent();
    const CQW_PhysicsComponent* followedBody = followed ? followed->GetPhysicsComponent() : nullptr;
    // Cars are matched by physics component. When nothing is followed there is no body to match,
    // so no car is ruled out.
    auto isFollowed = [&](int k) {
        const CQW_BaseVehicle* car = Car(race, k);
        return car && followedBody && car->GetPhysicsComponent() == followedBody;
    };
    int n = Cars(race);
    if (n <= 1) return false;
    const int first = std::rand() % n;
    int k = first;
    while (isFollowed(k)) {
        // The count is read again before each new draw, as k must lie within the present field;
        // with one car left there is no other to show.
        n = Cars(race);
        if (n <= 1) return false;
        k = std::rand() % n;
    }
    // Every car is tried at most once, even if the first draw lay past a shrunken field.
    for (int i = k, tries = 0; tries < n; ++tries) {
        IQW_CameraComponent* candidate = CameraOf(race, i);
        cameras.SetTarget(candidate);
        if (cameras.GetCurrent() == remembered) {
            if (i == first) break;
            i = (i + 1) % n;
            continue;
        }
        if (candidate == followed) break;
        cameras.SetTarget(candidate);
        return true;
    }
    // Failed tries have left the manager aimed at a candidate, so the old target is put back.
    cameras.SetTarget(followed);
    return false;
}

void CDUX_ZVGOAttract::Frame(float dt) {
    m_fSeconds += dt;
    if (m_fSeconds > kCarTime) {
        // The timer restarts before the attempt, so a failed one also waits a full period. The
        // excess is dropped: 19.99 s plus a 0.03 s frame gives 20.02, and counting goes on from 0,
        // not 0.02.
        m_fSeconds = 0.0f;
        if (m_poCameraMng) {
            ManagerCameras cameras(*m_poCameraMng);
            ChangeCar(cameras, s_poRace);
        }
    }
    FrameKeepingTransition(dt);
}
