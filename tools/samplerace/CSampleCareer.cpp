/*
 * Stands in for the career, the application and the game options during a sample race. The
 * constructor reads the host settings once and installs the object as all three global instances;
 * the destructor puts the former ones back. Objects whose lives overlap must therefore be
 * destroyed in reverse order of their making.
 */
#include "tools/samplerace/CSampleCareer.h"

#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "tools/samplerace/CSampleRace.h"
#include "Platform/Host/Settings.h"

SGDAIParams CSampleDriver::GetAIParams() const {
    // Fields not set below stay zero.
    SGDAIParams p = {};
    p.fDefenseSteerMult = 0.05f;
    p.fLeaveDefenseDistance = 2.0f;
    p.fKOSpeedMult = 0.5f;
    p.fSplineThrottleMultTreshold = 0.05f;
    p.fLosedCtrTreshold = 0.3f;
    p.fThrottleTresholdInvRadiusLimit = 0.002f;
    p.fMaxVelMult = 1.0f;
    return p;
}

// With human set, a raceHud of 2 gives two humans, leaving 4 - 2 = 2 opponents by default; without
// it there are none, whatever raceHud says. A raceHud of 3 makes a season race even when
// racePractice is set.
CSampleCareer::CSampleCareer(NOX::CEngine* engine, bool human)
    : m_pEngine(engine),
      m_iHumans(human ? (Host::GetSettings().raceHud == 2 ? 2 : 1) : 0),
      m_bWet(Host::GetSettings().raceWet),
      m_iMode(Host::GetSettings().raceHud == 3  ? eMode_Season
              : Host::GetSettings().racePractice ? eMode_Practice
                                                 : eMode_InstantAction),
      m_pSavedCareer(IGDCareer::GetAppInstance()),
      m_pSavedApp(IGDRaceApp::GetAppInstance()),
      m_pSavedOptions(IGDGameOptions::GetAppInstance()),
      m_oPars(),
      m_oCar{CSampleRace::kCarName, CSampleRace::kCarModel, CSampleRace::kSoundRecord, 0.0f, 0.0f, true},
      m_oTrack{CSampleRace::kOvalTrack, CSampleRace::kOvalWetTrack, false, 1000.0f},
      m_oChallenge() {
    ResetGeneralPars(m_oPars);
    IGDCareer::SetAppInstance(this);
    IGDRaceApp::SetAppInstance(this);
    IGDGameOptions::SetAppInstance(this);
}

CSampleCareer::~CSampleCareer() {
    IGDCareer::SetAppInstance(m_pSavedCareer);
    IGDRaceApp::SetAppInstance(m_pSavedApp);
    IGDGameOptions::SetAppInstance(m_pSavedOptions);
}

bool CSampleCareer::GetTrackRecord(int, bool, int, float times[3]) const {
    // The times are filled in although the answer is false, so a caller that ignores the result
    // still reads kNoTime.
    GetRecordTimes(times);
    return false;
}

void CSampleCareer::GetTutorialCarValues(float values[4]) const {
    for (int i = 0; i < 4; ++i) values[i] = 1.0f;
}

void CSampleCareer::GetRecordTimes(float times[3]) const {
    for (int i = 0; i < 3; ++i) times[i] = SCompetitorRaceData::kNoTime;
}

// Null when the career was made without an engine; the engine is not owned here.
NOX::CInputManager* CSampleCareer::GetInputMng() { return m_pEngine ? m_pEngine->GetInputManager() : nullptr; }

NOX::CRenderDevice* CSampleCareer::GetEngine3D() { return m_pEngine ? m_pEngine->GetRenderDevice() : nullptr; }
