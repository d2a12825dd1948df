// Who takes a finished race's results into the career: the race event that runs the race
// implements it and hands itself to the race (CAbsRace::SetRaceResults). The race calls
// it once when the race is over, after every car's remaining distance has been written
// into its results record, and never while a replay plays back.
#pragma once

struct CAbsRaceSettings;

class IQW_RaceResults {
public:
    virtual ~IQW_RaceResults() {}
    virtual void SetRPGRaceResults(CAbsRaceSettings* settings) = 0;
};
