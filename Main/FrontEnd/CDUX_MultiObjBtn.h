// A multi-state button with up to ten named sub-objects (texts, arrows) inside its
// looks: each placed instance of a sub-object is bound, per state, to the button whose
// look contains it, so one name may appear under many buttons and under every look.
#pragma once
#include "Main/FrontEnd/CDUX_ZOAbsMultiStatBtn.h"

class CDUX_MultiObjBtn : public CDUX_ZOAbsMultiStatBtn {
public:
    static constexpr int kSubObjects = 10;

    explicit CDUX_MultiObjBtn(CQW_ZView* view);
    ~CDUX_MultiObjBtn() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    void UpdateButton() override;
    using CDUX_ZOAbsMultiStatBtn::GetCBInterface;

    // The sub-object's index; -1, adding nothing, when the button has ten already.
    virtual int AddSubObject(const char* name);
    // The current state's interface of sub-object i (of the button for a negative i).
    virtual CQW_ZCallbackInterface* GetCBInterface(int i) const;
    // Hooks of derived buttons when sub-object i registers and when the button updates.
    virtual void SpecRegisterObj(CQW_ZCallbackObj*, const char*, int) {}
    virtual void SpecUpdateButton(int) {}

    int GetSubObjectCount() const { return m_iSubObjects; }

protected:
    CQW_ZCallbackInterface* m_apoSubObjects[kStates][kSubObjects];
    const char* m_aszSubNames[kSubObjects];
    int m_iSubObjects;
};
