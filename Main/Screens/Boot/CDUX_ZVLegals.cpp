#include "Main/Screens/Boot/CDUX_ZVLegals.h"

#include "Main/Screens/Boot/BootSupport.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CDUX_ZVLegals::CDUX_ZVLegals(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_bTransitionSent(false), m_fTimeLeft(5.0f), m_oLegalText("TXT_legal") {
    m_oLegalText.GetText().SetText("LEGALS", 0);
}

CDUX_ZVLegals::~CDUX_ZVLegals() {}

void CDUX_ZVLegals::RegisterObj(CQW_ZPlacedObj* obj) {
    CDUX_ZView::RegisterObj(obj);
    // Binds only an object named "TXT_legal".
    m_oLegalText.SetCallbackObj(obj);
}

void CDUX_ZVLegals::Frame(float dt) {
    // The count runs only while the notices are the active movie.
    if (!m_poFile || !m_poFile->IsActive()) return;
    m_fTimeLeft -= dt;
    if (m_fTimeLeft < 0.0f && !m_bTransitionSent) {
        m_bTransitionSent = true;
        BootScreens::QueueOnce(m_poFile, "PROCEED");
    }
    CDUX_ZView::Frame(dt);
}
