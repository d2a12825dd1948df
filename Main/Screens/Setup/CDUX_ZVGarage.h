// The career garage ("Menu\garage."): the set-up family's screen on which the player
// picks the car the career driver races with. Plain text buttons with one right arrow of
// the view's own, no colour list (the colour is the driver's team paintwork, shown as a
// swatch in "IMG_color_sm"), no exit fade: the preview car stays on screen behind the hub.
// Confirm makes the chosen car the career's equipped car; back shows and equips the
// career's equipped car again. No race is written.
#pragma once
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CDUX_ZVGarage : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr int kSwatches = 9;
    // The swatches' picture names in the movie's library, one per paintwork.
    static const char* const kSwatchNames[kSwatches];

    CDUX_ZVGarage(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVGarage() override;

    // The last car seen or confirmed here (-1 at program start). The track, lap and
    // weather choices are never written, so their lists open on their defaults.
    static int s_iCarId;
    static int s_iTrackId;
    static int s_iLapNumber;
    static int s_iWeatherCondition;

    using CDUX_ZVRaceSetupMenu::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    CDUX_ZOBitmap& GetSwatch() { return m_oSwatch; }
    const CQW_ZOBitmapInfo& GetSwatchInfo(int i) const { return m_aoSwatches[i]; }

protected:
    bool PendingMayLeave() const override;

private:
    static SRemembered Remembered();

    CQW_ZOBitmapInfo m_aoSwatches[kSwatches];
    CDUX_ZOBitmap m_oSwatch;
};
