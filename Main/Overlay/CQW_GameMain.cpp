/*
 * Hosts one movie per player slot over a race and swaps each layout for its results movie.
 * InitWindow fills the slots through PlaceMovie and starts listening; race events then reach
 * Execute, which finishes slots, freezes or releases the main movie and requests "ENDRACE" after
 * multiplayer races. A transition name recorded in the shared s_szViewTransition is checked by
 * MainFrame before the base frame, while TransitionRequest refuses requests or lets them go on.
 * m_auiHandle and m_abFinished hold each slot's state and must stay in step with its movie.
 */
#include "Main/Overlay/CQW_GameMain.h"

#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

CQW_GameMain* CQW_GameMain::s_poThis = nullptr;

namespace {

constexpr int kTutorial = 5;
constexpr int kPads = 4;

// The names that end the race: the flow acts on them at once.
bool IsRaceEnding(const char* name) {
    return name && (strcasecmp(name, "EXIT") == 0 || strcasecmp(name, "RESTART") == 0 ||
                    strcasecmp(name, "REPLAY") == 0 || strcasecmp(name, "ENDRACE") == 0);
}

CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

void SoundSteps(bool on) {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (!sounds) return;
    sounds->ActivateGameSounds(on);
    // The sound manager gets three updates of zero seconds at once, so it need not wait for the
    // next frame to act on the switch.
    for (int i = 0; i < 3; ++i) sounds->Update(0.0f);
}

}  // namespace

CQW_GameMain::CQW_GameMain(CQW_ZFlashFile* file)
    : CQW_RaceView(file), m_auiHandle{0, 0}, m_iSlotCount(0), m_abFinished{false, false} {
    s_poThis = this;
    if (m_poFile) m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_2);
}

CQW_GameMain::~CQW_GameMain() {
    // A newer view may already have put itself here in its constructor; clearing without the test
    // would wipe its pointer.
    if (s_poThis == this) s_poThis = nullptr;
}

void CQW_GameMain::PlaceMovie(int slot, const char* name) {
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    if (!player) return;
    // The slot goes into the shared player number before the movie opens, since the opening call
    // itself passes only a name and a flag.
    CQW_Layout::s_iPlayer = slot;
    m_auiHandle[slot] = player->ExecuteFromMemory(name, true);
    if (!m_auiHandle[slot]) return;
    CQW_ZFlashFile* movie = player->GetFile(m_auiHandle[slot]);
    CQW_ZView* view = movie ? movie->GetView() : nullptr;
    if (!view) return;
    view->SetEnabledOnlyPad(slot);
    float y = 0.0f;
    // The second half starts one stage height down: a stage 240 high puts slot 1 at y 240, while
    // slot 0 stays at 0.
    if (slot == 1 && movie->GetDisplayList()) y = static_cast<float>(static_cast<int>(movie->GetDisplayList()->GetStageHeight()));
    view->SetViewPosition(0.0f, y);
}

void CQW_GameMain::CloseSlot(int slot) {
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    if (m_auiHandle[slot] && player) {
        if (CQW_ZFlashFile* movie = player->GetFile(m_auiHandle[slot])) movie->Close();
    }
    // Zeroed even if the movie could not be reached, so a second close does nothing.
    m_auiHandle[slot] = 0;
}

void CQW_GameMain::FinishSlot(int slot) {
    CloseSlot(slot);
    CDUX_GameModel* model = GetGameModel();
    if (const char* name = model ? model->GetGORaceResults(slot) : nullptr) PlaceMovie(slot, name);
    // Set even when the model names no results movie, so that the race-end events do not finish
    // the slot again.
    m_abFinished[slot] = true;
}

void CQW_GameMain::InitWindow() {
    m_auiHandle[0] = m_auiHandle[1] = 0;
    m_abFinished[0] = m_abFinished[1] = false;
    m_iSlotCount = 0;
    CDUX_GameModel* model = GetGameModel();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (const char* name = model ? model->GetGOLayout(slot) : nullptr) PlaceMovie(slot, name);
        // Stops at the first slot left empty, so m_iSlotCount covers the slots from 0 without
        // gaps; slot 1 is not tried once slot 0 has failed.
        if (!m_auiHandle[slot]) break;
        ++m_iSlotCount;
    }
    // A view built without a race listens to nothing.
    if (s_poRace) s_poRace->AddListener(this);
    CQW_ZView::InitWindow();
    if (m_poFile) {
        if (CQW_ZDisplayList* list = m_poFile->GetDisplayList()) list->SetBackgroundPainting(false);
        // The main movie takes no pad itself: PlaceMovie has enabled one pad for each slot's view.
        if (CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng()) navigation->SetDisabledAllPads();
    }
}

