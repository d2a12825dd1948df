/*
 * Turns the state of a race into console lines for one frame, each starting with the same tag and
 * frame number so that the lines of a frame can be joined. Log writes the first view and the
 * player's car, then hands the race to the helpers. These look up again what they need and share
 * no state, so each also works alone under another tag. The race is only read; a missing object
 * either drops its line or leaves a neutral value in it. Most floats carry nine significant
 * digits, enough to restore the same 32-bit value.
 */
#include "Main/App/CRaceFrameLog.h"

#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Overlay/CQW_ZOGO_Needle.h"
#include "Platform/Host/Settings.h"
#include "TonalLib/CQW_AudioManager.h"

using NOX::GMatrix;
using NOX::GVector3;

namespace {

// Null stands for no manager, no vehicle at that index or no graphics component, so callers test
// one pointer. LogGhosts also passes indices past the racing cars.
const CQW_GraphicsComponent* GraphicsOf(const CAbsRace& race, int car) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CQW_BaseVehicle* vehicle = cars ? cars->GetVehicle(car) : nullptr;
    return vehicle ? vehicle->GetGraphicsComponent() : nullptr;
}

// The car player 0 drives, whom the first view follows; car 0 without one.
int PlayerCar(const CAbsRace& race) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CQW_BaseVehicle* human = race.GetHumanVehicle(0);
    // The vehicle is matched by pointer, among the racing cars only. Without a manager or a human
    // vehicle the condition fails at once.
    for (int k = 0; cars && human && k < cars->GetNumVehicles(); ++k)
        if (cars->GetVehicle(k) == human) return k;
    // Also the answer when the human's vehicle is not among the racing cars.
    return 0;
}

}  // namespace

// The setting is tested first, so the log is asked only when dumps are wanted. Log does not repeat
// this test, so a caller that skips it pays for gathering every value.
bool CRaceFrameLog::Wanted() { return !Host::GetSettings().dumpFrames.empty() && NOX::CLog::IsEnabled(); }

void CRaceFrameLog::Log(const CAbsRace& race, u32 frame, u64 retrace) {
    // This return and the one for a missing camera come before the helpers are called, so such a
    // frame gets no lines at all.
    if (!race.GetBaseVehicleMng()) return;
    const CCameraMng* cameras = race.GetCameraMng(0);
    const NOX::CCamera* drawn = cameras ? cameras->GetEngineCamera() : nullptr;
    if (!drawn) return;
    const GMatrix& view = drawn->GetWorldMatrix();
    const GVector3 from = view.GetTranslation();
    // The target is the eye moved along the camera's Z axis: it gives a direction, not the point
    // looked at. An eye of (10, 2, 5) with the axis (0, 0, 1) logs the target (10, 2, 6).
    const GVector3 at = from + view.GetZAxis();
    const GVector3 up = view.GetYAxis();
    // Player 0's car as its graphics drew it; a part's state is 0 intact, 1 broken, 2 hanging.
    const int player = PlayerCar(race);
    const CQW_GraphicsComponent* graphics = GraphicsOf(race, player);
    // A copy and not a reference, as the identity fallback is a temporary. The pointer m taken
    // from it below stays valid until the function ends.
    const GMatrix body = graphics ? graphics->GetWorldMatrix() : GMatrix(GMatrix::IdentityFlag);
    // One character for each part and a closing zero, as the array is printed with %s.
    char parts[CQW_GraphicsComponent::kDamageableParts + 1] = {0};
    // State 2 becomes '0' + 2 = '2', so a part's position in the string is its index. A car
    // without graphics logs all zeros, an identity matrix and light 0.
    for (int p = 0; p < CQW_GraphicsComponent::kDamageableParts; ++p)
        parts[p] = graphics ? static_cast<char>('0' + graphics->GetPart(p).GetPartState()) : '0';
    const float* m = body.m;
    // The values must keep the order of the format string, which the compiler may not check. The
    // retrace is cast because %llu needs exactly unsigned long long, whatever type u64 is.
    NOX::CLog::OnConsole(
        "%s: frame %u retrace %llu step %d eye %.9g %.9g %.9g target %.9g %.9g %.9g up %.9g %.9g %.9g fov %.9g "
        "player0 car %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g light %.9g parts %s\n",
        kName, frame, static_cast<unsigned long long>(retrace), race.GetStepCount(), from.x, from.y, from.z, at.x,
        at.y, at.z, up.x, up.y, up.z, drawn->GetFOVDeg(), player, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9],
        m[10], m[11], m[12], m[13], m[14], m[15], graphics ? graphics->GetLightFactor() : 0.0f, parts);
    LogTime(race, kName, frame);
    LogViews(race, kName, frame);
    LogCars(race, kName, frame);
    LogGhosts(race, kName, frame);
    // From here the helpers take the index found above, so all their lines describe the same car
    // as the first one.
    LogWheels(race, kName, frame, player);
    LogSound(race, kName, frame, player);
    LogAids(race, kName, frame, player);
    LogHeadUp(race, kName, frame, player);
    LogTimes(race, kName, frame, player);
}

