// A value shown as a label between two arrows: the label is row "value" of a text key,
// or the value printed as a number when there is no key. The arrows never take the
// focus. In external-buffer mode the label text is written into a caller's buffer.
#pragma once
#include "GenericLib/QWChar.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CDUX_ZView;
class CQW_ZCallbackInterface;

class CDUX_ZOLabelSwitch {
public:
    static constexpr int kNumberSize = 16;

    CDUX_ZOLabelSwitch(CDUX_ZView* view, const char* firstArrow, const char* secondArrow, const char* label);
    ~CDUX_ZOLabelSwitch();

    // Negative first becomes 0, negative last first + count - 1, negative step 1; the
    // label is refreshed.
    void Configure(const char* textKey, int count, int value, bool wrap, int first, int last, int step);
    // True when the object is one of the arrows or the label, now bound.
    bool SetCallBackObj(CQW_ZCallbackObj* obj, const char* name);
    void UpdateText();
    // Writes the label into buffer (length characters, terminator included) from now on.
    void SetExternalBuffer(QWchar* buffer, int length);

    void SetValue(int value) { m_iValue = value; }
    int GetValue() const { return m_iValue; }
    int GetFirst() const { return m_iFirst; }
    int GetLast() const { return m_iLast; }
    int GetStep() const { return m_iStep; }
    int GetCount() const { return m_iCount; }
    bool IsWrapping() const { return m_bWrap; }
    const CQW_ZTextEntry& GetText() const { return m_oText; }
    CQW_ZCallbackInterface* GetInterface(int i) const { return i >= 0 && i < 3 ? m_apoInterfaces[i] : nullptr; }

    CDUX_ZOLabelSwitch(const CDUX_ZOLabelSwitch&) = delete;
    CDUX_ZOLabelSwitch& operator=(const CDUX_ZOLabelSwitch&) = delete;

private:
    CDUX_ZView* m_poView;
    const char* m_aszNames[3];
    QWchar m_wszNumber[kNumberSize];
    CQW_ZTextEntry m_oText;
    CQW_ZCallbackInterface* m_apoInterfaces[3];
    const char* m_szTextKey = nullptr;
    int m_iFirst = 0, m_iLast = 0, m_iStep = 1, m_iCount = 0;
    int m_iValue = 0;
    bool m_bWrap = false;
    bool m_abOwned[3];
    bool m_bExternal = false;
    QWchar* m_pwszExternal = nullptr;
    int m_iExternalLength = 0;
};
