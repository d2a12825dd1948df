// A text block laid out once and shared by the placed objects of one edit text that show
// the very same string.
#pragma once
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"

class CQW_ZGfxStaticText : public CQW_ZGfxSemistaticText {
public:
    CQW_ZGfxStaticText() : m_bLaidOut(0), m_poNext(nullptr) {}
    // Clears the flag and the link; the records go with the base.
    ~CQW_ZGfxStaticText() override;

    // Lays out the first string given; later ones change nothing.
    void SetText(const QWchar* text, CQW_ZFont::EAlign vertical) override;
    // Lays the string out again whatever was laid out before: for a string whose buffer
    // was rewritten in place.
    void Relayout(const QWchar* text, CQW_ZFont::EAlign vertical);

    bool IsLaidOut() const { return m_bLaidOut != 0; }
    CQW_ZGfxStaticText* GetNext() const { return m_poNext; }
    void SetNext(CQW_ZGfxStaticText* next) { m_poNext = next; }

private:
    u8 m_bLaidOut;
    CQW_ZGfxStaticText* m_poNext;
};
