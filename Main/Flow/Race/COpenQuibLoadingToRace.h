// The loading screen before the race: one of "Menu\loading_screen1.vxf" to "3" drawn
// from the clock, the race stopped. Closing the screen starts the loading picture's
// thread, which keeps it moving while the race loads; the race state ends it.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/COpenQuib.h"

class CGDController::COpenQuibLoadingToRace : public CQW_GDController::COpenQuib {
public:
    void OnEnter() override;
};
