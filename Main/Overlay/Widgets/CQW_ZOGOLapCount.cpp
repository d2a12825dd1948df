/*
 * Writes the current lap and the race's total into two text fields. SetInfo comes first: it
 * creates the texts, fills in the total and finds the car's race data. RegisterObj can then bind
 * the fields, and Frame rewrites the lap number when it changes.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"

#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GenericLib/QWFormat.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGOLapCount::CQW_ZOGOLapCount()
    : CQW_ZFrameInterface(kName), m_poMultiText(nullptr), m_iLastLap(-1), m_awBuffers(), m_poCar(nullptr),
      m_poTimes(nullptr) {}

CQW_ZOGOLapCount::~CQW_ZOGOLapCount() {
    NOX::NOX_SAFE_DELETE(m_poMultiText);
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CQW_ZOGOLapCount::SetInfo(CQW_BaseVehicle* car, CQW_ZView*) {
    m_poCar = car;
    // The old texts are deleted first, so SetInfo can be called again for another car without
    // leaking them; objects bound to the old texts must be registered again.
    NOX::NOX_SAFE_DELETE(m_poMultiText);
    m_poMultiText = NOX_NEW CDUX_ZOMultiText(kName, 0, true);
    CAbsRace* race = CQW_RaceView::s_poRace;
    // Without a race or its settings the total is written as 0.
    const int laps = race && race->GetSettings() ? race->GetSettings()->m_iNumLaps : 0;
    QWsnwprintf(m_awBuffers[eField_TotalLaps], kBufferSize, u"%d", laps);
    if (m_poMultiText) {
        // The loop below pairs field f with buffer f, so the order of these two calls must match
        // the buffer indices.
        m_poMultiText->AddField("TXT_LAP");
        m_poMultiText->AddField("TXT_TOTALLAP");
        for (int f = 0; f < kNumFields; ++f)
            if (CQW_ZTextEntry* entry = m_poMultiText->GetField(f)) {
                entry->SetText(m_awBuffers[f], false);
                entry->m_bChanged = 1;
            }
    }
    CAbsVehicleData* data = race && car ? race->GetVData(car) : nullptr;
    // Stays null when the race, the car or its data is absent, and Frame then does nothing.
    m_poTimes = data ? data->m_poRaceData : nullptr;
}

bool CQW_ZOGOLapCount::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj) return false;
    // The object is offered to this widget first and goes on to the text fields only if it is
    // refused here.
    if (SetCallbackObj(obj)) return true;
    return m_poMultiText && m_poMultiText->RegisterObj(obj, name);
}

void CQW_ZOGOLapCount::Frame(float) {
    if (!m_poTimes) return;
    // Completed laps plus one: with 2 laps done the text reads 3. The last lap starts at -1, so
    // the first frame with 0 laps done already differs and writes 1.
    const int lap = m_poTimes->m_iLapsDone + 1;
    if (lap == m_iLastLap) return;
    m_iLastLap = lap;
    QWsnwprintf(m_awBuffers[eField_Lap], kBufferSize, u"%d", lap);
    if (CQW_ZTextEntry* entry = m_poMultiText ? m_poMultiText->GetField(eField_Lap) : nullptr) {
        entry->SetText(m_awBuffers[eField_Lap], false);
        entry->m_bChanged = 1;
    }
}
