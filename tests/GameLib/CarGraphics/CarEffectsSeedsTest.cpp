// The seeds of the car-effect pair fuzz target, written by the tests' pair writer.
#include <gtest/gtest.h>

#include "fuzz/FuzzParts.h"
#include "tests/GameLib/CarGraphics/CarEffectsRig.h"
#include "tests/Support/FuzzSeeds.h"

using namespace CarEffectsTest;

// Builds three description pairs in memory, each joined into one string with the system text first
// and the type text second, and matches each against a named seed of the car_effects target. A
// change to the writer's format or to a value here changes the strings being matched.
TEST(CarEffectsSeeds, PairsOfTheWriter) {
    const std::string smoke = FuzzParts::Join(
        {SystemText({{"pTypeName", "Smoke"}, {"maxEmitterParticle", "12"}, {"rate", "20"}, {"direction", "0 1 0.5"},
                     {"directionBias", "0.3 0.2 0.3"}, {"velocity", "3"}, {"velocityBias", "1"},
                     {"positionBias", "0.1 0 0.1"}, {"gravity", "1.5"}}),
         TypeText({{"name", "smoke"}, {"texture", "puff"}, {"sizeStart", "0.6 0.6"}, {"sizeEnd", "2.4 2.4"},
                   {"ageLimit", "1.2"}, {"colorStart", "0.9 0.9 0.9 0.6"}, {"colorEnd", "0.8 0.8 0.8 0"},
                   {"rotationSpeed", "45"}, {"rotationStartBias", "180"}, {"Blur", "true"}, {"BlurSize", "0.5"},
                   {"BlurDensity", "4"}})});
    // The rate of 15 over an age of 0.2 gives 3 particles, below the limit of 4; the smoke's 20
    // over 1.2 gives 24, above its 12.
    const std::string exhaust = FuzzParts::Join(
        {SystemText({{"pTypeName", "Exhaust"}, {"maxEmitterParticle", "4"}, {"worldSpaceSystem", "false"},
                     {"rate", "15"}}),
         TypeText({{"name", "flame"}, {"texture", "flame"}, {"sizeStart", "0.3 0.3"}, {"sizeEnd", "0.1 0.1"},
                   {"ageLimit", "0.2"}, {"colorStart", "1 0.8 0.3 1"}, {"colorEnd", "1 0.2 0 0"}})});
    // Leaves out ageLimit, names and texture, and spells its switches "0" and "no".
    const std::string noLimit = FuzzParts::Join({SystemText({{"worldSpaceSystem", "0"}}), TypeText({{"Blur", "no"}})});
    TestSupport::MatchSeed("car_effects", "smoke.pair", smoke);
    TestSupport::MatchSeed("car_effects", "exhaust.pair", exhaust);
    TestSupport::MatchSeed("car_effects", "no_age_limit.pair", noLimit);
}