void CQW_GameMain::UninitWindow() {
    if (s_poRace) s_poRace->RemoveListener(this);
    for (int slot = 0; slot < m_iSlotCount; ++slot) CloseSlot(slot);
    CQW_ZView::UninitWindow();
}

// Serves both the resume event and race-ending requests, which may come while a pause still has
// the movie frozen.
void CQW_GameMain::ReleaseMovie() {
    if (!m_poFile) return;
    m_poFile->SetFrozen(false);
    m_poFile->SetFrameCountdown(0.0f);
    if (CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng()) navigation->SetActive(true);
}

void CQW_GameMain::Execute(IObject* sender, int event, intptr_t data) {
    if (!s_poRace || sender != s_poRace) return;
    switch (event) {
    case CAbsRace::eEvent_Finished: {
        // With a single slot the layout stays up until the race-end events below.
        if (m_iSlotCount != 2) return;
        const CAbsVehicleData* finished = reinterpret_cast<const CAbsVehicleData*>(data);
        if (!finished) return;
        for (int slot = 0; slot < kSlots; ++slot) {
            const CQW_BaseVehicle* human = s_poRace->GetHumanVehicle(slot, true);
            if (human && human == finished->m_poVehicle) {
                FinishSlot(slot);
                return;
            }
        }
        return;
    }
    case CAbsRace::eEvent_RaceEnd:
    case CAbsRace::eEvent_Results: {
        // Either event finishes the slots still showing a layout; the second to arrive finds them
        // marked and leaves them alone.
        for (int slot = 0; slot < m_iSlotCount; ++slot)
            if (!m_abFinished[slot]) FinishSlot(slot);
        const CQW_RPG_Race* race = SelectedRace();
        if (race && race->IsMultiplayer() && m_poFile && m_poFile->GetTransitionMng())
            m_poFile->GetTransitionMng()->AddTransition("ENDRACE", CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
        return;
    }
    case CAbsRace::eEvent_Pause: {
        const CQW_RPG_Race* race = SelectedRace();
        // A tutorial keeps its movie and navigation running during a pause, though its sounds
        // still stop. Without a selected race the movie is frozen.
        if (m_poFile && !(race && race->GetDynastyMode() == kTutorial)) {
            m_poFile->SetFrozen(true);
            m_poFile->SetFrameCountdown(0.0f);
            if (CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng()) navigation->SetActive(false);
        }
        SoundSteps(false);
        return;
    }
    case CAbsRace::eEvent_Resume:
        ReleaseMovie();
        SoundSteps(true);
        return;
    default:
        return;
    }
}

int CQW_GameMain::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
    // Tested first, so that a refused request neither releases a paused movie nor resets the pads.
    if (transitions && transitions->GetPendingExit()) return CQW_ZTransitionMng::eDECISION_REFUSED;
    if (t && IsRaceEnding(t->szName)) ReleaseMovie();
    if (CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr)
        for (int pad = 0; pad < kPads; ++pad) player->GetInputMng().ResetInput(pad);
    return CQW_ZTransitionMng::eDECISION_ASK;
}

void CQW_GameMain::MainFrame(float dt) {
    CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
    CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
    // An accepted request locks the navigation until it is carried out: a race-ending
    // name goes ahead of it.
    if (s_szViewTransition && navigation && navigation->IsLocked() && transitions && !transitions->GetPendingExit() &&
        IsRaceEnding(s_szViewTransition))
        navigation->SetLocked(false);
    // Has to follow the unlocking, so that the base frame already finds the navigation free.
    CQW_ZView::Frame(dt);
}

void CQW_GameMain::Frame(float dt) { MainFrame(dt); }

bool CQW_GameMain::PreDraw(float) { return CQW_Layout::s_bEnableDraw; }
