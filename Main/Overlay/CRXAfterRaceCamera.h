// The race view of an after-race camera: a layout view whose camera follows a player's
// car (the end-race, replay, attract and two-player result views build on it). When the
// race main view places its movie for a player, the camera moves to that player's car
// and the movie takes that player's pad alone; when it closes, it stops listening to
// the race, takes its camera manager off the race and lets the car graphics go back to
// their default level-of-detail priorities.
#pragma once
#include "Main/Overlay/CQW_Layout.h"

class CQW_CameraComponent;

class CRXAfterRaceCamera : public CQW_Layout {
public:
    explicit CRXAfterRaceCamera(CQW_ZFlashFile* file) : CQW_Layout(file) {}
    ~CRXAfterRaceCamera() override {}

    void UninitWindow() override;
    // The camera on human car pad (on human car 0 when there is no such car, on the
    // race's car 0 without human cars), then input from that pad alone.
    void SetEnabledOnlyPad(int pad) override;

    // The camera target of human car n, else of human car 0, else of the race's car 0;
    // null without a race or cars.
    static CQW_CameraComponent* FollowedCar(int n);
};
