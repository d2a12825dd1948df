/*
 * Turns button presses into VCR commands and keeps the bar in step with what the VCR then does.
 * Input passes CommandFilter first, which wakes the bar and may swallow the message; an accepted
 * press reaches TransitionRequest, which acts on the VCR. Frame does the rest by polling: it runs
 * the idle timer and the fade, follows the focus for the help line, passes on a pending view
 * transition and swaps play and pause. The constructor's sound settings and InitWindow's detail
 * priorities are undone in the destructor.
 */
#include "Main/Screens/Race/CDUX_ZVReplay.h"

#include <cstdlib>
#include <strings.h>

#include "CameraLib/CCameraMng.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "FSMLib/CFSMMachine.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GenericLib/QWHash.h"
#include "InputLib/SInputMessage.h"
#include "Main/App/IQW_App.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Menus/ZGUTILS.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

float CDUX_ZVReplay::fMultLossless = 0.0f;

namespace {

// The values are the digits in the buttons' names and so start at 1, while m_aoButtons and the
// help rows start at 0.
enum EButton { eRestart = 1, ePlay = 2, eFast = 3, eCamera = 4, eDriver = 5, eQuit = 6, ePause = 7, eSlow = 8 };
// The help rows of the fast and slow buttons, and the one shown while either speed is on.
constexpr int kFastRow = 2, kSlowRow = 7, kSpeedOnRow = 8;
// Pad buttons that never wake the bar.
constexpr int kButton7 = 33, kButton8 = 34;
// The idle timer runs at three times real time: a standby time of 6 would be reached after 2
// seconds.
constexpr float kTimerRate = 3.0f;

void SetMusicUsage(int usage) {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(usage);
}

CQW_GraphicsManager* RaceGraphics() {
    const CAbsRace* race = CQW_RaceView::GetRace();
    const CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetGraphicsManager() : nullptr;
}

// The number after "BTN_" of an object's name (0 when none).
int NumberOf(const char* name) { return name ? std::atoi(name + 4) : 0; }

}  // namespace

CDUX_ZVReplay::CDUX_ZVReplay(CQW_ZFlashFile* file, int*)
    : CRXAfterRaceCamera(file),
      m_iHelpRow(0),
      m_apwszHelp(),
      m_oHelp("TXT_text"),
      m_poLastFocused(nullptr),
      m_poNavigation(file ? file->GetNavigationMng() : nullptr),
      m_poVCR(nullptr),
      m_fBarTimer(0.0f),
      m_iFullAlpha(-1),
      m_bShownPlaying(false),
      m_bBarActive(true),
      m_poHelpEntries(NOX::NoxNewA<CDUX_ZOTextEntry>(kHelpRows, __FILE__, __LINE__, __func__, 8)),
      m_bHelpPrepared(false) {
    CQW_ZPlayer* player = file ? file->GetPlayer() : nullptr;
    // The strings are fetched once here and laid out later, when the text object registers;
    // without a player every row stays null.
    for (int row = 0; row < kHelpRows; ++row)
        m_apwszHelp[row] = player ? player->GetTextMng().GetString(static_cast<s32>(QBID(kHelpKey)), row) : nullptr;
    if (CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager) {
        sounds->ActivateVolumesPreset(1);
        sounds->ActivateGameSounds(true);
    }
    // Texts placed from now on keep one laid-out block each.
    if (CQW_ZDisplayList* list = file ? file->GetDisplayList() : nullptr) list->SetStaticTexts(true);
}

