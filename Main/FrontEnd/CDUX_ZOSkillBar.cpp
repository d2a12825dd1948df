/*
 * Turns one statistic of the driver's equipped car into three overlaid bars. Reset sets the slider
 * and the main bar from the car and then calls UpdateSlaveBar, which builds on the main bar's
 * value and therefore has to run second.
 */
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"

#include <algorithm>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"

namespace {
// The slider keeps the statistic in thousandths.
const int kSliderScale = 1000;
const int kSliderRange = 20000;
// The four item types whose first fitted item counts.
const int kItemTypes[] = {CQW_RPG_Item::eBody, CQW_RPG_Item::eSuspensions, CQW_RPG_Item::eEngine,
                          CQW_RPG_Item::eBrakes};
}  // namespace

CDUX_ZOSkillBar::CDUX_ZOSkillBar(CDUX_ZView* view, const char* name, const char* mainBar, const char* slaveBar,
                                 int statistic)
    : CDUX_ZOAbsCompositeBar(view, name, mainBar, slaveBar, kLength), m_iStatistic(statistic) {}

void CDUX_ZOSkillBar::Reset() {
    const CQW_RPG_Driver* driver = GetDriver();
    const CQW_RPG_Car* car = driver ? driver->GetEquipedCar() : nullptr;
    const bool known = m_iStatistic >= 0 && m_iStatistic < CQW_RPG_Names::kNStats;
    // Without a driver, a car or a known statistic the bar shows 0.
    const float s = car && known ? static_cast<float>(car->aiStats[m_iStatistic]) : 0.0f;
    m_poSlider->SetRange(0, kSliderRange, 0, kSliderRange, kSliderRange);
    // A statistic of 7 is stored as 7000; the slider's own clamp turns a full 20 into 19999.
    m_poSlider->SetVal(static_cast<int>(kSliderScale * s));
    SetUpBar(eMAIN, 0.0f, kMaxStat);
    SetBarValue(eMAIN, s);
    UpdateSlaveBar();
}

void CDUX_ZOSkillBar::UpdateSlaveBar() {
    const CQW_RPG_Driver* driver = GetDriver();
    float positive = 0.0f, negative = 0.0f;
    if (driver && m_iStatistic >= 0 && m_iStatistic < CQW_RPG_Names::kNStats) {
        for (int type : kItemTypes) {
            const int index = driver->GetFittedItem(type);
            const CQW_RPG_Item* item = index >= 0 ? driver->GetItemRecord(type, index) : nullptr;
            if (!item) continue;
            const float value = static_cast<float>(item->aiStats[m_iStatistic]);
            // Sums gains and penalties together, while negative keeps the penalties alone.
            positive += value;
            if (value < 0.0f) negative += value;
        }
    }
    const float total = m_apoBars[eMAIN]->GetValue() + positive;
    SetUpBar(eSLAVE, 0.0f, kMaxStat);
    SetBarValue(eSLAVE, positive > 0.0f ? std::min(total, kMaxStat) : 0.0f);
    SetUpBar(eNEGATIVE, 0.0f, kMaxStat);
    // Taking the penalties out again gives the height without them: main 10 with items +3 and -1
    // puts the slave bar at 12 and this one at 13.
    SetBarValue(eNEGATIVE, std::min(total - negative, kMaxStat));
    m_apoBars[eSLAVE]->SetVisible(positive > 0.0f);
    // The difference is the sum of the gains, so a lone item of -1 gives -1 + 1 = 0 and hides the
    // bar.
    m_apoBars[eNEGATIVE]->SetVisible(negative < 0.0f && positive - negative > 0.0f);
}
