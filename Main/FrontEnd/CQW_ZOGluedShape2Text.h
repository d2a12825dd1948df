// A shape placed a gap after the end of one of two texts (or of whichever ends further
// right), such as a mark after a name. Recomputed when the owner calls Update.
#pragma once

class CQW_ZCallbackInterface;
class CQW_ZPlacedObj;

class CQW_ZOGluedShape2Text {
public:
    enum { eTEXT_0 = 0, eTEXT_1 = 1, eSHAPE = 2 };

    CQW_ZOGluedShape2Text() = default;

    // The owner sets the three interfaces (texts 0 and 1, the shape).
    void SetInterface(int which, CQW_ZCallbackInterface* cb) {
        if (which >= 0 && which < 3) m_apoInterfaces[which] = cb;
    }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetGap(unsigned int gap) { m_uiGap = gap; }
    void SetTextIndex(int index) { m_iTextIndex = index; }
    void SetUseWidest(bool widest) { m_bUseWidest = widest; }

    // Where the text's current string ends, in the movie's x.
    static float CalculateStartingX(CQW_ZPlacedObj* text);
    // Nothing while disabled or while an object is unbound.
    void Update();

private:
    CQW_ZCallbackInterface* m_apoInterfaces[3] = {nullptr, nullptr, nullptr};
    bool m_bEnabled = true;
    unsigned int m_uiGap = 5;
    int m_iTextIndex = 0;
    bool m_bUseWidest = false;
};
