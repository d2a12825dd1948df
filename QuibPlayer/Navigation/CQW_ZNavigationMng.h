// The pad navigation of one movie: the list of its navigation objects (its placed
// buttons, in creation order) with the one that has the focus; the directions move the
// focus to the nearest button that way (three parallel rays), OK presses it, and a few
// reserved names ("PCBTN_OK", "PCBTN_BACK"...) are pressed by their own command. It
// decides which pads the movie listens to and which it needs, and files the pad-message
// requests that the input manager shows when a needed pad is missing.
//
// Inactive navigation takes no input and its buttons run no actions; locked navigation
// (a transition under way, the frame label "FRM_NAV_DIS") takes no input. A held movie
// (a sub-menu scrolling or closing, a dialog opening) keeps its view's pending
// transition back and, while nothing has the focus, chooses no default focus.
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"

class CQW_ZFlashFile;
class CQW_ZInputMng;
class CQW_ZNavigationObj;

class CQW_ZNavigationMng {
public:
    static constexpr int kPads = 4;
    static constexpr int kMaxFocusPath = 10;
    // Directions of the search function.
    enum ESearchDirection { eSEARCH_UP = 1, eSEARCH_DOWN = 2, eSEARCH_LEFT = 3, eSEARCH_RIGHT = 4 };

    typedef CQW_ZNavigationObj* (*ObjFunct)(CQW_ZNavigationObj* obj, CQW_ZNavigationMng* navigation);
    typedef void (*DirtyFunct)(CQW_ZNavigationObj* obj, CQW_ZNavigationMng* navigation);
    typedef CQW_ZNavigationObj* (*SearchFunct)(CQW_ZNavigationObj* from, int direction, CQW_ZNavigationMng* navigation);

    // Active and unlocked, no objects, no focus, the input manager's default pads.
    CQW_ZNavigationMng(CQW_ZInputMng* input, CQW_ZFlashFile* movie);

    // Once per movie frame, after its placed objects: pad requests, the focus, then the
    // frame's input messages.
    void Frame();

    void SetActive(bool active) { m_bActive = active ? 1 : 0; }
    bool IsActive() const { return m_bActive != 0; }
    void SetLocked(bool locked) { m_bLocked = locked ? 1 : 0; }
    bool IsLocked() const { return m_bLocked != 0; }
    void SetFocusWait(bool wait) { m_bFocusWait = wait ? 1 : 0; }
    bool GetFocusWait() const { return m_bFocusWait != 0; }
    void SetHold(bool hold) { m_bHold = hold ? 1 : 0; }
    bool IsHeld() const { return m_bHold != 0; }
    void SetWrapAround(bool wrap) { m_bWrapAround = wrap ? 1 : 0; }
    bool GetWrapAround() const { return m_bWrapAround != 0; }
    bool IsFocusSeen() const { return m_bFocusSeen != 0; }

    // Appends the object at the end of the list.
    void AddNavigationObj(CQW_ZNavigationObj* object);
    // Takes the object out of the list; the focus is forgotten when it was the object.
    void RemoveNavigationObj(CQW_ZNavigationObj* object);
    CQW_ZNavigationObj* GetFirstObj() const { return m_poFirst; }
    CQW_ZNavigationObj* GetFocus() const { return m_poFocus; }
    // The focus becomes the object, set to focused (null: no focus).
    void SetObjWithFocus(CQW_ZNavigationObj* object);
    // A new focus: the focusable object under the restore point, else the "DEFAULT_"
    // one, else the first focusable one.
    void ResetFocus();
    // The next focus choice prefers the object under this point.
    void SetRestorePoint(const NOX::GVector2& point);
    bool IsRestorePending() const { return m_bRestorePending != 0; }
    // Forgets the object in every object's neighbour caches (they search again).
    void ForgetInCaches(const CQW_ZNavigationObj* object);