CDUX_ZVReplay::~CDUX_ZVReplay() {
    SetMusicUsage(CQW_JukeBox::eUsage_None);
    if (CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager) {
        sounds->ActivateGameSounds(false);
        sounds->ActivateVolumesPreset(0);
    }
    // The help object may outlive the view: it stops showing the entries.
    if (CQW_ZPlacedObj* help = m_oHelp.GetCallbackObj())
        for (int i = 0; m_poHelpEntries && i < kHelpRows; ++i)
            if (help->GetTextEntry() == &m_poHelpEntries[i]) help->SetTextEntry(nullptr);
    // Freed only after the loop above has detached the entries, or the help object would keep a
    // pointer into freed memory.
    NOX::NOX_SAFE_DELETE_A(m_poHelpEntries);
    if (CQW_GraphicsManager* graphics = RaceGraphics()) graphics->SetPriorityDefaultValues();
}

CQW_VCR* CDUX_ZVReplay::CurrentVCR() {
    CDUX_GameModel* model = GetGameModel();
    const CGDRaceEvent* event = model ? dynamic_cast<const CGDRaceEvent*>(model->GetCurrentRace()) : nullptr;
    if (event && event->GetRace()) return event->GetRace()->GetVCR();
    return s_poRace ? s_poRace->GetVCR() : nullptr;
}

void CDUX_ZVReplay::InitWindow() {
    CRXAfterRaceCamera::InitWindow();
    CAbsRace* race = s_poRace;
    if (race) race->AddListener(this);
    if (m_poCameraMng) {
        m_poCameraMng->SetAfterRaceCamera();
        if (CQW_CameraComponent* target = FollowedCar(0)) m_poCameraMng->SetTarget(target, true);
    }
    if (CQW_GraphicsManager* graphics = RaceGraphics()) graphics->SetPriorityMaxLod0(kCarsAtFullDetail);
    if (CQW_VCR* vcr = race ? race->GetVCR() : nullptr) {
        vcr->SetCameraMng(m_poCameraMng);
        vcr->Init();
    }
    m_poVCR = CurrentVCR();
    // The first update lays the pair out.
    m_bShownPlaying = !(m_poVCR && m_poVCR->IsPlaying());
}

void CDUX_ZVReplay::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    CRXAfterRaceCamera::RegisterObj(obj, name);
    if (strcasecmp(name, "TXT_text") == 0) {
        m_oHelp.SetCallbackObj(obj);
        if (!m_bHelpPrepared && m_poHelpEntries) {
            // Every help line is laid out now: moving the focus only switches entries.
            obj->SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
            for (int i = 0; i < kHelpRows; ++i) {
                m_poHelpEntries[i].SetText(m_apwszHelp[i], false);
                obj->CreateText(m_poHelpEntries[i]);
            }
            m_bHelpPrepared = true;
        }
        // The line is set now because Frame refreshes it only when the focus moves.
        RunHelpRule();
        return;
    }
    if (strcasecmp(name, "MOV_fade_out") == 0) {
        m_oFade.SetCallbackObj(obj);
        return;
    }
    if (strncasecmp(name, "BTN_", 4) != 0) return;
    // Only the eight buttons have an interface: "BTN_0", "BTN_9" or "BTN_x" binds none.
    const int n = NumberOf(name);
    if (n < 1 || n > kButtons) return;
    m_aoButtons[n - 1].SetCallbackObj(obj);
    // Of the eight, only pause starts hidden, disabled and unable to take the focus, since it
    // shares its place with play; UpdatePausePlayButton later decides which of the two is shown.
    if (n != ePause) return;
    obj->SetVisible(false);
    obj->SetEnabled(false);
    if (CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(obj)) button->SetCanHaveFocus(false);
}

// Starts from the row of the last focused button and replaces it only for the two speed buttons,
// whose line depends on the VCR. With the focus on "BTN_3" the row is 2, but 8 while fast play is
// on. An entry already shown is not set again.
void CDUX_ZVReplay::RunHelpRule() {
    CQW_ZPlacedObj* help = m_oHelp.GetCallbackObj();
    if (!help || !m_poHelpEntries) return;
    const CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    int entry = m_iHelpRow;
    if (focus && focus == GetButtonObj(eSlow))
        entry = m_poVCR && m_poVCR->IsPlayingSlow() ? kSpeedOnRow : kSlowRow;
    else if (focus && focus == GetButtonObj(eFast))
        entry = m_poVCR && m_poVCR->IsPlayingFast() ? kSpeedOnRow : kFastRow;
    if (entry < 0 || entry >= kHelpRows) return;
    if (help->GetTextEntry() != &m_poHelpEntries[entry]) CDUX_ZOTextEntry::ShowIn(help, &m_poHelpEntries[entry]);
}

