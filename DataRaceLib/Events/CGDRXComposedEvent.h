// A list of races with the car rules its races read (class and level of the computer
// cars' cars, -1 for any; the special mode, 0 for ordinary races). Its loader rotates
// the manufacturers: each race prefers those that have not raced yet in this rotation,
// and fillers only take places that are left.
#pragma once
#include "DataRaceLib/Events/CGDComposedEvent.h"

class CGDRXComposedEvent : public CGDComposedEvent {
public:
    // When this event starts, every competitor's rotation begins anew; then as the base.
    void ChildAboutToStart(CGDEvent* child) override;
    void LoadCompetitorsToChild(CGDEvent* child) override;

    int32_t m_eCarsCC = -1;
    int32_t m_eCarsLevel = -1;
    int32_t m_iSpecialMode = 0;
};
