// The head-up view of the time attack ("Menu\X2_Vsclock."): the track map, the lap,
// best-lap, ghost and split times, the lap counter, the wrong-way sign, the car's
// condition bar, the message queue and the steering wheel, shown as one group that
// hides while a rewind runs, with the rpm gauge movie beside it. A lap record of the
// player's car shows "TXT_queue" for 4 s (the queue leaves lap records to it), and "MOV_autodrive" shows while the autopilot
// drives the car. There is no position and no opponent flag: the ghost is the only
// opponent.
#pragma once

#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/Hud/CQW_HudGauge.h"
#include "Main/Overlay/Hud/CQW_HudGroupSwitch.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOGhostLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CQW_ZVGOGauge;

class CQW_ZVGOVsClock : public CQW_RaceOverprint {
public:
    static constexpr const char* kRecordName = "TXT_queue";
    static constexpr const char* kAutoDriveName = "MOV_autodrive";
    // The lap-record text: this row of the overlay's messages, held this long.
    static constexpr int kRecordRow = 2;
    static constexpr float kRecordTime = 4.0f;
    // The message queue announces every achievement but the lap record, which has the
    // text above: one lap record, one notice.
    static constexpr uint32_t kQueueKinds =
        CQW_OverprintMessageQueue::kAllKinds & ~(1u << OverprintMessages::eRecordLap);
    // The condition bars show the car's condition only.
    static constexpr int kConditionMode = 1;

    explicit CQW_ZVGOVsClock(CQW_ZFlashFile* file);
    ~CQW_ZVGOVsClock() override;

    void InitWindow() override;
    void UninitWindow() override;
    // The auto-drive sign, the lap-record text, the group, the queue, the overlay base.
    void Frame(float dt) override;
    // A lap record of the human car starts the lap-record text's 4 s.
    void Execute(IObject* sender, int event, intptr_t data) override;
    using CQW_RaceOverprint::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    void HideAll();
    void ShowAll();

    CQW_ZVGOGauge* GetGauge() const { return m_oGauge.Get(); }
    const CQW_HudGroupSwitch& GetGroup() const { return m_oGroup; }
    float GetRecordTimer() const { return m_fRecordTimer; }
    bool IsRecordRunning() const { return m_bRecordRunning; }

    CQW_ZOGOTrackMap& GetTrackMap() { return m_oTrackMap; }
    CQW_ZOGOCurrentLapTime& GetLapTime() { return m_oLapTime; }
    CQW_ZOGOBestLapTime& GetBestLap() { return m_oBestLap; }
    CQW_ZOGOGhostLapTime& GetGhost() { return m_oGhost; }
    CQW_ZOGOLapCount& GetLapCount() { return m_oLapCount; }
    CQW_ZOGO_WrongWay& GetWrongWay() { return m_oWrongWay; }
    CQW_ZOGO_RPG& GetRPG() { return m_oRPG; }
    CQW_ZOGOSplitTime& GetSplit() { return m_oSplit; }
    CQW_OverprintMessageQueue& GetQueue() { return m_oQueue; }
    CQW_ZOGOControllerFeedback& GetWheel() { return m_oWheel; }
    CDUX_ZOText& GetRecordText() { return m_oRecord; }
    CQW_ZMovieInterface& GetAutoDrive() { return m_oAutoDrive; }

private:
    void SwitchGroup(bool show);

    CQW_ZOGOTrackMap m_oTrackMap;
    CQW_ZOGOCurrentLapTime m_oLapTime;
    CQW_ZOGOBestLapTime m_oBestLap;
    CQW_ZOGOGhostLapTime m_oGhost;
    CQW_ZOGOLapCount m_oLapCount;
    CQW_ZOGO_WrongWay m_oWrongWay;
    CQW_ZOGO_RPG m_oRPG;
    CQW_ZOGOSplitTime m_oSplit;
    CQW_OverprintMessageQueue m_oQueue;
    CQW_ZOGOControllerFeedback m_oWheel;
    CDUX_ZOText m_oRecord;
    CQW_ZMovieInterface m_oAutoDrive;
    CQW_HudGauge m_oGauge;
    float m_fRecordTimer;
    bool m_bRecordRunning;
    CQW_HudGroupSwitch m_oGroup;
};
