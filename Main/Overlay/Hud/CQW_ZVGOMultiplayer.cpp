/*
 * Changes two steps of the quick-race view for split play: once the track map is bound, the
 * condition bars take a mode from the selected career race, and the gauge moves together with the
 * layout.
 */
#include "Main/Overlay/Hud/CQW_ZVGOMultiplayer.h"

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"

CQW_ZVGOMultiplayer::CQW_ZVGOMultiplayer(CQW_ZFlashFile* file) : CQW_ZVGOQuickRace(file) {}

CQW_ZVGOMultiplayer::~CQW_ZVGOMultiplayer() {}

void CQW_ZVGOMultiplayer::InitAfterTrackMap() {
    m_oRPG.SetInfo(m_poVehicle, this);
    CDUX_GameModel* model = GetGameModel();
    const CQW_RPG_Race* race = model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
    if (!race) return;
    // Tested first, so a survivor race gets mode 8 even when IsMultiplayer is also true, and its
    // flag mode is left as it was.
    if (race->GetDynastyMode() == kSurvivorRace) {
        m_oRPG.SetMode(kSurvivorMode);
    } else if (race->IsMultiplayer()) {
        m_oRPG.SetMode(kMultiplayerMode);
        m_oFlag.SetMode(kMultiplayerFlagMode);
    }
}

void CQW_ZVGOMultiplayer::SetViewPosition(float x, float y) {
    CQW_ZVGOQuickRace::SetViewPosition(x, y);
    m_oGauge.SetOffset(x, MovieOffset(y));
}
