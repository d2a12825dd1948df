/*
 * Runs a player's race controls and ties the view to that player's car. InitWindow looks up the
 * actions and the car, lets the layout base take the camera manager, then aims it at the car and
 * loads the add-on notice. Each frame, ManageButtonInput turns action values into press, repeat
 * and release messages, which ParseInputCommand carries out on the camera or passes to GoToPause.
 * UninitWindow undoes the registrations before the base deletes the view.
 */
#include "Main/Overlay/CQW_RaceOverprint.h"

#include "CameraLib/CCameraMng.h"
#include "Core/Hash64.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

namespace {

// The order must match the eInput values, since one index picks both the name and the element.
const char* const kActionNames[CQW_RaceOverprint::kNumInputs] = {"CAMERA_BACK", "CAMERA_CYCLE", "GOTO_PAUSE"};

bool IsMultiplayerRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    const CQW_RPG_Race* race = model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
    return race && race->IsMultiplayer();
}

}  // namespace

CQW_RaceOverprint::CQW_RaceOverprint(CQW_ZFlashFile* file)
    : CQW_Layout(file), m_poVehicle(nullptr), m_poVehicleData(nullptr), m_poJukeBox(nullptr), m_bMusicStarted(false),
      m_aoInput{}, m_uiPadNotice(0) {
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) m_poJukeBox = audio->GetJukeBox();
}

CQW_RaceOverprint::~CQW_RaceOverprint() {}

NOX::CInputManager* CQW_RaceOverprint::InputManager() const {
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    return engine ? engine->GetInputManager() : nullptr;
}

void CQW_RaceOverprint::InitRaceInput() {
    NOX::CInputManager* input = InputManager();
    // Without a map, each element keeps a null action and a rest value of -1, so ManageButtonInput
    // sends nothing for it.
    const int map = input ? input->FindActionMap(CAbsRace::kGameActionMap, m_iPlayer) : -1;
    for (int i = 0; i < kNumInputs; ++i) {
        SInputElement& e = m_aoInput[i];
        e.poAction = nullptr;
        e.fRestValue = -1.0f;
        e.fRepeatTimer = 0.0f;
        e.bPressed = false;
        const unsigned long long hash = NOX::Hash64(kActionNames[i]);
        if (map >= 0 && input->ActionExist(map, hash)) {
            e.poAction = input->GetActionByHash(map, hash);
            e.fRestValue = e.poAction ? static_cast<float>(e.poAction->m_iValue) : -1.0f;
        }
    }
}

// Sends a press at once, repeats while the button is held, then one release. With dt = 0.06, a
// press in frame 1 sets the timer to 0.15, frames 2 to 4 bring it below 0, and frame 5 sends the
// first repeat. The timer is then 0.05, so frame 7 sends the next.
void CQW_RaceOverprint::ManageButtonInput(SInputElement* e, int8_t command, float dt) {
    if (!e) return;
    // An element comes alive only once its button has been let go, so a button held
    // when the view opens does nothing until released.
    if (e->fRestValue != 0.0f) {
        // Arming needs a value of exactly 0; one merely below kPressedValue keeps the element
        // waiting.
        if (e->poAction) e->fRestValue = static_cast<float>(e->poAction->m_iValue);
        return;
    }
    SInputMessage message = {};
    message.pad = static_cast<int8_t>(m_iPlayer);
    message.command = static_cast<uint8_t>(command);
    if (e->poAction && e->poAction->m_iValue > kPressedValue) {
        if (e->fRepeatTimer <= 0.0f) {
            e->fRepeatTimer = e->bPressed ? kNextRepeat : kFirstRepeat;
            message.repeat = e->bPressed ? 1 : 0;
            e->bPressed = true;
            ParseInputCommand(1, message);
        } else {
            e->fRepeatTimer -= dt;
        }
    } else {
        // Clearing the timer lets the next press send its command at once instead of waiting out
        // the old repeat delay.
        e->fRepeatTimer = 0.0f;
        if (e->bPressed) {
            e->bPressed = false;
            message.released = 1;
            ParseInputCommand(1, message);
        }
    }
}

// Handles kind 1 alone, and only from a pad that the movie's navigation accepts.
void CQW_RaceOverprint::ParseInputCommand(int kind, const SInputMessage& message) {
    CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
    if (kind != 1 || !navigation || !navigation->IsPadEnabled(message.pad)) return;
    switch (message.command) {
    case kCommandPause:
        if (!message.released) {
            CDUX_ZVDialog::s_iEnabledPad = m_iPlayer;
            GoToPause();
        }
        return;
    case kCommandCameraCycle:
        // Repeats count here too, so a held button keeps stepping through the camera modes.
        if (!message.released && m_poCameraMng) m_poCameraMng->SetNextMode();
        return;
    case kCommandCameraBack:
        if (!m_poCameraMng) return;
        // The back view lasts as long as the button is held: the first press turns it on, repeats
        // are ignored and the release turns it off. Checking the current mode avoids setting it
        // twice.
        if (!message.released && !message.repeat && !m_poCameraMng->GetCameraModeBack())
            m_poCameraMng->SetCameraModeBack(true);
        else if (message.released && m_poCameraMng->GetCameraModeBack())
            m_poCameraMng->SetCameraModeBack(false);
        return;
    default:
        return;
    }
}

