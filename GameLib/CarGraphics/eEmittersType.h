// The kinds of car-effect particle systems: each indexes the particle wrapper's arrays
// and chooses the affector of a system whose particles do not fly in world space.
#pragma once

enum eEmittersType {
    EMITTERS_SMOKE = 0,    // tyre smoke, 4 emitters a car
    EMITTERS_SAND = 1,     // sand and dirt thrown up on loose ground, 4 a car
    EMITTERS_WATER = 2,    // spray on a wet race, 4 a car
    EMITTERS_EXHAUST = 3,  // backfire flames, 2 a car
    EMITTERS_SPARKS = 4,   // no system of this kind is built
    EMITTERS_COUNT = 5
};
