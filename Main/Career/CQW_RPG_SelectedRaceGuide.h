// The drawn guide spline's size as the career gives it: the width and the height above
// the guide line of the race the player selected (its "SplineWidth" and
// "SplineTrackOffset"). The options hand it to the races with their other answers.
#pragma once
#include "GameLib/CarGraphics/IQW_SelectedRaceGuide.h"

class CQW_RPG_System;

class CQW_RPG_SelectedRaceGuide : public IQW_SelectedRaceGuide {
public:
    CQW_RPG_SelectedRaceGuide() : m_poCareer(nullptr) {}
    void SetCareer(CQW_RPG_System* career) { m_poCareer = career; }
    // False without a career or a selected race.
    bool GetGuideSpline(float& width, float& height) const override;

private:
    CQW_RPG_System* m_poCareer;
};
