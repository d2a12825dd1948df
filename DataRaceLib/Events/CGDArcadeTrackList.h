// The arcade mode's list of races ("data\ArcadeRaces.dat"): any class and level, special
// mode 0. Its next event is the race that ran last (or runs now), so that a completed
// race is offered again.
#pragma once
#include "DataRaceLib/Events/CGDRXComposedEvent.h"

class CGDArcadeTrackList : public CGDRXComposedEvent {
public:
    static const char* const kFileName;
    // Reads the list from the file; null when it cannot be opened.
    static CGDArcadeTrackList* Load();
    // A new list filled from the reader; null without memory.
    static CGDArcadeTrackList* Deserialize(CRWStruct* reader, int handle);

    // The current event, else the last one; ambiguous is left as it is.
    CGDSingleEvent* FindSelectable(bool& ambiguous) override;
    using CGDEvent::FindSelectable;
    // "iNumberOfRaces", then that many race records, each race added. Races cut short by
    // the end of the file are not added; more races than the list holds are refused.
    bool Fill(CRWStruct* reader, int handle) override;
    // As the base; then, without a next event, the one FindSelectable gives.
    void DescendantIsCompleted(CGDEvent* descendant) override;
};
