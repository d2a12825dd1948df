// Two text objects laid out on one line: the second is moved to start a gap after the
// end of the first as it is laid out. Recomputed when the owner calls Update.
#pragma once
#include "Core/GMatrix2D.h"

class CQW_ZCallbackInterface;

class CQW_ZOGluedTexts {
public:
    static constexpr unsigned int kNameSize = 32;

    CQW_ZOGluedTexts();

    // Name 0 or 1 (at most 31 characters kept).
    void SetField(const char* name, unsigned int index);
    // Takes cb as the interface of the text its bound object is named after.
    bool RegisterCBInterface(CQW_ZCallbackInterface* cb);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    void SetGap(unsigned int gap) { m_uiGap = gap; }
    // Nothing while disabled or while a text is unbound.
    void Update();

private:
    CQW_ZCallbackInterface* m_apoTexts[2];
    char m_aszNames[2][kNameSize];
    bool m_bEnabled;
    unsigned int m_uiGap;
    NOX::GMatrix2D m_oTransform;
};
