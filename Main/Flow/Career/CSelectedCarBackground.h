// The career's menu background: the car-selection world with the car the career driver
// has equipped turning slowly in it, in the paintwork of the driver's team (a driver not
// yet in a team shows the first Rookie team's), its brand picture fading in beside it.
// The builder gives it the film, pictures and scene as to any background.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CBackground.h"

class CQW_BackgroundCarModel;
class CQW_RPG_System;

class CGDController::CSelectedCarBackground : public CQW_GDController::CBackground {
public:
    static constexpr unsigned int kCamera = 1;
    static constexpr float kFadeTime = 0.25f;
    static constexpr float kRotationSpeed = -20.0f;
    // The brand picture's centre on the 640 x 480 menu stage: right of the car and above
    // the showroom's horizon, so that the logo stands against the wall, not on the floor.
    static constexpr int kBrandX = 457;
    static constexpr int kBrandY = 100;

    void OnEnter() override;

    // The paintwork the car is shown in: the driver's team's; without a team, the Rookie
    // team (season type 0) of the lowest id; 0 when there is none either.
    static int Paintwork(CQW_RPG_System& career);
    // The brand centre scaled to the menu player's size ratio, truncated.
    static void BrandCenter(int* x, int* y);
};

// Keeps the car preview from drawing while it is active; each such state counts, so the
// car shows again only when the last is left.
class CGDController::CHideSelectedCarBackground : public CQW_GDController::CBackground {
public:
    void OnEnter() override;
    void OnExit() override;
};
