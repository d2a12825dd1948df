// The race main view of time-attack and tutorial races: it starts the race the moment
// it opens, without a starting-grid sequence, and keeps pad-connection notices off while
// its black fade picture ("IMG_fade_black") is on screen; they come on once the fade has
// shown and gone.
#pragma once
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_ZOGOImage.h"

class CDUX_ZVGOStopStart : public CQW_GameMain {
public:
    explicit CDUX_ZVGOStopStart(CQW_ZFlashFile* file);
    ~CDUX_ZVGOStopStart() override {}

    // Notices off, the race main view's set-up, then the race started.
    void InitWindow() override;
    void UninitWindow() override;
    void Frame(float dt) override;
    using CQW_RaceView::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    bool IsFadeShown() const;
    const CQW_ZOGOImage& GetFade() const { return m_oFade; }

private:
    CQW_ZOGOImage m_oFade;
    bool m_bFadeShown;
};