int CDUX_ZVReplay::GetShownHelp() const {
    const CQW_ZPlacedObj* help = m_oHelp.GetCallbackObj();
    for (int i = 0; help && m_poHelpEntries && i < kHelpRows; ++i)
        if (help->GetTextEntry() == &m_poHelpEntries[i]) return i;
    return -1;
}

bool CDUX_ZVReplay::CommandFilter(const SInputMessage* msg) {
    if (!msg) return true;
    // Read before the fade call below, which sets m_bBarActive to true; read later, a faded bar
    // could not be told from a shown one.
    const bool wasActive = m_bBarActive;
    if (msg->command != kButton7 && msg->command != kButton8) {
        DoFadeReplayBar(-1.0f);
        m_fBarTimer = 0.0f;
    }
    // The first input on a faded bar only brings it back.
    if (!wasActive) return false;
    // Holding OK down sends repeats, and dropping them keeps one long press from triggering the
    // focused button again and again.
    if (msg->command == CQW_ZInputMng::eCMD_OK && msg->repeat) return false;
    return true;
}

int CDUX_ZVReplay::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t || !t->IsIndexed("BTN_", 4, nullptr)) return CQW_ZTransitionMng::eDECISION_ASK;
    CQW_VCR* vcr = m_poVCR;
    switch (ZGUTILS::getRowFromName("BTN_", t)) {
    case eRestart:
        if (vcr) vcr->Restart();
        break;
    case ePlay:
        if (vcr) vcr->Play();
        // The button just pressed is about to be hidden, so its replacement takes the focus;
        // otherwise the focus would stay on a disabled button.
        UpdatePausePlayButton(true);
        break;
    case eFast:
        if (vcr) vcr->PlayFast();
        // The focus has not moved, so Frame would not refresh the line; the rule is run here to
        // show the change of speed.
        if (HasHelp()) RunHelpRule();
        break;
    case eCamera:
        if (vcr) vcr->SetNextCamera();
        break;
    case eDriver:
        if (vcr) vcr->SetNextPilot();
        break;
    case eQuit:
        if (CFSMMachine* machine = IQW_App::s_poApp ? IQW_App::s_poApp->GetStateMachine() : nullptr)
            machine->SetEvent("QUIT_REPLAY", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
        break;
    case ePause:
        if (vcr) vcr->Pause();
        UpdatePausePlayButton(true);
        break;
    case eSlow:
        if (vcr) vcr->PlaySlow();
        if (HasHelp()) RunHelpRule();
        break;
    default:
        // Any other number is accepted and does nothing.
        break;
    }
    return CQW_ZTransitionMng::eDECISION_NOW;
}

void CDUX_ZVReplay::UpdatePausePlayButton(bool giveFocus) {
    if (!m_poVCR) return;
    const bool playing = m_poVCR->IsPlaying();
    CQW_ZCallbackObj* play = GetButtonObj(ePlay);
    CQW_ZCallbackObj* pause = GetButtonObj(ePause);
    // Returning here while a button is still unregistered leaves m_bShownPlaying as it was, so a
    // later call tries again.
    if (playing == m_bShownPlaying || !play || !pause) return;
    CQW_ZCallbackObj* shown = playing ? pause : play;
    // Both buttons are set on every change, so exactly one of them is visible, enabled and open to
    // the focus.
    for (CQW_ZCallbackObj* obj : {play, pause}) {
        const bool on = obj == shown;
        obj->SetEnabled(on);
        obj->SetVisible(on);
        CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(obj);
        if (!button) continue;
        button->SetCanHaveFocus(on);
        if (on && giveFocus) {
            if (m_poNavigation) m_poNavigation->SetObjWithFocus(button);
            button->SetState(eBUTTON_FOCUSED);
        }
    }
    m_bShownPlaying = playing;
}

