#include "Main/Flow/Career/CZDialogNewSeason.h"

#include "Main/Career/CQW_RPG_DynastyMode.h"

void CGDController::CZDialogNewSeason::OnEnter() {
    // The season type is read on every entry: the offer names the season now selected.
    CGDController* controller = Of(this);
    const int season = controller ? controller->GetGameModel()->GetRPGSystem()->GetDynastyMode()->GetCurSeasonType() : 0;
    m_oText.SetText(kKey, static_cast<u16>(season));
    m_aoButtons[0].SetText(kKey, 3);
    m_aoButtons[1].SetText(kKey, 4);
    CZDialog::OnEnter();
}
