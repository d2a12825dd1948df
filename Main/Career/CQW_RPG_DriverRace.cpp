// The driver's race parameters: each a rule row of the career's parameter rules,
// evaluated at the summed stat of the fitted items, with the car's and the items' own
// terms.
#include <algorithm>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Item.h"

namespace {

// The rule rows of the race parameters.
enum {
    // These values index m_pafGameParRules directly, so they must follow the order of the rule
    // rows; the numbers left out are rows not read here.
    eRuleCondition = 0,
    eRuleVisionPoints = 2,
    eRuleConditionRegenRate = 3,
    eRuleBrakingForce = 4,
    eRuleGrip = 5,
    eRuleSteering = 6,
    eRuleTorque = 7,
    eRuleShiftGearsTime = 8,
    eRuleVisionRegenRate = 10,
    eRuleConditionDamageMult = 11,
    eRuleDTSlipstream = 12,
    eRuleCarCondition = 15,
    eRuleGearFinalRatio = 16,
    eRuleSpringStifness = 17,
};

// Level values of a rule row: T[0] ... T[10] at levels 0 to 10; beyond, T[11] a level
// towards the cap T[12] (a ceiling for a rising row, a floor for a falling one).
float RowValue(const float* t, int k) {
    if (k <= 10) return t[k];
    const float steps = static_cast<float>(k - 10) * t[11];
    // The direction comes from comparing T[0] with T[10]; a flat row counts as rising. With T[10]
    // = 2.0, T[11] = 0.1 and T[12] = 2.15, level 12 would be 2.2 and is capped at 2.15.
    return t[0] <= t[10] ? std::min(t[10] + steps, t[12]) : std::max(t[10] - steps, t[12]);
}

}  // namespace

// Linear interpolation between two whole levels: level 3.25 with T[3] = 1.0 and T[4] = 1.2 gives
// 1.0 + 0.25 x 0.2 = 1.05. Without rules, or for a row out of range, the value is 0.
float CQW_RPG_Driver::GetLevelValue(int p) const {
    if (!m_pafGameParRules || p < 0 || p >= kNGameParRules) return 0.0f;
    // Without the index table every row is evaluated at stat 0.
    const int stat = m_piGameParStatIndices ? m_piGameParStatIndices[p] : 0;
    const float level = std::clamp(static_cast<float>(StatSum(stat)), 0.0f, 10.0f);
    const int n = static_cast<int>(level);
    const float f = level - static_cast<float>(n);
    const float* t = m_pafGameParRules[p];
    const float v = RowValue(t, n);
    // At level 10 the upper neighbour is 11, past the row's level values; RowValue handles that,
    // and f is 0 there, so the result is T[10].
    return v + f * (RowValue(t, n + 1) - v);
}

// Driver 0 always gets the full factor. The others rise in a straight line from the start value to
// 1: with start 0.8 and full level 20, level 5 gives 0.8 + 0.25 x 0.2 = 0.85.
float CQW_RPG_Driver::GetAIPhysicsFactor() const {
    if (m_iId == 0) return 1.0f;
    const sRPG_GeneralPars& pars = Pars();
    const int haeven = pars.iAIHaevenLevelForPhysicMult;
    // This also keeps a full level of zero out of the division below.
    if (haeven <= 0 || m_iLevel >= haeven) return 1.0f;
    const float start = pars.fAIPhysicParMultStart;
    return start + (static_cast<float>(m_iLevel) / static_cast<float>(haeven)) * (1.0f - start);
}

float CQW_RPG_Driver::GetCondition() const {
    return GetLevelValue(eRuleCondition) + BonusSum(&CQW_RPG_Item::fDriverCondition);
}

float CQW_RPG_Driver::GetVisionPoints() const {
    if (!m_poEquipedCar) return 0.0f;
    // The level value scales the car's own figure, while the item bonuses are added afterwards
    // unscaled: 100 x 1.2 + 10 = 130.
    return m_poEquipedCar->fMaxNitro * GetLevelValue(eRuleVisionPoints) + BonusSum(&CQW_RPG_Item::fVisionPoints);
}

float CQW_RPG_Driver::GetConditionRegenRate() const { return GetLevelValue(eRuleConditionRegenRate); }

float CQW_RPG_Driver::GetCarBrakingForce() const {
    // Of the getters here, only braking force and torque take the AI factor; grip and steering do
    // not.
    return m_poEquipedCar ? GetLevelValue(eRuleBrakingForce) * GetAIPhysicsFactor() : 0.0f;
}

float CQW_RPG_Driver::GetCarGrip() const { return m_poEquipedCar ? GetLevelValue(eRuleGrip) : 0.0f; }

float CQW_RPG_Driver::GetCarSteering() const { return m_poEquipedCar ? GetLevelValue(eRuleSteering) : 0.0f; }

float CQW_RPG_Driver::GetCarTorque() const {
    return m_poEquipedCar ? GetLevelValue(eRuleTorque) * GetAIPhysicsFactor() : 0.0f;
}

float CQW_RPG_Driver::GetShiftGearsTime() const { return m_poEquipedCar ? GetLevelValue(eRuleShiftGearsTime) : 0.0f; }

float CQW_RPG_Driver::GetVisionRegenRate() const {
    return m_poEquipedCar ? m_poEquipedCar->fNitroRefillRate * GetLevelValue(eRuleVisionRegenRate) : 0.0f;
}

// The row holds a reduction: a level value of 0.25 leaves 0.75 of the damage, and a missing rule
// table leaves all of it.
float CQW_RPG_Driver::GetConditionDamageMult() const { return 1.0f - GetLevelValue(eRuleConditionDamageMult); }

float CQW_RPG_Driver::GetDTSlipstream() const { return GetLevelValue(eRuleDTSlipstream); }

float CQW_RPG_Driver::GetCarCondition() const {
    // Without a car the result is 0, and the fitted items' bonuses are not counted either.
    if (!m_poEquipedCar) return 0.0f;
    return m_poEquipedCar->fCondition * GetLevelValue(eRuleCarCondition) + BonusSum(&CQW_RPG_Item::fCarCondition);
}

float CQW_RPG_Driver::GetGearFinalRatio() const { return GetLevelValue(eRuleGearFinalRatio); }

float CQW_RPG_Driver::GetSpringStifness() const { return GetLevelValue(eRuleSpringStifness); }

float CQW_RPG_Driver::GetCarConditionDamage() const { return m_poEquipedCar ? m_poEquipedCar->fConditionDamage : 0.0f; }
