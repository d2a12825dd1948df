/*
 * Compares the car's latest split or lap with its best lap and shows the signed difference while
 * the hold runs. The base's Execute starts the hold at each timing point; Frame picks the two
 * times by that point, counts down, then hides the object and goes live or parked.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "GameLib/Race/SCompetitorRaceData.h"
#include "GenericLib/QWFormat.h"

namespace {

// x cut to whole hundredths toward zero.
float Hundredths(float x) { return std::trunc(100.0f * x) / 100.0f; }

}  // namespace

CQW_ZOGOSplitTime::CQW_ZOGOSplitTime() : CQW_ZOGOPointTime(kName), m_oSign(kSignName) {
    m_oSign.SetTextMode(eTEXTMODE_DYNAMIC, u"+-:");
}

bool CQW_ZOGOSplitTime::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    ShowObject(false);
    if (!obj) return false;
    if (name && strcasecmp(name, kSignName) == 0) {
        m_oSign.SetCallbackObj(obj);
        obj->SetTextMode(eTEXTMODE_DYNAMIC, u"+-:");
        obj->SetVisible(false);
        return true;
    }
    if (!CQW_ZOGOTime::RegisterObj(obj, name)) return false;
    obj->SetVisible(false);
    return true;
}

void CQW_ZOGOSplitTime::Frame(float dt) {
    if (!m_poTimes || m_iState == eState_Parked) return;
    if (m_iState != eState_Hold) {
        ShowObject(false);
        return;
    }
    const SCompetitorRaceData& r = *m_poTimes;
    if (!IsTime(r.m_fBestLapTime) || !IsTime(m_fBestKnown)) {
        ShowObject(false);
        return;
    }
    if (m_fHoldTimer > 0.0f) {
        m_fHoldTimer -= dt;
        float d = 0.0f;
        if (m_iLastPoint == ePoint_Split0) {
            d = Hundredths(r.m_afSplitLapTime[0]) - Hundredths(r.m_afBestLapSplit[0]);
        } else if (m_iLastPoint == ePoint_Split1) {
            d = r.m_afSplitLapTime[1] - r.m_afBestLapSplit[1];
        } else if (m_iLastPoint == ePoint_Line) {
            // The first completed lap has nothing to compare with.
            if (!IsTime(m_fPreviousBest)) {
                m_iState = eState_Live;
                return;
            }
            // Execute has already lowered the best by now: with a previous best of 92.50 a lap of
            // 91.80 gives -0.70, while a slower lap is compared through the last lap time.
            const float lap = r.m_fBestLapTime < m_fPreviousBest ? r.m_fBestLapTime : r.m_fLastLapTime;
            d = Hundredths(lap) - Hundredths(m_fPreviousBest);
        } else {
            return;
        }
        SetTime(d);
        ShowObject(true);
        return;
    }
    ShowObject(false);
    // The old best is kept through the line and brought up to date only after the first split's
    // hold, because a record lap would otherwise be compared with itself.
    if (m_iLastPoint == ePoint_Split0) m_fPreviousBest = m_fBestKnown;
    // Parked makes Frame return at once until the next timing point starts a hold.
    m_iState = m_iLastPoint == ePoint_Line && m_bBestImproved ? eState_Parked : eState_Live;
}

void CQW_ZOGOSplitTime::SetTime(float difference) {
    // The small push away from zero makes up for rounding: 0.70 held as 0.6999 would be cut to 69,
    // but 0.7009 gives 70.
    const float d = difference > 0.0f ? difference + 0.001f : difference - 0.001f;
    int minutes = 9, seconds = 59, hundredths = 999;
    // Nine minutes or more stop at 9:59 and three nines (the test on the float also
    // keeps huge or undefined values away from the integer conversion).
    if (std::fabs(d) < 540.0f) {
        const int whole = static_cast<int>(d);
        minutes = static_cast<int>(d / 60.0f);
        // A difference of -75.25 gives -1, -15 and -25 here, all with the sign, so the absolute
        // values are written: "-1", then "15" and "25", with the colon as the sign text.
        seconds = whole - 60 * (whole / 60);
        hundredths = static_cast<int>(100.0f * (d - static_cast<float>(whole)));
    }
    const QWchar* sign = d >= 0.0f ? u"+" : u"-";
    if (minutes != 0) {
        QWsnwprintf(m_awBuffers[eField_Minutes], kBufferSize, u"%s%d", sign, std::abs(minutes));
        m_oSign.GetText().SetText(u":", false);
    } else {
        m_awBuffers[eField_Minutes][0] = 0;
        m_oSign.GetText().SetText(sign, false);
    }
    m_oSign.GetText().m_bChanged = 1;
    WriteTwoDigits(eField_Seconds, std::abs(seconds));
    WriteTwoDigits(eField_Hundredths, std::abs(hundredths));
    MarkFields();
}
