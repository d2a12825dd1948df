// The car property fuzz target's seeds: a default file, a car file and a tutorial file
// written by the project's record writer, whole in each of the four formats, and text
// files that name a few fields each (no car file: an empty part).
#include <gtest/gtest.h>

#include <string>

#include "fuzz/FuzzParts.h"
#include "tests/GameLib/Rigs/CarPropertyFiles.h"
#include "tests/Support/FuzzSeeds.h"

TEST(VehiclePropertiesSeeds, MatchTheWriter) {
    using CarPropertyFiles::Partial;
    const CarPropertyFiles::SCar base = CarPropertyFiles::Distinct(1);
    const CarPropertyFiles::SCar own = CarPropertyFiles::Distinct(10);
    CarPropertyFiles::SCar tutorial = CarPropertyFiles::Defaults();
    tutorial.vehicle.fInertiaY = 0.0f;
    tutorial.front.fGrip = 3.5f;
    tutorial.engine.iNumGears = 9;
    const std::string tutorialFile = Partial()
                                         .Vehicle(tutorial.vehicle, {"fInertiaY"})
                                         .Wheel(tutorial.wheels)
                                         .Wheel(tutorial.front, {"fGrip"})
                                         .Wheel(tutorial.rear)
                                         .Engine(tutorial.engine, {"iNumGears"})
                                         .Bytes();
    for (int format = 0; format < 4; ++format) {
        const std::string seed = FuzzParts::Join(
            {CarPropertyFiles::Whole(base, format), CarPropertyFiles::Whole(own, format), tutorialFile});
        TestSupport::MatchSeed("vehicle_properties", std::string("cars-") + CRWStruct::s_aszTags[format], seed);
    }
    const std::string defaults = Partial()
                                     .Vehicle(base.vehicle, {"fMass", "fBrakeForce"})
                                     .Wheel(base.wheels, {"fGrip", "fTraction"})
                                     .Bytes();
    TestSupport::MatchSeed("vehicle_properties", "partial", FuzzParts::Join({defaults, "", tutorialFile}));
}
