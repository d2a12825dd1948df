// The tutorial's hold on four of a car's career abilities: the values kept before the
// tutorial switched them off, the events that give them back one by one, and the free
// function that applies an event to one car.
#pragma once

class CQW_PlayComponent;
struct sQW_RPGGameParameters;

// The events of a tutorial race that change the cars' abilities.
enum EQW_TutorialEvent : int {
    eTutorial_Start = 0,      // every ability off
    eTutorial_Restart = 1,    // the same
    eTutorial_Nitro = 3,      // ability 2 back
    eTutorial_Cunning = 5,    // cunning overtakes reported; the attack and defence off
    eTutorial_KnockOut = 6,   // the player's attack, the computer's defence back
    eTutorial_Defence = 7,    // the player's defence, the computer's attack back
    eTutorial_Rewind = 8,     // the player's rewind back
};

// A car's four abilities as they were before the tutorial: 0 the rewind's reach
// (fTigerPointsMax), 1 the intimidation's power, 2 the nitro tank, 3 the driver's
// condition regeneration.
struct SQW_RPGTutorialPar {
    static constexpr int kAbilities = 4;
    float afValues[kAbilities];

    // The four abilities of a parameter record, and back into one.
    static float& Ability(sQW_RPGGameParameters& params, int k);
    void Save(sQW_RPGGameParameters& params);
};

// Applies a tutorial event to one car: its abilities (human: the player's car), the
// cunning flag (*flag) and what its play component keeps of them. Any of saved, params
// and play may be null: what needs it is skipped.
void SetRPGParametersForEvent(EQW_TutorialEvent event, bool human, const SQW_RPGTutorialPar* saved,
                              sQW_RPGGameParameters* params, bool* flag, CQW_PlayComponent* play);
