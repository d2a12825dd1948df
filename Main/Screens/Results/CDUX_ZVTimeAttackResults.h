// The results of a time-attack race ("Menu\race_result_vsclock."): the track's record
// for the race's track, weather and car in "MOV_timesb", and the attempt, the best lap of
// the new best ghost, in "MOV_time_sess2" when it beat or equalled the record, else in
// "MOV_time_sess" (the other panel hidden with its time); the car's brand and name, the track
// and the weather. Without a record the record shows "--:--:--" and the attempt goes to
// "MOV_time_sess". When the flow closes the screen it becomes the loading picture (the
// loading screens' closing).
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

class CDUX_ZVTimeAttackResults : public CDUX_ZVLoadingScreenBase {
public:
    enum EText {
        eEVENT_NAME = 0,
        eRECORD,
        eATTEMPT,
        eATTEMPT_BEST,
        eCAR_BRAND,
        eCAR_NAME,
        eTRACK_NAME,
        eTRACK_SUBTITLE,
        eWEATHER,
        kTexts
    };

    // The focus store is not used.
    CDUX_ZVTimeAttackResults(CQW_ZFlashFile* file, int* focusIndex);

    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // The record time R of the selected race's track, weather and car (0 without one) and
    // the attempt A (0 without a new best ghost).
    static float RecordTime();
    static float AttemptTime();

    const CDUX_ZOTextEntry& GetText(int i) const { return m_aoTexts[i]; }

private:
    // The time hidden, and the panel of that name that holds it.
    static void HideWithPanel(CQW_ZCallbackObj* obj, const char* panel);
    // The entry shows in the object.
    void Show(CQW_ZCallbackObj* obj, int i, const QWchar* text);

    CDUX_ZOTextEntry m_aoTexts[kTexts];
};
