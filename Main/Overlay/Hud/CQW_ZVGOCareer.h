// The head-up view of career races ("Menu\X2_Career." and "Menu\X2_vsOpp."): the
// quick-race view with the overlay message queue, which announces the player's
// achievements, and a position widget whose gap clips stay hidden when the group shows
// again after their timers ran out.
#pragma once

#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"

class CQW_ZVGOCareer : public CQW_ZVGOQuickRace {
public:
    explicit CQW_ZVGOCareer(CQW_ZFlashFile* file);
    ~CQW_ZVGOCareer() override;

    CQW_OverprintMessageQueue& GetQueue() { return m_oQueue; }

protected:
    void InitAfterWrongWay() override;
    bool RegisterAfterFlag(CQW_ZCallbackObj* obj, const char* name) override;
    void FrameBeforeBase(float dt) override;
    void SwitchAfterGauge(bool show) override { m_oQueue.SetDisplay(show); }
    // Shown, its finished gap clips hidden, framed once, then enabled.
    void ShowPosition() override;

private:
    CQW_OverprintMessageQueue m_oQueue;
};
