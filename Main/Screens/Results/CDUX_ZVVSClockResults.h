// The results of a time-attack run that set a record ("Menu\vsclock_results."): the
// event name and the player's result when on the podium; the record texts stay at their
// empty row. When the flow closes the screen it becomes the loading picture (the loading
// screens' closing).
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

class CDUX_ZVVSClockResults : public CDUX_ZVLoadingScreenBase {
public:
    enum EText { eEVENT_NAME = 0, eRESULT, eRECORD_TIME, eRECORD_NAME, kTexts };

    // The focus store is not used.
    CDUX_ZVVSClockResults(CQW_ZFlashFile* file, int* focusIndex);

    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float dt) override { CDUX_ZVLoadingScreenBase::PostDraw(dt); }

    static const CDUX_ZOTextEntry& GetEventNameText(CDUX_ZView* view, float dt);
    // "RACE_RESULTS" at the player's position for the first three, else the empty text.
    static const CDUX_ZOTextEntry& GetResultText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRecordTimeText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRecordNameText(CDUX_ZView* view, float dt);

private:
    CDUX_ZOTextEntry m_aoTexts[kTexts];
};
