/*
 * Splits a time in seconds into text buffers and ties them to the fields of one movie object.
 * SetInfo has to come first: it builds the multi-text that RegisterObj binds fields to, and looks
 * up the race and car data that Accepts checks events against. The widget's own object must be
 * bound before its fields. After that a changed time only rewrites the buffers and marks the
 * entries.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GenericLib/QWFormat.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGOTime::CQW_ZOGOTime(const char* name, bool visibleAtBind)
    : CQW_ZOGO_GenericChallengeObject(name, visibleAtBind), m_fHoldTimer(0.0f), m_fHeldTime(0.0f),
      m_iState(eState_Live), m_poMultiText(nullptr), m_awBuffers(), m_poCar(nullptr), m_poTimes(nullptr),
      m_poVData(nullptr), m_poRace(nullptr) {}

// The entries borrow the buffers, so they go while the buffers still exist.
CQW_ZOGOTime::~CQW_ZOGOTime() { NOX::NOX_SAFE_DELETE(m_poMultiText); }

void CQW_ZOGOTime::SetInfo(CQW_BaseVehicle* car, CQW_ZView*) {
    m_poCar = car;
    // A second call drops the old fields, so their objects have to be registered again.
    NOX::NOX_SAFE_DELETE(m_poMultiText);
    m_poMultiText = NOX_NEW CDUX_ZOMultiText(m_szName, 0, true);
    if (m_poMultiText)
        for (const char* field : kFieldNames) m_poMultiText->AddField(field);
    MarkFields();
    m_poRace = CQW_RaceView::s_poRace;
    m_poVData = m_poRace && car ? m_poRace->GetVData(car) : nullptr;
    m_poTimes = m_poVData ? m_poVData->m_poRaceData : nullptr;
    if (m_poRace && Listens()) m_poRace->AddListener(this);
}

bool CQW_ZOGOTime::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj) return false;
    if (SetCallbackObj(obj)) {
        if (!m_bInUse) {
            obj->SetEnabled(false);
            obj->SetVisible(false);
        }
        return true;
    }
    if (!m_poObj || !m_poMultiText) return false;
    // The field names are the same in every time widget, so a text is taken only when this
    // widget's object is among its parents.
    for (CQW_ZPlacedObj* up = obj->GetParent(); up; up = up->GetParent())
        if (up == m_poObj) return m_poMultiText->RegisterObj(obj, name);
    return false;
}

bool CQW_ZOGOTime::Accepts(IObject* sender, int event, intptr_t data, int* point) const {
    if (!sender || sender != m_poRace || !m_poVData || !data) return false;
    if (event == CAbsRace::eEvent_Split) {
        const auto* report = reinterpret_cast<const CAbsRace::SSplitReport*>(data);
        if (report->poData != m_poVData) return false;
        *point = report->iSplit;
        return true;
    }
    if (event == CAbsRace::eEvent_Lap) {
        if (reinterpret_cast<const CAbsVehicleData*>(data) != m_poVData) return false;
        *point = ePoint_Line;
        return true;
    }
    return false;
}

void CQW_ZOGOTime::Write(int field, const QWchar* text) {
    QWsnwprintf(m_awBuffers[field], kBufferSize, u"%s", text);
}

void CQW_ZOGOTime::WriteTwoDigits(int field, int value) {
    // 7 becomes "07", 42 stays "42", and 999 fills all three characters the buffer has room for.
    QWsnwprintf(m_awBuffers[field], kBufferSize, value >= 10 ? u"%d" : u"0%d", value);
}

void CQW_ZOGOTime::SetTime(float t, bool sign) {
    int minutes = 99, seconds = 59, hundredths = 999;
    // A time of 100 minutes or more, either side of zero, stops at 99:59 and three
    // nines: four digits would not fit the fields. The test on the float also keeps
    // huge or undefined values away from the integer conversion.
    if (std::fabs(t) < 6000.0f) {
        // 83.456 gives 1, 23 and 45: the rest of a second is cut, not rounded. A negative time
        // gives negative parts, which is why absolute values are written below.
        const int whole = static_cast<int>(t);
        minutes = whole / 60;
        seconds = whole - 60 * minutes;
        hundredths = static_cast<int>(100.0f * (t - static_cast<float>(whole)));
    }
    WriteTwoDigits(eField_Minutes, std::abs(minutes));
    WriteTwoDigits(eField_Seconds, std::abs(seconds));
    WriteTwoDigits(eField_Hundredths, std::abs(hundredths));
    Write(eField_Sign, !sign ? u" " : t >= 0.0f ? u"+" : u"-");
    MarkFields();
}

void CQW_ZOGOTime::SetNoTime() {
    for (int f = eField_Minutes; f <= eField_Hundredths; ++f) Write(f, u"--");
    Write(eField_Sign, u" ");
    MarkFields();
}

void CQW_ZOGOTime::MarkFields() {
    // Before SetInfo there are no entries; the buffers keep their text, and SetInfo calls this
    // again to show it.
    if (!m_poMultiText) return;
    for (int f = 0; f < kNumFields; ++f) {
        CQW_ZTextEntry* entry = m_poMultiText->GetField(f);
        if (!entry) continue;
        entry->SetText(m_awBuffers[f], false);
        entry->m_bChanged = 1;
    }
}
