// The experience the driver earned in the current career race, as a career bar of 85
// units against the most any participant of that race earned (at least 2500).
#pragma once
#include "Main/FrontEnd/CDUX_ZOAbsCompositeBar.h"

namespace RPG {
struct sRPGSystem_RaceResults;
}
class CQW_RPG_Race;

class CDUX_ZOXpBar : public CDUX_ZOAbsCompositeBar {
public:
    static constexpr int kLength = 85;
    static constexpr float kLeastMaximum = 2500.0f;
    // The slave bar's smallest value: an empty bar still shows a sliver.
    static constexpr float kLeastValue = 0.1f;

    CDUX_ZOXpBar(CDUX_ZView* view, const char* name, const char* mainBar, const char* slaveBar);

    void Reset() override;
    void UpdateSlaveBar() override;
    bool ApplyIncChange() override { return false; }

    float GetMinimum() const { return m_fMinimum; }
    float GetMaximum() const { return m_fMaximum; }

private:
    // The current career race (null without one) and the bar's driver's result in it.
    CQW_RPG_Race* CurrentRace() const;
    RPG::sRPGSystem_RaceResults* DriverResult(CQW_RPG_Race* race) const;

    float m_fMinimum = 99999.0f;
    float m_fMaximum = kLeastMaximum;
};
