/*
 * Blinks the current-value picture by flipping its alpha on a timer; Frame does so only in the
 * mode PrepareBlink sets.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_SpecialBar.h"

void CQW_ZOGO_SpecialBar::PrepareBlink() {
    if (m_iBlinkMode == 1) return;
    m_iBlinkMode = 1;
    m_fPeriod = kBlinkPeriod;
    m_fTimer = 0.0f;
}

void CQW_ZOGO_SpecialBar::ActivateBlinkEffect(int toggles) {
    if (m_bBlinking) return;
    // Already expired, so the next Frame flips at once.
    m_fTimer = -1.0f;
    m_bBlinking = true;
    m_iToggles = toggles;
}

void CQW_ZOGO_SpecialBar::Frame(float dt) {
    if (m_iBlinkMode != 1 || !m_bBlinking) return;
    m_fTimer -= dt;
    if (m_fTimer > 0.0f) return;
    m_fTimer = m_fPeriod;
    CQW_ZCXForm c = CQW_ZCXForm::Identity();
    // Flipping bit 7 turns 255 into 127 and back.
    c.sAlphaMult = static_cast<s16>(m_oCurrent.GetUserCXForm().sAlphaMult ^ 128);
    m_oCurrent.SetUserCXForm(c);
    if (--m_iToggles > 0) return;
    m_bBlinking = false;
    // Ends at 255 whether the toggle count was odd or even.
    c.sAlphaMult = 255;
    m_oCurrent.SetUserCXForm(c);
}
