/*
 * Runs a page that waits for START and counts the time without input. Messages reset the count in
 * the filter, and the frame adds to it and raises the screensaver event once it reaches the shared
 * limit. START presses the bound button object if there is one, and otherwise queues the
 * transition itself. The transition request then lets through just the two names that may leave.
 */
#include "Main/Screens/Boot/CDUX_ZVStartView.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMMachine.h"
#include "InputLib/SInputMessage.h"
#include "Main/App/IQW_App.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Boot/BootSupport.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "TonalLib/CQW_JukeBox.h"

// Static and public, so the limit outlives the page and other code may change it; this page puts
// it back to 60.
float CDUX_ZVStartView::fTime = 60.0f;

namespace {

constexpr float kScreensaverTime = 60.0f;
// The model's start-up state once the boot is over.
constexpr int kStartupFinished = 2;

}  // namespace

// Each step needs the movie's player, navigation or engine, and is passed over where that is null.
// The interface made here is owned by the page and deleted in its destructor.
CDUX_ZVStartView::CDUX_ZVStartView(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_poStartButton(NOX_NEW CQW_ZMovieInterface), m_fIdleTime(0.0f) {
    CQW_ZPlayer* player = file ? file->GetPlayer() : nullptr;
    if (player) player->GetInputMng().SetEnabledOnlyDefPad(0);
    if (CQW_ZNavigationMng* navigation = file ? file->GetNavigationMng() : nullptr) navigation->UseDefaultPads();
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    if (NOX::CInputManager* input = engine ? engine->GetInputManager() : nullptr) input->ResetSwap("QUIB_MENU_SCRIPT");
    // Clears the input of pads 0 to 3, not just the default one.
    for (int pad = 0; player && pad < 4; ++pad) player->GetInputMng().ResetInput(pad);
}

CDUX_ZVStartView::~CDUX_ZVStartView() { FrontEnd::DeleteInterface(m_poStartButton); }

void CDUX_ZVStartView::InitWindow() {
    // The count starts again each time the window opens, not just when the page is built.
    m_fIdleTime = 0.0f;
    CQW_ZView::InitWindow();
    BootScreens::SetMusicUsage(CQW_JukeBox::eUsage_Menu);
}

void CDUX_ZVStartView::UninitWindow() { CQW_ZView::UninitWindow(); }

void CDUX_ZVStartView::ChangedFile(CQW_ZFlashFile* file) { CQW_ZView::ChangedFile(file); }

bool CDUX_ZVStartView::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    return CQW_ZView::ExecuteTransition(t);
}

bool CDUX_ZVStartView::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base class sees the object first; "BTN_start" is then bound as well and reported as
    // taken, whatever the base answered.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (name && strcasecmp(name, "BTN_start") == 0 && m_poStartButton) {
        m_poStartButton->SetCallbackObj(obj);
        return true;
    }
    return taken;
}

bool CDUX_ZVStartView::CommandFilter(const SInputMessage* msg) {
    // Any message, even a release, is the player's presence.
    m_fIdleTime = 0.0f;
    if (!msg) return CDUX_ZView::CommandFilter(msg);
    // OK is swallowed here, but it has already reset the idle count.
    if (msg->command == CQW_ZInputMng::eCMD_OK) return false;
    if (msg->command != CQW_ZInputMng::eCMD_START) return CDUX_ZView::CommandFilter(msg);
    CDUX_GameModel* model = GetGameModel();
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    if (model && player && model->GetStartupState() == kStartupFinished) player->GetInputMng().SetEnabledOnlyDefPad(0);
    // The cast gives null when nothing is bound yet or the bound object is not a navigation
    // object; both cases take the queueing path below.
    CQW_ZNavigationObj* button =
        m_poStartButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poStartButton->GetCallbackObj()) : nullptr;
    if (button) {
        button->SetState(eBUTTON_PRESSED);
    } else {
        BootScreens::QueueOnce(m_poFile, "BTN_start");
    }
    return false;
}

int CDUX_ZVStartView::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && (strcasecmp(t->szName, "BTN_start") == 0 || strcasecmp(t->szName, "EXIT") == 0)) {
        // The limit is restored as soon as the request is accepted, before the page is gone.
        fTime = kScreensaverTime;
        return 2;
    }
    return 0;
}

void CDUX_ZVStartView::Frame(float dt) {
    m_fIdleTime += dt;
    // With a limit of 60, the first frame at 59 seconds or more clears the flag, and later frames
    // fall through to the test below. If one long step goes from 58 to 61, this frame just clears
    // the flag and the next one sends the event.
    if (m_fIdleTime + 1.0f >= fTime && CQW_ZPlayerCfg::s_bPadNotificationEnabled) {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = false;
    } else if (m_fIdleTime >= fTime) {
        fTime = kScreensaverTime;
        CFSMMachine* machine = IQW_App::s_poApp ? IQW_App::s_poApp->GetStateMachine() : nullptr;
        if (machine) machine->SetEvent("ZSCREENSAVER", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
        // Without this the event would be sent again on each following frame.
        m_fIdleTime = 0.0f;
    }
    CDUX_ZView::Frame(dt);
}
