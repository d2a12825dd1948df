// A race of the arcade list ("data\ArcadeRaces.dat"): its record, its unlock flags, and
// the rules of the list it belongs to (class, level, special mode) with the game
// options' laps, opponents and difficulty.
#pragma once
#include "DataRaceLib/Events/CGDRXSingleEvent.h"

class CGDRXComposedEvent;

class CGDArcadeRace : public CGDRXSingleEvent {
public:
    static constexpr int kRaceNameSize = 16;

    // The record: a look-ahead for the unlock flags (the reader goes back to the
    // record's start), then the race's keys; the event takes "szRaceName" as its name.
    // False when the record could not be read whole.
    bool Fill(CRWStruct* reader, int handle) override;
    // The owner's answer and the unlock flag.
    bool IsSelectable() override;
    int GetDifficultLevel() const override;
    // The game options' count when above 0, else the record's.
    int GetNumOpponents() const override;
    // 0 in a special mode; else the game options' count when above 0, else the record's.
    int GetNumLaps() const override;
    int GetCarsCC() const override;
    int GetCarsLevel() const override;
    int GetStartMode() const override { return SpecialMode() != 0 ? 2 : 1; }
    int GetRaceType() const override { return SpecialMode() == 1 ? 1 : 8; }
    bool IsLapSync() const override { return SpecialMode() != 0; }
    bool IsGhostEnabled() const override { return SpecialMode() != 0 && m_iNumCompetitors == 1; }

    bool m_bUnlocked = false;
    bool m_bDemoUnlocked = false;

private:
    const CGDRXComposedEvent* List() const;
    int SpecialMode() const;
};
