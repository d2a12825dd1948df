/*
 * Builds, steps and tears down a complete race without menus. Start fills the settings and driver
 * records kept in this object, creates and loads the race, hangs a camera on it, then initialises
 * and starts it; Frame advances it. The settings point into m_aoCfgs, m_aoLaps and m_oCareer and
 * are themselves passed by pointer to the race, so the object must stay in place while the race
 * runs. Start calls Stop first and again after a failed creation, load or camera, so a failure
 * leaves no race behind.
 */
#include "tests/GameLib/Rigs/OvalRace.h"

#include <cstdio>
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Engine/Render/CWIIArchive.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/World/CGameWorld.h"

namespace {

// The bound is always kPathSize, not the size of the destination, so each destination must hold at
// least that many characters. Longer text is cut and still terminated; a null source gives an
// empty string.
void Copy(char* to, const char* from) { std::snprintf(to, CAbsRaceSettings::kPathSize, "%s", from ? from : ""); }

}  // namespace

void OvalRace::RegisterRaceClasses() {
    ::RegisterRaceClasses();
    // A function's static is constructed on the first call only, so the archive class is
    // registered once however often races are started.
    static NOX::CWIIArchive::Registerer archiveClass;
}

CCameraMng* OvalRace::AttachChaseCamera(CRace& race) {
    CCameraMng* cameras = CCameraMng::GetCameraMng(false, 0, nullptr, nullptr);
    if (!cameras) return nullptr;
    cameras->SetViewport(640.0f, 480.0f, 0.0f, 0.0f);
    cameras->SetTarget(race.GetBaseVehicleMng()->GetVehicle(0)->GetCameraComponent(), false);
    // A loaded race makes the manager's engine camera as it takes it; before its track is
    // loaded the camera is ours to make.
    race.AddCameraMng(cameras);
    if (!cameras->GetEngineCamera()) cameras->Init();
    cameras->SetMode(CCameraItem::MODE_REAR_NEAR, false, nullptr, nullptr, 0.0f);
    return cameras;
}

void OvalRace::DetachChaseCamera(CRace* race, CCameraMng*& cameras) {
    if (!cameras) return;
    // The manager leaves the race before it is given back, so the race does not keep one that has
    // been released. A null race skips only this step.
    if (race) race->RemoveCameraMng(cameras);
    cameras->Deattach();
    CCameraMng::ReleaseCameraMng(cameras);
    cameras = nullptr;
}

OvalRace::OvalRace()
    : m_oSettings(), m_oCareer(), m_aoCfgs(), m_aoLaps(), m_poRace(nullptr), m_poCameraMng(nullptr) {}

