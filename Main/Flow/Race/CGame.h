// The race being played: entering starts the race (also after a restart), sets it moving
// from the next frame and opens its start overlay from memory; the pads' held input is
// dropped on the way in (not for attract, which has no player) and on the way out.
// Returning from the pause enters nothing, so the race is not started again.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"
#include "Platform/Types.h"

class CGDController::CGame : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;

    u32 GetOverlayHandle() const { return m_uiOverlay; }

private:
    u32 m_uiOverlay = 0;
};
