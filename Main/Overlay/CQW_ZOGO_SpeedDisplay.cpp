/*
 * Writes the vehicle's speed as a whole number and shows the picture of the chosen unit. Text and
 * unit pictures are bound separately, and Frame then serves both, leaving the text alone while the
 * number stays the same.
 */
#include "Main/Overlay/CQW_ZOGO_SpeedDisplay.h"

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWFormat.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {
const QWchar kGlyphs[] = u"0123456789:-+";
}

CQW_ZOGO_SpeedDisplay::CQW_ZOGO_SpeedDisplay()
    : m_poVehicle(nullptr), m_poGauge(nullptr), m_bKmh(true), m_uiLast(0), m_bShown(false), m_awBuffer() {
    m_oText.SetName("TXT_Speed");
    m_oText.SetTextMode(EQW_ZTextMode::eTEXTMODE_DYNAMIC, kGlyphs);
    m_oText.SetTakeMovieText(true);
}

bool CQW_ZOGO_SpeedDisplay::RegisterText(CQW_ZCallbackObj* obj) { return obj && m_oText.SetCallbackObj(obj); }

bool CQW_ZOGO_SpeedDisplay::RegisterUnits(CQW_ZCallbackObj* obj) {
    return obj && (m_oKmh.SetCallbackObj(obj) || m_oMph.SetCallbackObj(obj));
}

void CQW_ZOGO_SpeedDisplay::Frame(float) {
    // Set before the vehicle is looked at, so the unit is right even without one.
    if (CQW_ZPlacedObj* kmh = m_oKmh.GetCallbackObj()) kmh->SetVisible(m_bKmh);
    if (CQW_ZPlacedObj* mph = m_oMph.GetCallbackObj()) mph->SetVisible(!m_bKmh);
    const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    // The cast drops the fraction: 27.7 m/s is 99.72 km/h and shows as 99.
    const uint32_t shown = static_cast<uint32_t>(physics->GetSpeed() * (m_bKmh ? kMsToKmh : kMsToMph));
    // m_uiLast starts at 0, so without m_bShown a car standing still would never get its first "0"
    // written.
    if (m_bShown && shown == m_uiLast) return;
    m_uiLast = shown;
    m_bShown = true;
    QWsnwprintf(m_awBuffer, kBufferSize, u"%u", static_cast<unsigned int>(shown));
    m_oText.GetText().SetText(m_awBuffer, false);
    m_oText.GetText().m_bChanged = 1;
}
