/*
 * Keeps a clamped value and mirrors it on arrow and notch objects that are bound by name. The
 * owning view offers its objects to SetCallBackObj, which also gives a notch its look at once, as
 * it may be placed after the last change. SetVal then presses an arrow and calls UpdateGraphics
 * for the bound notches. SetRange has to come before the SetVal that should obey it, because it
 * leaves the stored value alone.
 */
#include "Main/FrontEnd/CDUX_ZOSlider.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/CDUX_ZCBMouseFocused.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

namespace {

// An object that only shows the slider: pads never move the focus onto it.
void KeepFocusAway(CQW_ZCallbackObj* obj) {
    if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) nav->SetCanHaveFocus(false);
}

// Deletes one of the slider's interfaces; its object forgets it first.
template <class T>
void DeleteOwn(T*& cb) {
    if (!cb) return;
    CQW_ZPlacedObj* obj = cb->GetCallbackObj();
    // The hooks are cleared only while they still point to this interface, since another one may
    // have taken the object over.
    if (obj && obj->GetCallbackInterface() == cb) obj->SetHooks(nullptr, nullptr, nullptr);
    NOX::NOX_SAFE_DELETE(cb);
}

void Press(CDUX_ZCBMouseFocused* arrow) {
    if (!arrow) return;
    // An unbound arrow gives null, which the cast passes on, so nothing is pressed.
    if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(arrow->GetCallbackObj()))
        nav->SetState(eBUTTON_PRESSED);
}

}  // namespace

CDUX_ZOSlider::CDUX_ZOSlider(CDUX_ZView* view, const char* increaseArrow, const char* decreaseArrow,
                             const char* notchPrefix, bool exclusive, bool sharedNotches)
    : m_poView(view),
      m_szIncrease(increaseArrow),
      m_szDecrease(decreaseArrow),
      m_szNotchPrefix(notchPrefix),
      m_apoArrows(),
      m_apoNotches(),
      m_bNoGraphics(!increaseArrow && !decreaseArrow && !notchPrefix),
      m_bExclusive(exclusive),
      m_bSharedNotches(sharedNotches) {
    for (CDUX_ZCBMouseFocused*& arrow : m_apoArrows) arrow = NOX_NEW CDUX_ZCBMouseFocused;
    // With shared notches the array stays null, which UpdateGraphics and the destructor test for.
    if (!sharedNotches)
        for (CQW_ZMovieInterface*& notch : m_apoNotches) notch = NOX_NEW CQW_ZMovieInterface;
}

CDUX_ZOSlider::~CDUX_ZOSlider() {
    for (CDUX_ZCBMouseFocused*& arrow : m_apoArrows) DeleteOwn(arrow);
    for (CQW_ZMovieInterface*& notch : m_apoNotches) DeleteOwn(notch);
}

void CDUX_ZOSlider::SetRange(int minimum, int maximum, int lowerLimit, int upperLimit, unsigned int notches) {
    m_iMinimum = minimum;
    m_iMaximum = maximum;
    m_iLowerLimit = lowerLimit;
    m_iUpperLimit = upperLimit;
    m_uiNotches = notches;
}

bool CDUX_ZOSlider::SetVal(int value) {
    // The added half keeps the top value below the notch count and avoids a division by zero when
    // both ends are equal. Range 0 to 9 on 10 notches gives 9 / 9.5 * 10 = 9.47, so high is 9.
    const float range = static_cast<float>(m_iMaximum - m_iMinimum) + 0.5f;
    const int high = static_cast<int>(static_cast<float>(m_iUpperLimit - m_iMinimum) / range * static_cast<float>(m_uiNotches));
    const int low = static_cast<int>(static_cast<float>(m_iLowerLimit - m_iMinimum) / range * static_cast<float>(m_uiNotches));
    const int previous = m_iValue;
    // The value counts in notches, not in range units, so it is compared with the converted
    // limits.
    m_iValue = value >= high ? high : (value < low ? low : value);
    if (m_iValue == previous) return false;
    // Index 0 is the increase arrow, index 1 the decrease arrow.
    Press(m_apoArrows[m_iValue > previous ? 0 : 1]);
    UpdateGraphics();
    return true;
}

bool CDUX_ZOSlider::NotchShown(unsigned int i) const {
    // For value 3 an exclusive slider shows notch 3, the other kind notches 0, 1 and 2.
    return m_bExclusive ? static_cast<int>(i) == m_iValue : i < static_cast<unsigned int>(m_iValue);
}

void CDUX_ZOSlider::UpdateGraphics() {
    if (!m_bEnabled || m_bNoGraphics) return;
    // The count can be far above the array size; the skill bar sets 20000.
    const unsigned int count = m_uiNotches < kNotches ? m_uiNotches : kNotches;
    for (unsigned int i = 0; i < count; ++i) {
        CQW_ZMovieInterface* notch = m_apoNotches[i];
        if (!notch || !notch->GetCallbackObj()) continue;
        const bool shown = NotchShown(i);
        notch->SetVisible(shown);
        notch->SetEnabled(shown);
    }
}

bool CDUX_ZOSlider::SetCallBackObj(CQW_ZCallbackObj* obj, const char* name) {
    if (m_bNoGraphics || !obj || !name) return false;
    bool taken = false;
    // A match does not return yet, so one object can serve both arrows when their names are equal.
    if (m_szIncrease && std::strcmp(name, m_szIncrease) == 0 && m_apoArrows[0]) {
        m_apoArrows[0]->SetCallbackObj(obj);
        KeepFocusAway(obj);
        taken = true;
    }
    if (m_szDecrease && std::strcmp(name, m_szDecrease) == 0 && m_apoArrows[1]) {
        m_apoArrows[1]->SetCallbackObj(obj);
        KeepFocusAway(obj);
        return true;
    }
    const size_t prefix = m_szNotchPrefix ? std::strlen(m_szNotchPrefix) : 0;
    if (m_szNotchPrefix && strncasecmp(name, m_szNotchPrefix, prefix) == 0) {
        const char* digits = name + prefix;
        char* end = nullptr;
        // strtol reports an overflow through errno but does not clear it beforehand.
        errno = 0;
        const long number = std::strtol(digits, &end, 10);
        // Only the 30 notches have interfaces: another number (or none) binds nothing.
        if (end == digits || errno != 0 || number < 0 || number >= kNotches) return taken;
        const unsigned int i = static_cast<unsigned int>(number);
        const bool shown = NotchShown(i);
        if (m_bSharedNotches) {
            KeepFocusAway(obj);
            obj->SetVisible(shown);
            obj->SetEnabled(shown);
            return true;
        }
        CQW_ZMovieInterface* notch = m_apoNotches[i];
        if (!notch) return taken;
        notch->SetCallbackObj(obj);
        notch->SetVisible(shown);
        notch->SetEnabled(shown);
        return true;
    }
    return taken;
}