void CDUX_ZVReplay::DoFadeReplayBar(float dt) {
    CQW_ZPlacedObj* bar = m_oFade.GetCallbackObj();
    if (!bar) return;
    // A bar without a colour transform starts from the neutral one: full multipliers and no
    // offsets.
    CQW_ZCXForm c = bar->HasCXForm() ? bar->GetCXForm() : CQW_ZCXForm{255, 255, 255, 255, 0, 0, 0, 0};
    // The first call, whether it fades or wakes, records the bar's own alpha as the level to
    // return to; -1 means not yet read.
    if (m_iFullAlpha < 0) {
        m_iFullAlpha = c.sAlphaMult;
        fMultLossless = static_cast<float>(m_iFullAlpha);
    }
    if (dt >= 0.0f) {
        // The transform holds whole numbers, so the float carries the fraction between frames.
        // With a fade time of 1 and dt of 0.01 each step takes 2.55: from 255 the float goes to
        // 252.45 and 249.9, while the bar gets 252 and 249.
        fMultLossless -= 255.0f * dt / CQW_ZPlayerCfg::s_fMouseFadeOutTime;
        // Written as a negated test so that a NaN, which a zero fade time with a zero dt would
        // give, also ends at 0.
        if (!(fMultLossless > 0.0f)) fMultLossless = 0.0f;
        c.sAlphaMult = static_cast<s16>(fMultLossless);
        // The bar counts as inactive from the first fade step, not from full transparency, so an
        // input during the fade is already swallowed.
        m_bBarActive = false;
    } else {
        SetMusicUsage(CQW_JukeBox::eUsage_Game);
        c.sAlphaMult = static_cast<s16>(m_iFullAlpha);
        fMultLossless = static_cast<float>(m_iFullAlpha);
        m_bBarActive = true;
    }
    bar->SetCXForm(c);
}

void CDUX_ZVReplay::Frame(float dt) {
    m_fBarTimer += kTimerRate * dt;
    // While the VCR is not playing the timer is held at 0 and the bar at full alpha, so the idle
    // time is counted afresh once play resumes.
    if (m_poVCR && !m_poVCR->IsPlaying()) {
        m_fBarTimer = 0.0f;
        DoFadeReplayBar(-1.0f);
    }
    // The timer above runs even when the movie is inactive; fading, focus, transitions and the
    // button swap wait until it is active.
    if (!m_poFile || !m_poFile->IsActive()) return;
    // The timer is not reset here, so each later frame takes another fade step until an input or a
    // stopped VCR sets it back to 0.
    if (m_fBarTimer >= CQW_ZPlayerCfg::s_fMouseStandbyTime) DoFadeReplayBar(dt);
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // The help row is worked out only when the focus moves to another object: "BTN_4" gives row 3.
    // Losing the focus altogether keeps the last row.
    if (focus && focus != m_poLastFocused) {
        m_poLastFocused = focus;
        // A name whose number is no help row keeps the line as it is.
        const int row = NumberOf(focus->GetName()) - 1;
        if (row >= 0 && row < kHelpRows) m_iHelpRow = row;
        if (HasHelp()) RunHelpRule();
    }
    // Cleared after being handed over, so a pending transition is queued once and not on every
    // frame.
    if (s_szViewTransition) {
        if (CQW_ZTransitionMng* transitions = m_poFile->GetTransitionMng())
            transitions->AddTransition(s_szViewTransition, CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
        s_szViewTransition = nullptr;
    }
    // Catches changes of the VCR's state that the play and pause presses did not already handle,
    // and leaves the focus where it is.
    UpdatePausePlayButton(false);
}
