// The race events' career for the benchmarks that run a race through the flow: the game
// hands its race events no career of its own yet, so the tests' career in memory stands
// in for it (one selected race, fixed drivers, the oval and the test car of the sample
// disc). Its track records' update also marks the game's selected race as recorded, as
// the game's own career would once the race's results are written, so that the flow
// leaves a finished race by its results screen.
#pragma once
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"

class BenchCareer : public CareerDouble {
public:
    explicit BenchCareer(CQW_RPG_DynastyMode& dynasty) : m_dynasty(dynasty) {}
    void UpdateTrackRecords(IGDCareerRace* race) override {
        CareerDouble::UpdateTrackRecords(race);
        if (CQW_RPG_Race* own = m_dynasty.GetSelectedRace()) own->SetResultsRecorded(true);
    }

private:
    CQW_RPG_DynastyMode& m_dynasty;
};
