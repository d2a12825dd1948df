// One of the nine statistics of the driver's car (Grip ... Resistance) as a career bar
// of 144 units over 0 to 20: the main bar the car's own value, the slave bar the value
// with the fitted items' bonus (shown when the items add something), the negative bar
// what the items' penalties take away (shown when there are some and the bonus still
// outweighs them).
#pragma once
#include "Main/FrontEnd/CDUX_ZOAbsCompositeBar.h"

class CDUX_ZOSkillBar : public CDUX_ZOAbsCompositeBar {
public:
    static constexpr int kLength = 144;
    static constexpr float kMaxStat = 20.0f;

    CDUX_ZOSkillBar(CDUX_ZView* view, const char* name, const char* mainBar, const char* slaveBar, int statistic);

    void Reset() override;
    void UpdateSlaveBar() override;
    // Changes nothing: the pending increment is never applied to the career.
    bool ApplyIncChange() override { return false; }

    int GetStatistic() const { return m_iStatistic; }

private:
    int m_iStatistic;
};
