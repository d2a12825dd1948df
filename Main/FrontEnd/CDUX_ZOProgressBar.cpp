/*
 * Turns a value into a scale and a shift along one axis and applies them for the length of a draw.
 * Update computes the bar transform; PreDraw saves the object's transform and multiplies the bar
 * in, and PostDraw restores it, so nothing accumulates from frame to frame.
 */
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"

#include <cmath>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CDUX_ZOProgressBar::CDUX_ZOProgressBar(const char* name) : CQW_ZCallbackInterface(name ? name : "") {}

CDUX_ZOProgressBar::~CDUX_ZOProgressBar() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CDUX_ZOProgressBar::Update() {
    if (!m_poObj) return;
    const float inRange = m_fInMax - m_fInMin;
    // An empty input range (a bar bound before its owner set it) or a zero output
    // maximum would draw a transform of infinities and NaNs.
    if (inRange == 0.0f || m_fOutMax == 0.0f || !std::isfinite(inRange)) return;
    const float scale = (m_fOutMax - m_fOutMin) / inRange;
    const float offset = m_fOutMax - scale * m_fInMax;
    // Example: input 0 to 100, output 0 to 1000, value 25, size 200 and start 0 give scale 10,
    // offset 0, v 250, stretch 0.25 and shift 100 * 0.25 - 100 = -75. The bar is then 50 wide
    // around -75, from -100 to -50, so its left end stays where the full shape's was.
    float v = scale * m_fValue + offset;
    if (std::fabs(v) < kSmallest) v = kSmallest;
    const float a = m_fStart == 0.0f ? 0.0f : scale * m_fStart + offset;
    const float half = m_fSize * 0.5f;
    const float stretch = v / m_fOutMax;
    const float shift = half * stretch - half + m_fSize * a / m_fOutMax;
    const float sx = m_bVertical ? 1.0f : stretch;
    const float sy = m_bVertical ? stretch : 1.0f;
    const float tx = m_bVertical ? m_oSaved.m[3][0] : shift;
    const float ty = m_bVertical ? shift : m_oSaved.m[3][1];
    m_oBar.Set(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, tx, ty, 1.0f);
}

bool CDUX_ZOProgressBar::PreDraw(float) {
    if (!m_poObj) return true;
    m_oSaved = m_poObj->GetTransform();
    if (m_poObj->IsEnabled()) m_poObj->SetTransform(m_oSaved * m_oBar);
    return true;
}

void CDUX_ZOProgressBar::PostDraw(float) {
    if (m_poObj) m_poObj->SetTransform(m_oSaved);
}
