// A button of up to three looks, one per state (normal, disabled, marked new ...), each
// a named object of the movie: only the current state's object is shown, and only it
// can take the focus. The owning view passes every named object to RegisterObj and
// NotifyInit and changes the state.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZCallbackInterface;
class CQW_ZView;

class CDUX_ZOAbsMultiStatBtn {
public:
    enum EState { eSTATE_0 = 0, eSTATE_1 = 1, eSTATE_2 = 2 };
    static constexpr int kStates = 3;
    static constexpr int kNameSize = 96;

    explicit CDUX_ZOAbsMultiStatBtn(CQW_ZView* view);
    virtual ~CDUX_ZOAbsMultiStatBtn();

    // The state's look is the object of that name (at most 95 characters are kept).
    virtual void ConfigureState(EState state, const char* name, bool visible, bool inputEnabled);
    // True when the object is one of the button's looks, now bound.
    virtual bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    // True when the object is a look of the button or inside one.
    virtual bool NotifyInit(CQW_ZCallbackObj* obj);
    virtual void ChangeStatusTo(EState state);
    virtual EState GetStatus() const { return m_eState; }
    virtual CQW_ZCallbackInterface* GetCBInterface() const { return m_apoStates[m_eState]; }
    // Whether an ancestor of the object (not the object itself) is the state's look.
    virtual bool IsMyChildren(int state, CQW_ZCallbackObj* obj) const;
    // Shows the current look alone and lets only it take the focus.
    virtual void UpdateButton();

    void SetVisible(bool visible);
    void EnableInput(bool enabled);
    // Without navigation the button leaves its looks' focusability alone.
    void SetNavigable(bool navigable) { m_bNavigable = navigable; }

    CDUX_ZOAbsMultiStatBtn(const CDUX_ZOAbsMultiStatBtn&) = delete;
    CDUX_ZOAbsMultiStatBtn& operator=(const CDUX_ZOAbsMultiStatBtn&) = delete;

protected:
    // Whether the view keeps its own table of button interfaces (then the button makes
    // none).
    bool ViewHasButtonTable() const;

    CQW_ZView* m_poView;
    CQW_ZCallbackInterface* m_apoStates[kStates];
    char m_aszNames[kStates][kNameSize];
    bool m_abInputEnabled[kStates];
    bool m_abVisible[kStates];
    bool m_abConfigured[kStates];
    bool m_bNavigable;
    EState m_eState;
};
