/*
 * Scales a pair of bars to the current race: Reset looks through the participants for the highest
 * experience, and UpdateSlaveBar sets the driver's own gain on that scale. The limits are kept
 * from the last Reset, so a change of race needs a new one.
 */
#include "Main/FrontEnd/CDUX_ZOXpBar.h"

#include <algorithm>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"

CDUX_ZOXpBar::CDUX_ZOXpBar(CDUX_ZView* view, const char* name, const char* mainBar, const char* slaveBar)
    : CDUX_ZOAbsCompositeBar(view, name, mainBar, slaveBar, kLength) {}

CQW_RPG_Race* CDUX_ZOXpBar::CurrentRace() const {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

RPG::sRPGSystem_RaceResults* CDUX_ZOXpBar::DriverResult(CQW_RPG_Race* race) const {
    const CQW_RPG_Driver* driver = GetDriver();
    if (!race || !driver) return nullptr;
    // Opponents are matched by driver pointer; the human is looked up apart from them and has the
    // race's result 0.
    for (int i = 0; i < race->GetNOfTotalOpponents(); ++i)
        if (race->GetOpponent(i) == driver) return race->GetOpponentResult(i);
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model && model->GetRPGSystem()->GetPlayerDriver() == driver ? race->GetRaceResults(0) : nullptr;
}

void CDUX_ZOXpBar::Reset() {
    m_fMinimum = 99999.0f;
    m_fMaximum = kLeastMaximum;
    if (CQW_RPG_Race* race = CurrentRace()) {
        // Every opponent, then the human.
        for (int i = 0; i <= race->GetNOfTotalOpponents(); ++i) {
            const bool human = i == race->GetNOfTotalOpponents();
            CDUX_GameModel* model = CDUX_ZView::GetGameModel();
            const CQW_RPG_Driver* driver = human ? model->GetRPGSystem()->GetPlayerDriver() : race->GetOpponent(i);
            const RPG::sRPGSystem_RaceResults* result = human ? race->GetRaceResults(0) : race->GetOpponentResult(i);
            // The first pass brings the starting 99999 down to 0, even for an entry without a
            // driver.
            m_fMinimum = std::min(m_fMinimum, 0.0f);
            if (!driver) continue;
            // Gains of 1800 and 3100 give 3100; 1800 and 2000 leave the least maximum, 2500.
            m_fMaximum = std::max(m_fMaximum, static_cast<float>(race->GetTotalXPGained(driver, result)));
        }
    }
    SetUpBar(eMAIN, 0.0f, m_fMaximum);
    SetBarValue(eMAIN, 0.0f);
    UpdateSlaveBar();
}

void CDUX_ZOXpBar::UpdateSlaveBar() {
    CQW_RPG_Race* race = CurrentRace();
    const RPG::sRPGSystem_RaceResults* result = DriverResult(race);
    const float xp = result ? static_cast<float>(race->GetTotalXPGained(GetDriver(), result)) : 0.0f;
    SetUpBar(eSLAVE, m_fMinimum, m_fMaximum);
    // The floor is applied last: no gain shows 0.1, not 0.
    SetBarValue(eSLAVE, std::max(std::min(xp, m_fMaximum), kLeastValue));
}