void CQW_RaceOverprint::GoToPause() {
    // These tests also drop the repeats of a held pause button while the race is paused or a
    // request is waiting.
    if (!m_poFile || (s_poRace && s_poRace->IsInPause()) || s_szViewTransition) return;
    CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng();
    CQW_ZTransitionMng* transitions = m_poFile->GetTransitionMng();
    // An accepted request locks the navigation until it is carried out.
    if (!navigation || !transitions || navigation->IsLocked() || !navigation->IsActive()) return;
    transitions->AddTransition("OPTIONS", static_cast<CQW_ZTransitionMng::EQW_ZPriority>(kPausePriority), nullptr);
}

void CQW_RaceOverprint::NotifyDisconnectedInput() {
    if (IsMultiplayerRace()) CDUX_ZVDialog::s_iEnabledPad = -2;
    GoToPause();
}

void CQW_RaceOverprint::InitWindow() {
    InitRaceInput();
    // The cars' own view test uses the world's one current camera, which on a split
    // screen is whichever half was drawn last: there every car goes to the world's
    // per-viewport frustum test instead, or the other half loses the car bodies.
    CQW_GraphicsComponent::s_bMulti = IsMultiplayerRace();
    CAbsRace* race = s_poRace;
    m_poVehicle = race ? race->GetHumanVehicle(m_iPlayer, true) : nullptr;
    m_poVehicleData = race && m_poVehicle ? race->GetVData(m_poVehicle) : nullptr;
    // This must come before the camera steps below: the base takes the manager whose target and
    // mode they set.
    CQW_Layout::InitWindow();
    if (!race) return;
    if (CQW_VehicleReplay* replay = race->GetReplay()) replay->StartReplayRecord(false, 0);
    CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
    // A pad already missing when the view opens asks for the pause at once.
    if (CQW_ZPlayerCfg::s_bPadNotificationEnabled && navigation && !navigation->IsPadConnectionOK()) GoToPause();
    if (m_poCameraMng) {
        m_poCameraMng->SetTarget(m_poVehicle ? m_poVehicle->GetCameraComponent() : nullptr, true);
        m_poCameraMng->SetDefaultCameraMode();
    }
    race->AddListener(this);
    m_bMusicStarted = false;

    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    if (!player) return;
    // The handle is kept so that UninitWindow can unload the notice; 0 means there is none.
    m_uiPadNotice = player->Load(IsMultiplayerRace() ? "Menu\\NunchukDisconnected2.vxf" : "Menu\\NunchukDisconnected1.vxf");
    CQW_ZFlashFile* notice = m_uiPadNotice ? player->GetFile(m_uiPadNotice) : nullptr;
    if (!notice) return;
    CQW_ZDisplayList* list = notice->GetDisplayList();
    if (list) list->SetBackgroundPainting(false);
    if (CQW_PadDisconnectedAddOn* view = dynamic_cast<CQW_PadDisconnectedAddOn*>(notice->GetView())) {
        view->SetPlayer(m_iPlayer);
        // A plain view moves its movie by what it is given: the second player's notice
        // is moved as that player's layout is (to the top of its viewport).
        view->SetViewPosition(0.0f, m_iPlayer == 1 && list ? MovieOffset(list->GetStageHeight()) : 0.0f);
    }
}

// Calls CQW_ZView directly and not the layout's version, so it takes the camera manager off the
// race itself. The listener and the notice go first, while the view and its movie still exist.
void CQW_RaceOverprint::UninitWindow() {
    CAbsRace* race = s_poRace;
    if (race) race->RemoveListener(this);
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    if (m_uiPadNotice && player) player->Unload(m_uiPadNotice);
    m_uiPadNotice = 0;
    m_poVehicle = nullptr;
    m_poVehicleData = nullptr;
    m_bMusicStarted = false;
    if (race && m_poCameraMng) race->RemoveCameraMng(m_poCameraMng);
    CQW_ZView::UninitWindow();
}

void CQW_RaceOverprint::Frame(float dt) {
    ManageButtonInput(&m_aoInput[eInput_Pause], kCommandPause, dt);
    // Camera elements stand still during a pause and keep their pressed state. If camera back is
    // let go while paused, its release is sent in the first frame after the pause, and the back
    // view ends then.
    if (!(s_poRace && s_poRace->IsInPause())) {
        ManageButtonInput(&m_aoInput[eInput_CameraCycle], kCommandCameraCycle, dt);
        ManageButtonInput(&m_aoInput[eInput_CameraBack], kCommandCameraBack, dt);
    }
    // The jukebox is switched in the first frame after opening, once per InitWindow.
    if (!m_bMusicStarted) {
        m_bMusicStarted = true;
        if (m_poJukeBox) m_poJukeBox->SetUsage(kGameUsage);
    }
    FrameKeepingTransition(dt);
}

bool CQW_RaceOverprint::PreDraw(float) { return s_bEnableDraw; }

void CQW_RaceOverprint::Execute(IObject*, int, intptr_t) {}
