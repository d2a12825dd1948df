/*
 * Checks one player's controller add-on each frame, and keeps the result for PreDraw, which
 * decides from it whether the notice is drawn. When the add-on is out, the same frame step asks
 * the flow for a pause, unless something already blocks the request. The owner must call SetPlayer
 * for a player other than 0.
 */
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"

#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CAbsRace.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

constexpr int kPausePriority = 60;
constexpr int kNunchuk = 0;

}  // namespace

CQW_PadDisconnectedAddOn::CQW_PadDisconnectedAddOn(CQW_ZFlashFile* file)
    : CQW_ZView(file), m_bAddOnConnected(true), m_cLayout(0), m_iPlayer(0) {
    if (m_poFile) m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_3);
}

void CQW_PadDisconnectedAddOn::Frame(float) {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CDUXSettings* settings = model ? model->GetSettings() : nullptr;
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    // Missing settings or a player out of range give layout 0, which skips the add-on test and
    // keeps the notice hidden.
    m_cLayout = options && m_iPlayer >= 0 && m_iPlayer < CDUXSettings::kNPlayers ? options->iControllerCfg[m_iPlayer] : 0;
    // Connected is assumed anew each frame, so a remote that is itself disconnected raises no
    // add-on notice.
    m_bAddOnConnected = true;
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    NOX::CEngine* engine = player ? player->GetEngine() : nullptr;
    NOX::CInputManager* input = engine ? engine->GetInputManager() : nullptr;
    if (m_cLayout > kLastLayoutWithoutAddOn && input && input->IsDeviceConnected(CAbsRace::kGameActionMap, m_iPlayer))
        m_bAddOnConnected = input->IsDeviceAddOnConnected(m_iPlayer, kNunchuk);
    if (m_bAddOnConnected || !m_poFile) return;
    const CAbsRace* race = CQW_RaceView::s_poRace;
    CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng();
    CQW_ZTransitionMng* transitions = m_poFile->GetTransitionMng();
    // A blocked request is not stored: the next frame tests again while the add-on is still out.
    if ((race && race->IsInPause()) || !navigation || !transitions || navigation->IsLocked() ||
        !navigation->IsActive() || !CQW_ZPlayerCfg::s_bPadNotificationEnabled || s_szViewTransition)
        return;
    transitions->AddTransition("OPTIONS", static_cast<CQW_ZTransitionMng::EQW_ZPriority>(kPausePriority), nullptr);
}

bool CQW_PadDisconnectedAddOn::PreDraw(float) {
    return !m_bAddOnConnected && m_cLayout != 0 && CQW_ZPlayerCfg::s_bPadNotificationEnabled;
}
