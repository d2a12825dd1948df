// A placed object whose character is a button: a placed object with the fields of the
// pad navigation, taken from the navigation-object pools and listed, in creation order,
// by its movie's navigation manager.
#pragma once
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

class CQW_ZNavigationMng;

// A button's state; the same values are the state bits of its records.
enum EQW_ZButtonState {
    eBUTTON_DISABLED = 0,
    eBUTTON_NORMAL = 1,
    eBUTTON_FOCUSED = 2,
    eBUTTON_PRESSED = 4,
};

class CQW_ZNavigationObj : public CQW_ZPlacedObj {
public:
    // The neighbour caches, in this order.
    enum EDirection { eUP, eDOWN, eLEFT, eRIGHT, eDIRECTIONS };

    struct SNeighbour {
        u8 bDirty;
        CQW_ZNavigationObj* poObj;
    };

    // A placed object; Reset makes it a navigation object.
    CQW_ZNavigationObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList);

    // A new object of the manager: normal, changed, at the end of the manager's list,
    // not the default, able to have the focus, every neighbour to be searched again.
    void Reset(CQW_ZNavigationMng* navigation);
    // Leaves the manager's list, then uninitialises the placed object.
    void Uninit() override;
    // "DEFAULT_" before the name makes the object the default one and is dropped;
    // "PCBTN_" (kept in the name) keeps the focus away: such buttons are pressed by
    // their own command.
    void SetLabel(const char* name) override;
    // A press lasts one frame after the one it was made in; a focus that moved on falls
    // back to normal. Then the character, the frame hook and the children.
    void Frame(float dt) override;
    // Forgotten by the neighbours; a focused object hands the focus on first.
    void ResetPosition() override;
    void UninitAllChildren() override;
    void SetEnabled(bool enabled) override;

    // A new state tells the bound interface of presses, focus and releases.
    void SetState(EQW_ZButtonState state);
    void SetCanHaveFocus(bool can);
    // Every neighbour of the object to be searched again.
    void SetNavInfoDirty();
    // The neighbour that way, searched when its cache is dirty or holds a disabled one;
    // null when there is none.
    CQW_ZNavigationObj* GetNeighbourObj(EDirection direction);
    CQW_ZNavigationObj* GetRightObj() { return GetNeighbourObj(eRIGHT); }
    // Focusable: able to have the focus, enabled and visible.
    bool IsFocusable() const { return m_bCanHaveFocus && IsEnabled() && IsVisible(); }
    void SetAppearanceState(EQW_ZButtonState state) { m_eAppearance = state; }

    EQW_ZButtonState GetState() const { return m_eState; }
    EQW_ZButtonState GetPrevState() const { return m_ePrevState; }
    EQW_ZButtonState GetAppearanceState() const { return m_eAppearance; }
    bool IsChanged() const { return m_bChanged != 0; }
    CQW_ZNavigationMng* GetNavigationMng() const { return m_poNavigation; }
    CQW_ZNavigationObj* GetNextNav() const { return m_poNextNav; }
    CQW_ZNavigationObj* GetPrevNav() const { return m_poPrevNav; }
    s32 GetDefaultMarker() const { return m_iDefault; }
    bool CanHaveFocus() const { return m_bCanHaveFocus != 0; }
    const SNeighbour& GetNeighbour(EDirection direction) const { return m_asNeighbours[direction]; }

private:
    friend class CQW_ZNavigationMng;

    // The navigation fields of a fresh object, its list links kept.
    void ResetNavigation();
    // The focus leaves the object (going away or moving): its middle point is where the
    // next focus is looked for.
    void HandFocusOn();

    EQW_ZButtonState m_eState;
    EQW_ZButtonState m_ePrevState;
    EQW_ZButtonState m_eAppearance;
    u8 m_bChanged;
    CQW_ZNavigationMng* m_poNavigation;
    CQW_ZNavigationMng* m_poListOwner;
    CQW_ZNavigationObj* m_poPrevNav;
    CQW_ZNavigationObj* m_poNextNav;
    s32 m_iDefault;  // 0: the name began with "DEFAULT_"
    u8 m_bCanHaveFocus;
    SNeighbour m_asNeighbours[eDIRECTIONS];
};
