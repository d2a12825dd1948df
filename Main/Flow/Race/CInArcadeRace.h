// The running race, from its creation to its release. Entering it creates, loads and
// starts the next event of the current event list, gives the race to the in-race views,
// ends the loading picture and asks for a zero step on the next frame, so the time spent
// loading does not reach the race; "PROCEED" then starts it (Game). When there is no event
// to run, or its race could not be made, nothing is created and the group ends as an
// interrupted race ("RACE_INTERRUPTD"). Leaving frees the event's race and takes it away
// from the views, so no view reads a freed race.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CInArcadeRace : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
};
