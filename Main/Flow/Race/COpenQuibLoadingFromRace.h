// The screen shown while the race is torn down: the mode's results screen when the race
// ended with results (the end-loading flag), a loading screen otherwise. Over results the
// frames are not cleared, so the race's last picture stays under the results until the
// loading picture's thread takes over; the race stops moving meanwhile.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/COpenQuib.h"

class CGDController::COpenQuibLoadingFromRace : public CQW_GDController::COpenQuib {
public:
    void OnEnter() override;
    void OnExit() override;
};