    // Records the focused object's place in the tree (depth and character id, from it up
    // to the top): a jump that rebuilds the objects finds the same button again. A path
    // deeper than the record holds is not saved.
    void SaveFocusInfo();
    // After a jump: the object at the saved place gets the focus (or, disabled, the one
    // ResetFocus picks near it). False when nothing was saved or the place is gone.
    bool RestoreFocusInfo();
    u16 GetFocusPathCount() const { return m_usPathCount; }
    // Forgets the focus and the pending restore (a resident movie rewound).
    void ForgetFocus();

    // Pad masks.
    void SetDisabledAllPads();
    void SetEnabledOnlyPad(int pad);
    void SetPadEnabled(int pad, bool enabled);
    bool IsPadEnabled(int pad) const { return pad >= 0 && pad < kPads && m_asPads[pad].bEnabled; }
    void SetNoNeededPads();
    void SetNeededOnlyPad(int pad);
    void SetPadNeeded(int pad, bool needed);
    bool IsPadNeeded(int pad) const { return pad >= 0 && pad < kPads && m_asPads[pad].bNeeded; }
    void UseDefaultPads();
    bool HasCustomPads() const { return m_bCustomPads != 0; }
    // Every needed pad connected, and one enabled pad that is not needed connected.
    bool IsPadConnectionOK() const;
    // Files this frame's pad-message request, if a pad is missing.
    void NotifyPad();
    // Chooses the pad-message area that overlaps the movie most; whether one is set.
    bool InitNotification();
    s32 GetMessageLayoutId() const { return m_iMessageLayout; }
    s32 GetMessageArea() const { return m_iMessageArea; }

    // The replaceable functions and the defaults.
    void SetDisableCheckFunct(ObjFunct f) { m_pfnDisableCheck = f; }
    void SetSearchFunct(SearchFunct f) { m_pfnSearch = f; }
    CQW_ZNavigationObj* DisableCheckFunct(CQW_ZNavigationObj* obj) { return m_pfnDisableCheck(obj, this); }
    void DirtyAroundFunct(CQW_ZNavigationObj* obj) { m_pfnDirtyAround(obj, this); }
    CQW_ZNavigationObj* Search(CQW_ZNavigationObj* from, int cacheDirection) {
        return m_pfnSearch(from, cacheDirection + 1, this);
    }
    static CQW_ZNavigationObj* DefaultDisableCheck(CQW_ZNavigationObj* obj, CQW_ZNavigationMng* navigation);
    static void DefaultDirtyAround(CQW_ZNavigationObj* obj, CQW_ZNavigationMng* navigation);
    static CQW_ZNavigationObj* NavObjSearchFunct(CQW_ZNavigationObj* from, int direction, CQW_ZNavigationMng* navigation);

    CQW_ZInputMng* GetInputMng() const { return m_poInput; }
    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }

    CQW_ZNavigationMng(const CQW_ZNavigationMng&) = delete;
    CQW_ZNavigationMng& operator=(const CQW_ZNavigationMng&) = delete;

private:
    // The first object of that name (case ignored) that is visible and enabled, pressed.
    void PressNamed(const char* name, const char* other = nullptr);
    bool PadConnected(int pad) const;

    CQW_ZNavigationObj* m_poFirst;
    CQW_ZInputMng* m_poInput;
    CQW_ZFlashFile* m_poMovie;
    CQW_ZNavigationObj* m_poFocus;
    u8 m_bFocusSeen;
    u8 m_bRestorePending;
    NOX::GVector2 m_vRestorePoint;
    u16 m_ausPathDepth[kMaxFocusPath];
    u16 m_ausPathId[kMaxFocusPath];
    u16 m_usPathCount;
    u8 m_bPathOverflow;
    u8 m_bActive;
    u8 m_bLocked;
    u8 m_bFocusWait;
    u8 m_bHold = 0;
    u8 m_bWrapAround;
    struct SPad {
        u8 bNeeded;
        u8 bEnabled;
    } m_asPads[kPads];
    u8 m_bCustomPads;
    s32 m_iMessageLayout;
    s32 m_iMessageArea;
    ObjFunct m_pfnDisableCheck;
    DirtyFunct m_pfnDirtyAround;
    SearchFunct m_pfnSearch;
};