void CRaceFrameLog::LogTime(const CAbsRace& race, const char* name, u32 frame) {
    const CQW_VehicleReplay* replay = race.GetReplay();
    NOX::CLog::OnConsole("%s: frame %u time %.9g replay %d\n", name, frame, race.GetRaceTime(),
                         replay ? replay->GetMode() : -1);
}

void CRaceFrameLog::LogViews(const CAbsRace& race, const char* name, u32 frame) {
    for (int i = 0; i < race.GetNumCameraMngs(); ++i) {
        // A view without a manager or an engine camera is skipped but keeps its number, so the
        // logged view numbers can have gaps.
        const NOX::CCamera* camera = race.GetCameraMng(i) ? race.GetCameraMng(i)->GetEngineCamera() : nullptr;
        if (!camera) continue;
        const GMatrix& w = camera->GetWorldMatrix();
        const GVector3 e = w.GetTranslation(), a = e + w.GetZAxis(), u = w.GetYAxis();
        const NOX::SViewport& v = camera->GetViewport();
        NOX::CLog::OnConsole("%s: frame %u view %d eye %.9g %.9g %.9g target %.9g %.9g %.9g up %.9g %.9g %.9g "
                             "fov %.9g viewport %d %d %d %d\n",
                             name, frame, i, e.x, e.y, e.z, a.x, a.y, a.z, u.x, u.y, u.z, camera->GetFOVDeg(), v.x, v.y,
                             v.width, v.height);
    }
}

void CRaceFrameLog::LogCars(const CAbsRace& race, const char* name, u32 frame) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    if (!cars) return;
    // Racing cars only; LogGhosts takes up the indices where this loop stops. A car without
    // graphics leaves a gap in the numbers.
    for (int k = 0; k < cars->GetNumVehicles(); ++k) {
        const CQW_GraphicsComponent* graphics = GraphicsOf(race, k);
        if (!graphics) continue;
        const float* m = graphics->GetWorldMatrix().m;
        NOX::CLog::OnConsole(
            "%s: frame %u car %d paintwork %d lod %u view %d matrix %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g "
            "%.9g %.9g %.9g %.9g %.9g %.9g %.9g\n",
            name, frame, k, graphics->GetPaintwork(), graphics->GetCarLOD(), graphics->IsInView() ? 1 : 0, m[0], m[1],
            m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    }
}

