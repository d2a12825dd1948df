/*
 * Guards the inherited layout with a flag, so that after the first SetText only Relayout can lay
 * the block out again.
 */
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"

CQW_ZGfxStaticText::~CQW_ZGfxStaticText() {
    m_bLaidOut = 0;
    m_poNext = nullptr;
}

void CQW_ZGfxStaticText::SetText(const QWchar* text, CQW_ZFont::EAlign vertical) {
    if (m_bLaidOut) return;
    Layout(text, vertical);
    m_bLaidOut = 1;
}

void CQW_ZGfxStaticText::Relayout(const QWchar* text, CQW_ZFont::EAlign vertical) {
    m_bLaidOut = 0;
    SetText(text, vertical);
}
