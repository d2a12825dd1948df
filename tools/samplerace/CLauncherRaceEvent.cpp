#include "tools/samplerace/CLauncherRaceEvent.h"

#include <cstddef>

#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "DataRaceLib/Events/CGDRXSingleEvent.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tools/samplerace/CSampleCareer.h"
#include "tools/samplerace/CSampleRace.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

const char16_t kPlayerName[] = u"Player";

}  // namespace

CLauncherRaceEvent::CLauncherRaceEvent() = default;

CLauncherRaceEvent::~CLauncherRaceEvent() { Unload(); }

CRace* CLauncherRaceEvent::GetRace() const {
    return m_pEvent ? static_cast<CRace*>(m_pEvent->GetRace()) : nullptr;
}

int CLauncherRaceEvent::GetNumCars() const {
    CRace* race = GetRace();
    return race && race->GetSettings() ? race->GetSettings()->m_iNumVehicles : 0;
}

const char* const CLauncherRaceEvent::RACE_MAIN_MOVIE = "Menu\\Starting_Grid.vxf";

bool CLauncherRaceEvent::Load(NOX::CEngine* engine, bool human, bool start) {
    Unload();
    CSampleRace::RegisterRaceClasses();
    CAbsRace::SetFrameRate(60);
    m_pCareer.reset(new CSampleCareer(engine, human));
    // What the flow controller loads at its start.
    CGDCarTemplateMng::s_oMe.Init();
    m_pList = CGDArcadeTrackList::Load();
    if (!m_pList || CGDCarTemplateMng::s_oMe.GetNumTemplates() == 0) {
        NOX::CLog::OnConsole("CLauncherRaceEvent: the disc has no car templates or arcade races\n");
        Unload();
        return false;
    }
    // Arcade mode as the game model sets it up: the player, then the manufacturers.
    m_oPlayer.Load();
    m_oPlayer.SetHuman(true);
    m_oPlayer.SetVisualName(kPlayerName);
    m_oPlayer.Init();
    m_pList->AddCompetitor(&m_oPlayer, -1);
    const int manufacturers = CGDManufacturer::ReadFile(m_aoManufacturers, kMaxManufacturers);
    for (int i = 0; i < manufacturers; ++i) m_pList->AddCompetitor(&m_aoManufacturers[i], -1);
    for (int i = 0; i < m_pList->GetNumEvent(); ++i) {
        if (m_pList->GetEvent(i)->IsSelectable()) {
            m_pList->SetSelection(m_pList->GetEvent(i));
            break;
        }
    }

    // Entering the race state: the next event reset and started, with as many cars as
    // its opponents and the player.
    CGDSingleEvent* next = m_pList->GetNextEvent();
    if (const CGDRXSingleEvent* race = dynamic_cast<const CGDRXSingleEvent*>(next))
        m_pCareer->SetNumCars(race->GetNumOpponents() + 1);
    if (next) {
        next->Reset();
        m_pList->StartNextEvent();
    }
    m_pEvent = dynamic_cast<CGDRaceEvent*>(next);
    CRace* race = GetRace();
    if (!race || !race->IsCreated() || !race->IsLoaded()) {
        NOX::CLog::OnConsole("CLauncherRaceEvent: the arcade list's race cannot be made\n");
        Unload();
        return false;
    }
    m_pCameraMng = CSampleRace::AttachChaseCamera(*race);
    if (!m_pCameraMng) {
        Unload();
        return false;
    }
    race->AddListener(this);
    // The hash lists are sized here, so that the race's frames allocate nothing: a hash
    // every kHashSteps steps of a race of kHashCapacity times that.
    m_RaceHashes.reserve(kHashCapacity);
    m_ReplayHashes.reserve(kHashCapacity);
    // The game state and the in-race views: the race's start, its recording from the
    // grid, the start without a grid (the race main movie's, when it opens one).
    race->Start();
    race->GetBaseVehicleMng()->GetReplay().StartReplayRecord(false, 0);
    if (start) race->StartRace();
    // The game's flow on entering the race: the ambient song handed to the race's sounds.
    m_oAmbience.Start(race->GetTrackDescription().iAmbienceSong);
    CQW_RunningRace::s_poRace = race;
    m_ePhase = ePhase_Race;
    return true;
}

void CLauncherRaceEvent::OpenRaceMovie(CQW_ZPlayer* player) {
    CRace* race = GetRace();
    if (!race || race->IsRaceStarted()) return;
    const u32 resident = player ? player->LoadInMemory(RACE_MAIN_MOVIE, true) : 0;
    // The grid's view starts the race when its movie reaches "FRM_GO", after the cameras'
    // flight and the lights; a view that started it at once says so too.
    if (resident && player->ExecuteFromMemory(RACE_MAIN_MOVIE, true)) {
        NOX::CLog::OnConsole("CLauncherRaceEvent: the race main movie \"%s\" %s\n", RACE_MAIN_MOVIE,
                             race->IsRaceStarted() ? "started the race" : "opened; it starts the race");
        return;
    }
    NOX::CLog::OnConsole("CLauncherRaceEvent: no race main movie \"%s\"; the race starts without it\n", RACE_MAIN_MOVIE);
    if (resident) player->UnloadFromMemory(resident);
    race->StartRace();
}