void CRaceFrameLog::LogGhosts(const CAbsRace& race, const char* name, u32 frame) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    if (!cars) return;
    // With 4 racing cars and 5 in total this logs car 4 alone; with equal counts it logs nothing.
    for (int k = cars->GetNumVehicles(); k < cars->GetNumTotalVehicles(); ++k) {
        const CQW_GraphicsComponent* graphics = GraphicsOf(race, k);
        const CQW_PhysicsComponent* physics = cars->GetVehicle(k)->GetPhysicsComponent();
        if (!graphics || !physics) continue;
        const float* m = graphics->GetWorldMatrix().m;
        // "shown" is 1 only when the physics is both active and enabled. It is independent of the
        // alpha, so a ghost can log alpha 0 and shown 1.
        NOX::CLog::OnConsole(
            "%s: frame %u ghost car %d alpha %d shown %d matrix %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g "
            "%.9g %.9g %.9g %.9g %.9g %.9g\n",
            name, frame, k, graphics->GetAlpha(), physics->IsActive() && physics->IsEnabled() ? 1 : 0, m[0], m[1], m[2],
            m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    }
}

void CRaceFrameLog::LogWheels(const CAbsRace& race, const char* name, u32 frame, int car) {
    const CQW_GraphicsComponent* graphics = GraphicsOf(race, car);
    // The physics is reached through the graphics component, since the skid and smoke values below
    // come from it too. One test then covers both pointers.
    const CQW_PhysicsComponent* physics = graphics ? graphics->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    for (int i = 0; i < CQW_GraphicsComponent::kWheels; ++i) {
        const CWheel& wheel = physics->GetWheel(i);
        const GVector3& at = wheel.m_oColliInfo.m_vHitPoint;
        // How much it slides: the most of its spin, its sideways slip and its lock.
        float slide = wheel.m_oStatus.fSlip;
        // Keeps the largest of the three: a spin of 0.1, a sideways slip of 0.4 and a lock of 0.25
        // log a slide of 0.4.
        if (wheel.m_fLateralSlip > slide) slide = wheel.m_fLateralSlip;
        if (wheel.m_oStatus.fLockFactor > slide) slide = wheel.m_oStatus.fLockFactor;
        const NOX::CPointEmitter* smoke = graphics->GetSmokeEmitter(i);
        NOX::CLog::OnConsole("%s: frame %u wheel %d at %.9g %.9g %.9g slide %.4f skid %d smoke %d\n", name, frame, i,
                             at.x, at.y, at.z, slide, graphics->GetSkidState(i), smoke && smoke->IsEnabled() ? 1 : 0);
    }
}

void CRaceFrameLog::LogSound(const CAbsRace& race, const char* name, u32 frame, int car) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CQW_BaseVehicle* vehicle = cars ? cars->GetVehicle(car) : nullptr;
    // Taken from the vehicle itself, so this line is written even for a car without graphics.
    const CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    const CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    const NOX::ISoundListener* listener = audio ? audio->GetListener() : nullptr;
    const GVector3 at = listener ? listener->GetPosition() : GVector3(0.0f, 0.0f, 0.0f);
    // The speed is the length of the velocity vector, so it carries no sign: a reversing car logs
    // a positive speed too.
    NOX::CLog::OnConsole("%s: frame %u sound player0 car %d speed %.3f listener %.3f %.3f %.3f\n", name, frame, car,
                         physics->GetSpeedVector().Length(), at.x, at.y, at.z);
}

void CRaceFrameLog::LogAids(const CAbsRace& race, const char* name, u32 frame, int car) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CQW_BaseVehicle* vehicle = cars ? cars->GetVehicle(car) : nullptr;
    const CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
    // The configuration hangs off the physics component; if any link of the chain is missing there
    // is no line, rather than one of zeros that would read as real options.
    const CVehicleCfg* cfg = physics ? physics->GetVehicleCfg() : nullptr;
    if (!cfg) return;
    NOX::CLog::OnConsole("%s: frame %u aids player0 car %d gears %d layout %d abs %d tcs %d\n", name, frame, car,
                         cfg->m_iGearMode, cfg->m_iControllerCfg, cfg->m_bAbs ? 1 : 0, cfg->m_bTractionControl ? 1 : 0);
}

