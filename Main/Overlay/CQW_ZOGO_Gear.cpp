/*
 * Writes the current gear into a bound movie text. Frame compares the gear with the last one
 * written and touches the text only on a difference, so the engine's value must first be shifted
 * to the displayed numbering.
 */
#include "Main/Overlay/CQW_ZOGO_Gear.h"

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWFormat.h"

namespace {
const QWchar kGlyphs[] = u"0123456789NR";
}

CQW_ZOGO_Gear::CQW_ZOGO_Gear() : m_poVehicle(nullptr), m_iLast(0), m_awBuffer() {
    m_oText.SetName("TXT_gear");
    m_oText.SetTextMode(EQW_ZTextMode::eTEXTMODE_DYNAMIC, kGlyphs);
    m_oText.SetTakeMovieText(true);
}

bool CQW_ZOGO_Gear::RegisterObj(CQW_ZCallbackObj* obj) { return obj && m_oText.SetCallbackObj(obj); }

void CQW_ZOGO_Gear::Frame(float) {
    const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
    // The engine counts reverse as 0 and neutral as 1.
    const int gear = physics ? physics->m_oEngine.m_cGear - 1 : 0;
    if (gear == m_iLast) return;
    m_iLast = gear;
    // An engine value of 4 arrives here as 3 and prints "3"; 1 arrives as 0 and prints "N", and 0
    // arrives as -1 and prints "R".
    if (gear >= 1)
        QWsnwprintf(m_awBuffer, kBufferSize, u"%i", gear);
    else
        QWsnwprintf(m_awBuffer, kBufferSize, gear == 0 ? u"N" : u"R");
    m_oText.GetText().SetText(m_awBuffer, false);
    m_oText.GetText().m_bChanged = 1;
}