void OvalRace::FillDrivers(const SSettings& settings) {
    ResetGeneralPars(m_oCareer);
    // A fresh object drops whatever an earlier Start left, including configuration pointers for
    // cars beyond the new count.
    m_oSettings = CAbsRaceSettings();
    m_oSettings.m_iNumVehicles = settings.iNumCars;
    m_oSettings.m_poRPGParameters = &m_oCareer;
    m_oSettings.m_iNumLaps = settings.iNumLaps;
    m_oSettings.m_fTimeLimit = -1.0f;
    m_oSettings.m_fFinishTimeout = -1.0f;
    m_oSettings.m_fRecordLapTime = SCompetitorRaceData::kNoTime;
    m_oSettings.m_iStartMode = CAbsRaceSettings::kStartStanding;
    m_oSettings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
    m_oSettings.m_iDifficulty = 1;
    for (int i = 0; i < settings.iNumCars; ++i) {
        CVehicleCfg& cfg = m_aoCfgs[i];
        // Clears every field not set below, so it has to come before the assignments; anything
        // written earlier would be lost.
        std::memset(static_cast<void*>(&cfg), 0, sizeof cfg);
        Copy(cfg.m_szModelFile, kCarModel);
        Copy(cfg.m_szCarName, kCarName);
        Copy(cfg.m_szCarFolder, kCarName);
        Copy(cfg.m_szSoundCfg, kSoundRecord);
        m_aoLaps[i] = SCompetitorRaceData();
        m_aoLaps[i].m_fBestLapTime = m_aoLaps[i].m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
        cfg.m_poRaceData = &m_aoLaps[i];
        // With the default human car of -1 no index matches and every car gets 0. With human car 2
        // of 4, only the third car gets the flag.
        cfg.m_uiFlags = i == settings.iHumanCar ? CVehicleCfg::kFlagHuman : 0;
        cfg.m_iPaintwork = i;
        cfg.m_bRacing = true;
        cfg.m_iGearMode = 0;
        cfg.m_bAbs = cfg.m_bTractionControl = true;
        cfg.m_iGraphicsIndex = -1;
        sQW_RPGGameParameters& career = cfg.m_oGameParams;
        career.fCarBrakingForce = career.fCarGrip = career.fCarSteering = career.fCarTorque = 1.0f;
        career.fShiftGearsTime = career.fGearFinalRatio = career.fSpringStifness = 1.0f;
        career.fMaxVelMult = 1.0f;
        career.fThrottleTresholdInvRadiusLimit = 0.002f;
        career.fSplineThrottleMult = 0.05f;
        career.fCarConditionMax = career.fCarConditionStart = 100.0f;
        career.fDriverConditionMax = career.fDriverConditionStart = 100.0f;
        career.fVisionPoints = 100.0f;
        career.fVisionRegenRate = 1.0f;
        career.fLosedCtrTreshold = 0.3f;
        career.fNoBrakeDistance = 1000.0f;
        career.fLeaveDefenseDistance = 2.0f;
        career.fDefenseSteerMult = 0.05f;
        career.fKOSpeedMult = 0.5f;
        career.iTeamId = -1;
        cfg.m_oRaceResults.fCarCondition = 100.0f;
        cfg.m_oRaceResults.fDriverCondition = 100.0f;
        m_oSettings.m_apVehicleCfg[i] = &cfg;
    }
}

bool OvalRace::Start(const char* track, const SSettings& settings, NOX::CInputManager* input) {
    // Runs before the settings are checked, so even a refused call ends the race that was running.
    Stop();
    if (settings.iNumCars < 1 || settings.iNumCars > CAbsRaceSettings::kMaxVehicles ||
        settings.iHumanCar >= settings.iNumCars) {
        NOX::CLog::OnConsole("OvalRace: %d cars (human %d) refused\n", settings.iNumCars, settings.iHumanCar);
        return false;
    }
    CAbsRace::SetFrameRate(60);
    RegisterRaceClasses();
    FillDrivers(settings);
    // Must follow FillDrivers, which replaces the whole settings object and would wipe the path.
    Copy(m_oSettings.m_szTrackFile, track);
    m_poRace = static_cast<CRace*>(CreateRace());
    if (!m_poRace || !m_poRace->Create(&m_oSettings, nullptr, input) || !m_poRace->Load()) {
        NOX::CLog::OnConsole("OvalRace: the race on \"%s\" cannot be made\n", track ? track : "");
        Stop();
        return false;
    }
    m_poCameraMng = AttachChaseCamera(*m_poRace);
    if (!m_poCameraMng) {
        Stop();
        return false;
    }
    m_poRace->Init();
    m_poRace->StartRace();
    CQW_RunningRace::s_poRace = m_poRace;
    return true;
}

void OvalRace::Frame() {
    if (m_poRace) m_poRace->Frame(static_cast<float>(CAbsRace::s_fFrameTime));
}

void OvalRace::Stop() {
    // Cleared only while it still names this race, so stopping one object does not take the shared
    // pointer from another started later.
    if (m_poRace && CQW_RunningRace::s_poRace == m_poRace) CQW_RunningRace::s_poRace = nullptr;
    // The camera is detached while the race still exists, because detaching calls into it; the
    // race is released after that.
    DetachChaseCamera(m_poRace, m_poCameraMng);
    if (m_poRace) m_poRace->Release();
    m_poRace = nullptr;
}