void CRaceFrameLog::LogHeadUp(const CAbsRace& race, const char* name, u32 frame, int car) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CQW_BaseVehicle* vehicle = cars ? cars->GetVehicle(car) : nullptr;
    const CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    // The gauge's scale: the career car of the selected race (none outside the career's
    // races: its values then read 0).
    const CQW_RPG_Car* career = CQW_ZOGO_Needle::SelectedCar();
    // Declared at function level so that the reference c can bind to it and stay valid for the log
    // call.
    const CQW_RPG_Car none{};
    const CQW_RPG_Car& c = career ? *career : none;
    // The car one place ahead, its centre of mass and its up axis; -1 for a car that leads.
    const int ahead = cars->GetPrevVehicle(car, false);
    // The index is tested before the lookup, because -1 is no vehicle.
    const CQW_BaseVehicle* other = ahead >= 0 ? cars->GetVehicle(ahead) : nullptr;
    const CQW_PhysicsComponent* body = other ? other->GetPhysicsComponent() : nullptr;
    // With no car ahead, or one without physics, the line shows the origin and a straight up axis.
    GVector3 centre(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    if (body) {
        centre = body->GetCM();
        // The first argument receives the result: the car's own up axis turned by its orientation.
        // A car lying on its roof gives about (0, -1, 0).
        body->RotateVector(up, GVector3(0.0f, 1.0f, 0.0f));
    }
    const CQW_PlayComponent* play = other ? other->GetPlayComponent() : nullptr;
    float max = 0.0f;
    // Called ahead of the log statement because it also fills max, and the order in which a call's
    // arguments are evaluated is not fixed.
    const float condition = play ? play->GetCarCondition(&max) : 0.0f;
    // Engine speed and limiter are scaled by the same factor, so the two can be compared directly.
    NOX::CLog::OnConsole("%s: frame %u hud player0 car %d rpm %.9g top %.9g gauge %.9g %.9g %.9g %.9g %.9g %.9g %.9g "
                         "ahead %d centre %.9g %.9g %.9g up %.9g %.9g %.9g condition %.9g of %.9g\n",
                         name, frame, car, physics->GetRpm() * CQW_ZOGO_Needle::kRadToRpm,
                         physics->m_oEngine.m_oProperties.fRpmLimiter * CQW_ZOGO_Needle::kRadToRpm, c.fRPMFloor,
                         c.fRPMRestAngle, c.fRPMRedlineAngle, c.fRPMPosX, c.fRPMPosY, c.fRPMPivotX, c.fRPMPivotY, ahead,
                         centre.x, centre.y, centre.z, up.x, up.y, up.z, condition, max);
}

void CRaceFrameLog::LogTimes(const CAbsRace& race, const char* name, u32 frame, int car) {
    const CQW_BaseVehicleManager* cars = race.GetBaseVehicleMng();
    const CAbsVehicleData* data = race.GetVData(car);
    const SCompetitorRaceData* r = data ? data->m_poRaceData : nullptr;
    // The manager is needed for the ghost's times and the record for the car's own; without either
    // the line is dropped.
    if (!cars || !r) return;
    float ghost[2] = {0.0f, 0.0f};
    // The call returns the lap time and fills the two splits, so it must run before they are
    // printed.
    const float ghostLap = cars->GetGhostLapTimes(ghost);
    // "splits" appears three times, so a reader of the log must go by position: after the running
    // lap, the best lap and the ghost's.
    NOX::CLog::OnConsole("%s: frame %u times player0 car %d laps %d lap %.9g splits %.9g %.9g best %.9g splits %.9g %.9g "
                         "ghost %.9g splits %.9g %.9g\n",
                         name, frame, car, r->m_iLapsDone, r->m_fLapTime, r->m_afSplitLapTime[0], r->m_afSplitLapTime[1],
                         r->m_fBestLapTime, r->m_afBestLapSplit[0], r->m_afBestLapSplit[1], ghostLap, ghost[0], ghost[1]);
}
