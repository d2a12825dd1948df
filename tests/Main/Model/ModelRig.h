// A game model over a career of small data files (CareerTest::CareerRig's defaults and
// whatever a test sets), loaded into the model's own career, started as a new career,
// with the attract flags allocated as the flow's second load step does.
#pragma once
#include "Main/Model/CDUX_GameModel.h"
#include "tests/Main/Career/CareerRig.h"

namespace ModelTest {

struct ModelRig {
    void Load() {
        rig.LoadInto(*model.GetRPGSystem());
        model.GetRPGSystem()->Reset();
        model.AllocAttractFlags();
    }
    // Selects a race by id with its own mode and keys (null when none has it).
    CQW_RPG_Race* Select(int raceId) { return CareerTest::CareerRig::SelectIn(Dynasty(), raceId); }
    CQW_RPG_DynastyMode& Dynasty() { return *model.GetRPGSystem()->GetDynastyMode(); }
    CQW_RPG_Driver& Player() { return *model.GetRPGSystem()->GetPlayerDriver(); }
    CQW_RPG_Race* Race(int raceId) {
        CQW_RPG_DynastyMode& d = Dynasty();
        for (int i = 0; i < d.GetNOfCareerRaces(); ++i)
            if (d.GetCareerRace(i)->GetId() == raceId) return d.GetCareerRace(i);
        for (int i = 0; i < d.GetNOfMultiplayerRaces(); ++i)
            if (d.GetMultiplayerRace(i)->GetId() == raceId) return d.GetMultiplayerRace(i);
        return nullptr;
    }

    CareerTest::CareerRig rig;
    CDUX_GameModel model;
};

}  // namespace ModelTest
