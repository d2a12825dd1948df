// A clamped integer shown on a row of notch objects between two arrow objects. The
// notches are the objects named by the prefix and their number ("NOTCH_3"); exclusive
// sliders show only the notch of the value, the others every notch below it. A slider
// without any object name keeps only its value. The arrows never take the focus and
// are lit beside the focused control; a step lights the arrow of its way as pressed.
// With shared notches the slider keeps no notch interfaces: each notch object is set
// once, when it is bound.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CDUX_ZView;
class CDUX_ZCBMouseFocused;
class CQW_ZMovieInterface;

class CDUX_ZOSlider {
public:
    // Notch objects numbered from 0 to 29 have an interface; higher numbers, and the
    // notches of a count above 30, bind and show nothing.
    static constexpr int kNotches = 30;

    CDUX_ZOSlider(CDUX_ZView* view, const char* increaseArrow, const char* decreaseArrow, const char* notchPrefix,
                  bool exclusive, bool sharedNotches);
    ~CDUX_ZOSlider();

    // Clamps the value into the notches the limits allow and stores it; true when it
    // changed (then the arrow of the way is pressed and the notches are shown again).
    bool SetVal(int value);
    // Every object of the owning view: true when it is an arrow or a notch, now bound.
    bool SetCallBackObj(CQW_ZCallbackObj* obj, const char* name);
    // Shows the value on the bound notches (enabled sliders with objects only).
    void UpdateGraphics();

    // The value range, the limits inside it and the number of notches it is shown on.
    void SetRange(int minimum, int maximum, int lowerLimit, int upperLimit, unsigned int notches);
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    int GetVal() const { return m_iValue; }
    bool HasGraphics() const { return !m_bNoGraphics; }
    CDUX_ZCBMouseFocused* GetArrow(int i) const { return i >= 0 && i < 2 ? m_apoArrows[i] : nullptr; }
    CQW_ZMovieInterface* GetNotch(int i) const { return i >= 0 && i < kNotches ? m_apoNotches[i] : nullptr; }

    CDUX_ZOSlider(const CDUX_ZOSlider&) = delete;
    CDUX_ZOSlider& operator=(const CDUX_ZOSlider&) = delete;

private:
    // The rule of the notches: notch i shows for the value.
    bool NotchShown(unsigned int i) const;

    CDUX_ZView* m_poView;
    const char* m_szIncrease;
    const char* m_szDecrease;
    const char* m_szNotchPrefix;
    CDUX_ZCBMouseFocused* m_apoArrows[2];
    CQW_ZMovieInterface* m_apoNotches[kNotches];
    int m_iMinimum = 0;
    int m_iMaximum = 9;
    int m_iLowerLimit = 0;
    int m_iUpperLimit = 9;
    unsigned int m_uiNotches = 10;
    bool m_bEnabled = true;
    bool m_bNoGraphics;
    bool m_bExclusive;
    int m_iValue = 0;
    bool m_bSharedNotches;
};
