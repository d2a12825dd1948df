// The race every in-race view works on. The views of the race screens share one running
// race, which the flow stores once the race exists (and, until the flow exists, the
// launcher's race while it runs); the glow animation takes its clock from it. The views
// (Main/Overlay) reach the same pointer as CQW_RunningRace::s_poRace; it lives here because
// the race's own libraries read it too. Whoever frees the race clears it.
#pragma once

class CAbsRace;

class CQW_RunningRace {
public:
    // The running race, or null when none runs.
    static CAbsRace* GetRace() { return s_poRace; }

    static CAbsRace* s_poRace;
};
