// The veteran medals over a small career whose Veteran season has an open championship
// of two races and a Hidden one of one race (and a Rookie race that never counts).
#include <gtest/gtest.h>

#include <string>

#include "tests/Main/Model/ModelRig.h"

namespace {

std::string VeteranRace(const std::string& tag, const std::string& season, const std::string& championship) {
    return "<" + tag + " DynastyMode=\"Season\"><Season>" + season + "</Season><Championship>" + championship +
           "</Championship></" + tag + ">";
}

}  // namespace

TEST(GameModelVeteranMedals, CountMedalledVeteranRacesAgainstTheOpenAndAllChampionships) {
    ModelTest::ModelRig rig;
    // Ids are positions: 0 Rookie, 1 and 2 Veteran Suv, 3 Veteran Hidden.
    rig.rig.Set("Races", VeteranRace("R", "Rookie", "Suv") + VeteranRace("V1", "Veteran", "Suv") +
                             VeteranRace("V2", "Veteran", "Suv") + VeteranRace("H", "Veteran", "Hidden"));
    rig.Load();
    struct Case {
        const char* what;
        std::vector<int> medalled;
        bool first;
        bool second;
    } cases[] = {
        {"none", {}, false, false},
        {"the Rookie race and one Veteran race", {0, 1}, false, false},
        {"both open Veteran races", {1, 2}, true, false},
        // The Hidden race counts towards the medals, so one open race and the Hidden one
        // reach the open championships' number.
        {"one open and the Hidden race", {2, 3}, true, false},
        {"every Veteran race", {1, 2, 3}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.model.GetRPGSystem()->Reset();
        for (int id : c.medalled) ASSERT_TRUE(rig.Player().AddMedaledRace(id));
        rig.model.UpdateVeteranMedals();
        EXPECT_EQ(rig.model.HasVeteranMedals(), c.first);
        EXPECT_EQ(rig.model.HasVeteranMedalsWithHidden(), c.second);
    }
}
