// The race every in-race view works on. The views of the race screens share one running
// race, which the flow stores once the race exists (and, until the flow exists, the
// launcher's race while it runs); the glow animation takes its clock from it. Only the
// shared race is here: the views themselves come with the race screens.
#pragma once

class CAbsRace;

class CQW_RaceView {
public:
    // The running race, or null when none runs.
    static CAbsRace* GetRace() { return s_poRace; }

    static CAbsRace* s_poRace;
};
