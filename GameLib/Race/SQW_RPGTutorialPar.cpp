/*
 * Switches four career abilities off and on as a tutorial race advances. Save copies them out of
 * the parameter record, the start event zeroes them there, and later events write the saved values
 * back through the same Ability index. Save must run before the start event, or zeros are what
 * gets restored.
 */
#include "GameLib/Race/SQW_RPGTutorialPar.h"

#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

float& SQW_RPGTutorialPar::Ability(sQW_RPGGameParameters& p, int k) {
    switch (k) {
        case 0: return p.fTigerPointsMax;
        case 1: return p.fIntimidationPower;
        case 2: return p.fVisionPoints;
        default: return p.fDriverConditionRegen;
    }
}

void SQW_RPGTutorialPar::Save(sQW_RPGGameParameters& params) {
    for (int k = 0; k < kAbilities; ++k) afValues[k] = Ability(params, k);
}

void SetRPGParametersForEvent(EQW_TutorialEvent event, bool human, const SQW_RPGTutorialPar* saved,
                              sQW_RPGGameParameters* params, bool* flag, CQW_PlayComponent* play) {
    if (params) {
        sQW_RPGGameParameters& p = *params;
        // A restore without saved values leaves the ability as it stands.
        auto set = [&](int k, bool restore) {
            if (!restore) SQW_RPGTutorialPar::Ability(p, k) = 0.0f;
            else if (saved) SQW_RPGTutorialPar::Ability(p, k) = saved->afValues[k];
        };
        switch (event) {
            case eTutorial_Start:
            case eTutorial_Restart:
                for (int k = 0; k < SQW_RPGTutorialPar::kAbilities; ++k) set(k, false);
                break;
            case eTutorial_Nitro: set(2, true); break;
            case eTutorial_Cunning:
                if (flag) *flag = true;
                set(human ? 1 : 3, false);
                break;
            // Gives back the very ability the cunning event zeroed for this car: 1 for the player,
            // 3 for the others.
            case eTutorial_KnockOut: set(human ? 1 : 3, true); break;
            case eTutorial_Defence: set(human ? 3 : 1, true); break;
            case eTutorial_Rewind:
                if (human) set(0, true);
                break;
            default: break;
        }
    } else if (event == eTutorial_Cunning && flag) {
        *flag = true;
    }
    // Reached for every event, also without a parameter record; a null flag counts as false.
    if (play) play->ApplyTutorialAbilities(flag && *flag);
}