void CLauncherRaceEvent::Unload() {
    CRace* race = GetRace();
    if (race && CQW_RunningRace::s_poRace == race) CQW_RunningRace::s_poRace = nullptr;
    if (race) race->RemoveListener(this);
    if (m_pCameraMng) CSampleRace::DetachChaseCamera(race, m_pCameraMng);
    // Leaving the race state: the ambient song stops, then the race goes with its sounds;
    // the race sound manager, which the race made, goes as the game model would take it.
    m_oAmbience.Stop();
    if (m_pEvent) {
        m_pEvent->FreeResources();
        NOX::CLog::OnConsole("CLauncherRaceEvent: the race event's resources are freed\n");
    }
    CQW_SoundManager::ReleaseManager();
    m_pEvent = nullptr;
    if (m_pList) m_pList->Release();
    m_pList = nullptr;
    CGDCarTemplateMng::s_oMe.Release();
    m_pCareer.reset();
    m_ePhase = ePhase_None;
    m_iStep = 0;
    m_iHashedFrame = 0;
    m_bStarted = false;
    m_RaceHashes.clear();
    m_ReplayHashes.clear();
}

uint64_t CLauncherRaceEvent::HashCars(CRace& race, uint64_t h) {
    // Where each car is and how it moves: what the replay reproduces (its flags and
    // inputs differ: the replay drives the cars).
    CQW_BaseVehicleManager& vm = *race.GetBaseVehicleMng();
    auto fold = [&h](const NOX::GVector3& v) {
        const float xyz[3] = {v.x, v.y, v.z};
        const unsigned char* p = reinterpret_cast<const unsigned char*>(xyz);
        for (std::size_t i = 0; i < sizeof xyz; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    };
    for (int k = 0; k < vm.GetNumVehicles(); ++k) {
        const CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
        fold(car.m_vPosition);
        fold(car.m_vVelocity);
        fold(car.m_vAngularVelocity);
        for (int a = 0; a < 3; ++a) fold(car.m_aAxis[a]);
    }
    return h;
}

void CLauncherRaceEvent::Step() {
    CRace* race = GetRace();
    if (!race || m_ePhase == ePhase_Done || m_ePhase == ePhase_None) return;
    // The race main movie starts the race between two steps.
    if (m_ePhase == ePhase_Race && !m_bStarted && race->IsRaceStarted()) {
        m_bStarted = true;
        NOX::CLog::OnConsole("CLauncherRaceEvent: the race starts after %d steps\n", m_iStep);
    }
    m_pEvent->MoveRace(static_cast<float>(CAbsRace::s_fFrameTime));
    ++m_iStep;
    // Hashed every kHashSteps frames of the replay, recorded or played: the grid's
    // "FRM_noflash" starts the recording afresh some steps into the race.
    const CQW_VehicleReplay& replay = race->GetBaseVehicleMng()->GetReplay();
    const int frame = m_ePhase == ePhase_Race ? replay.GetNbFrames() : replay.GetCurFrame();
    if (frame > 0 && frame != m_iHashedFrame && frame % kHashSteps == 0) {
        m_iHashedFrame = frame;
        const uint64_t h = HashCars(*race, 0xCBF29CE484222325ull);
        (m_ePhase == ePhase_Race ? m_RaceHashes : m_ReplayHashes).push_back(h);
        NOX::CLog::OnConsole("CLauncherRaceEvent: %s step %d hash %016llx\n", m_ePhase == ePhase_Race ? "race" : "replay",
                             m_iStep, static_cast<unsigned long long>(h));
    }
    if (m_ePhase == ePhase_Race && m_pEvent->IsCompleted()) {
        LogResults();
        StartReplay();
    } else if (m_ePhase == ePhase_Replay && race->IsInPause()) {
        Finish();
    }
}

void CLauncherRaceEvent::StartReplay() {
    CRace* race = GetRace();
    CQW_VCR* vcr = race->GetVCR();
    if (!vcr) {
        Finish();
        return;
    }
    NOX::CLog::OnConsole("CLauncherRaceEvent: the race's end after %d steps; its replay plays\n", m_iStep);
    vcr->SetCameraMng(m_pCameraMng);
    vcr->Init();
    m_ePhase = ePhase_Replay;
    m_iStep = 0;
    m_iHashedFrame = 0;
}

void CLauncherRaceEvent::Finish() {
    NOX::CLog::OnConsole("CLauncherRaceEvent: the replay's end after %d steps; the race and replay hashes are %s\n",
                         m_iStep, m_RaceHashes == m_ReplayHashes ? "equal" : "different");
    m_ePhase = ePhase_Done;
}

void CLauncherRaceEvent::LogResults() {
    CRace* race = GetRace();
    for (int k = 0; k < GetNumCars(); ++k) {
        const SCompetitorRaceData& r = *race->GetVData(k)->m_poRaceData;
        NOX::CLog::OnConsole("CLauncherRaceEvent: car %d position %d race time %.3f best lap %.3f\n", k, r.m_iPosition,
                             r.m_fRaceTime, r.m_fBestLapTime);
    }
}

void CLauncherRaceEvent::Execute(IObject* sender, int kind, intptr_t) {
    if (sender != GetRace()) return;
    if (kind == CAbsRace::eEvent_RaceEnd || kind == CAbsRace::eEvent_Results)
        NOX::CLog::OnConsole("CLauncherRaceEvent: race event %d at step %d\n", kind, m_iStep);
}
