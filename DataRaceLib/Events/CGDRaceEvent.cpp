/*
 * Carries one race through its life and keeps the event's state in step with it. Start makes and
 * loads a race if none is held and initialises it, the race reports its end through Execute, and
 * ReleaseRace gives up the race and its settings as a pair. Calls meant for the race are skipped
 * while the pointer is null.
 */
#include "DataRaceLib/Events/CGDRaceEvent.h"

#include "GameLib/Race/CAbsRace.h"

// The settings are released through the derived class, which no longer exists here:
// each concrete event's destructor calls ReleaseRace.
CGDRaceEvent::~CGDRaceEvent() {}

void CGDRaceEvent::Start() {
    TellOwnerAboutToStart();
    m_bStarted = true;
    m_bCompleted = false;
    // A race still held from an earlier start is used again with its old settings.
    if (!m_poRace) {
        CreateRace();
        LoadRace();
    }
    InitRace();
}

void CGDRaceEvent::Restart() {
    CGDSingleEvent::Restart();
    InitRace();
}

void CGDRaceEvent::Pause() {
    m_bPaused = true;
    if (m_poRace) m_poRace->SetPause(true);
}

void CGDRaceEvent::Continue() {
    m_bPaused = false;
    if (m_poRace) m_poRace->SetPause(false);
}

void CGDRaceEvent::Autocomplete() {
    // Without a race there is nothing to end: the event only completes.
    if (m_poRace) m_poRace->ForceEndRace();
    Completed();
}

void CGDRaceEvent::FreeResources() {
    if (m_bStarted) Autocomplete();
    if (m_poRace) ReleaseRace();
}

void CGDRaceEvent::Reset() {
    // Must come before the flags are cleared: it completes the event only while m_bStarted is set,
    // and the flags that sets are then wiped.
    FreeResources();
    m_bStarted = false;
    m_bCompleted = false;
    m_bSkipped = false;
    m_bPaused = false;
}

void CGDRaceEvent::MoveRace(float dt) {
    if (m_poRace) m_poRace->Frame(dt);
}

void CGDRaceEvent::Execute(IObject* sender, int kind, intptr_t) {
    if (sender && sender == m_poRace && kind == CAbsRace::eEvent_RaceEnd && m_bStarted) Completed();
}

void CGDRaceEvent::CreateRace() {
    m_poRace = NewRace();
    if (!m_poRace) return;
    NOX::CInputManager* input = GetInputMng();
    NOX::CRenderDevice* device = GetEngine3D();
    m_poSettings = NewRaceSettings();
    if (m_poSettings) m_poRace->Create(m_poSettings, device, input);
    m_poRace->AddListener(this);
}

void CGDRaceEvent::LoadRace() {
    if (m_poRace) m_poRace->Load();
}

void CGDRaceEvent::InitRace() {
    if (m_poRace) m_poRace->Init();
}

void CGDRaceEvent::ReleaseRace() {
    if (!m_poRace) return;
    CAbsRace* race = m_poRace;
    CAbsRaceSettings* settings = m_poSettings;
    // Both members are cleared first, so a notice sent during Release no longer matches in
    // Execute. The settings outlive the race created with them.
    m_poRace = nullptr;
    m_poSettings = nullptr;
    race->Release();
    if (settings) ReleaseRaceSettings(settings);
}
