// A career bar: three progress bars (main, slave and negative) inside one movie clip,
// and a slider without objects that keeps the shown value as an integer. The bars'
// objects are found by name two levels below the clip of the bar's name; the negative
// bar's object is named after the slave's with "_neg". The concrete bars set the ranges
// and values from a driver (the player's unless another is given).
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CDUX_ZOProgressBar;
class CDUX_ZOSlider;
class CDUX_ZView;
class CQW_RPG_Driver;

class CDUX_ZOAbsCompositeBar {
public:
    static constexpr int kNameSize = 32;
    enum EBar { eMAIN = 0, eSLAVE = 1, eNEGATIVE = 2, eBARS = 3 };

    CDUX_ZOAbsCompositeBar(CDUX_ZView* view, const char* name, const char* mainBar, const char* slaveBar, int length);
    virtual ~CDUX_ZOAbsCompositeBar();
    virtual void Reset() = 0;
    virtual void UpdateSlaveBar() = 0;
    // No screen asks for it; the career's data never changes through a bar.
    virtual bool ApplyIncChange() = 0;

    // An object of the owning view: one of the three bars' objects inside the bar's clip,
    // bound with its own transform kept and the bar updated.
    bool SetCallbackObj(CQW_ZCallbackObj* obj, const char* name);
    // Null: the player's driver.
    void SetDriver(CQW_RPG_Driver* driver) { m_poDriver = driver; }
    CQW_RPG_Driver* GetDriver() const;

    CDUX_ZOProgressBar* GetBar(int i) const { return i >= 0 && i < eBARS ? m_apoBars[i] : nullptr; }
    CDUX_ZOSlider* GetSlider() const { return m_poSlider; }
    int GetLength() const { return m_iLength; }

    CDUX_ZOAbsCompositeBar(const CDUX_ZOAbsCompositeBar&) = delete;
    CDUX_ZOAbsCompositeBar& operator=(const CDUX_ZOAbsCompositeBar&) = delete;

protected:
    // A horizontal bar of the bar's length over the input range.
    void SetUpBar(int i, float inputMin, float inputMax);
    // Writes the value and updates the bar only when it moved by more than 0.00001.
    void SetBarValue(int i, float value);

    char m_szName[kNameSize];
    int m_iPendingIncrement = 0;
    CDUX_ZOProgressBar* m_apoBars[eBARS];
    CDUX_ZOSlider* m_poSlider;
    CDUX_ZView* m_poView;
    CQW_RPG_Driver* m_poDriver = nullptr;
    int m_iLength;
};
