// The common menu view, the base of nearly every menu screen. A derived view declares
// by object name which text fields show which game text (through getters), which
// buttons and objects it wants interfaces for and how they start; the view binds them
// as the movie places the named objects. It forwards objects, input and frame labels
// to its sub-menus first, shows the confirm button "PCBTN_CONFIRM" only while a
// sub-menu's selection can be confirmed, can remember which button had the focus in a
// caller's integer, and offers the shared text functions (time strings, combined
// texts, the driver's name and level, the season, the game mode, the event).
//
// Associations keep their names and getters by pointer: both must outlive the view.
// The text functions write into one shared buffer, valid until the next call of any
// of them. Main thread only.
#pragma once
#include "GenericLib/IObject.h"
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZView.h"

class CDUX_GameModel;
class CDUX_ZOSubMenu;
class CQW_ZCallbackInterface;
class CQW_ZMovieInterface;
class CQW_ZNavigationMng;
class CQW_ZNavigationObj;

class CDUX_ZView : public CQW_ZView, public IObject {
public:
    typedef const CDUX_ZOTextEntry& (*TextGetter)(CDUX_ZView* view, float dt);

    // Room of the button interface table kept with a focus store.
    static constexpr int kButtonInterfaces = 60;
    // Characters of the shared text buffer, terminator included.
    static constexpr int kTmpBufferSize = 256;
    static QWchar s_wszTxtTmpBuffer[kTmpBufferSize];

    // With a focus store (the caller's integer: the index of the focused button, or
    // negative), the view keeps a table of 60 button interfaces and gives the focus back
    // to the stored button when it registers.
    CDUX_ZView(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZView() override;

    void InitWindow() override;
    void UninitWindow() override;
    void FrameLabel(const char* label) override;
    void Frame(float dt) override;
    // Every bound text field takes its getter's text again: the fields keep a copy, so the
    // fixed ones (computed once, when their object registers) would otherwise keep the old
    // language while the screen stands.
    void TextsReloaded() override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    void NotifyInit(CQW_ZPlacedObj* obj) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // A named object: the sub-menus, the focus table, the associations, the confirm
    // button, the filtered pictures, in that order. True when a sub-menu or an
    // association took it.
    virtual bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    virtual void NotifyFocusUpdate(const CQW_ZNavigationObj*) {}
    virtual bool HaveButtonCallbackInterfaces() const { return m_papoButtonTable != nullptr; }
    virtual void NotifySMOpen(unsigned int id, int sel, bool flag);
    virtual void NotifySMClose(unsigned int id, int sel, bool flag);
    // Shows and enables the confirm button with flag, hides and disables it without.
    virtual void NotifySMSelChange(unsigned int id, int sel, bool flag);
    virtual void NotifySMSelStable(unsigned int, int, bool) {}

    // Once, before any association: room for that many text fields and buttons. Later
    // declarations past the room bind nothing.
    void InitAssociations(int textFields, int buttons);
    // A text field shows what the getter gives, once when it registers (static, or no
    // getter: the object is then disabled) or every frame. out receives its interface.
    void AssociateTextField(const char* name, TextGetter getter, bool isStatic, CQW_ZCallbackInterface** out);
    void AssociateButton(const char* name, CQW_ZCallbackInterface** out, bool enabled, bool canHaveFocus);
    void AssociateObject(const char* name, CQW_ZCallbackInterface** out, bool enabled);
    // One text field again (all of them for a negative index: then true). False for a
    // field unbound or without getter.
    bool UpdateTextField(int index, float dt);
    void UpdateFocusedButtonValue();

    // The sub-menus append themselves here.
    void AddSubMenu(CDUX_ZOSubMenu* subMenu);
    CDUX_ZOSubMenu* GetFirstSubMenu() const { return m_poSubMenus; }
    CQW_ZCallbackInterface* GetConfirmInterface() const { return m_poConfirm; }
    bool IsConfirmVisible() const { return m_bConfirmVisible; }
    // The text of field i as it stands (null past the fields).
    const CDUX_ZOTextEntry* GetFieldText(int index) const;

    // Row of a key in the movie's own dictionary (which asks the shared ones for a key it
    // lacks); a movie without dictionary of its own reads the shared ones. Null when
    // there is no movie.
    static const QWchar* GetMovieString(CQW_ZFlashFile* movie, const char* key, unsigned int row);

    // The game model of the application's flow; null without an application.
    static CDUX_GameModel* GetGameModel();

    // |seconds| as hours, minutes, seconds and hundredths with ":" between them.
    static const QWchar* CreateTimeString(float seconds, bool withHundredths, bool withHours, bool compact);
    // "HHhMMmSSs" with the separators of the movie's own dictionary, each part at most 99.
    const QWchar* CreateLongTimeString(float seconds);
    // The pattern with its first section sign replaced by the insert.
    static const QWchar* CombineStr(const QWchar* pattern, const QWchar* insert);

    // Getters of text fields. Without an application, a driver or a selected race the
    // name, level and race texts are empty.
    static const CDUX_ZOTextEntry& GetPlayerNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerLevelText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetSeasonNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetGameModeDescText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetCurEventName(CDUX_ZView* view, float dt);
    // The row of "GAME_MODES_LOADING_SCREEN" for the current menu mode and selection;
    // -1 when it depends on a race that is not there.
    static int GetGameModeDescRow();

protected:
    struct STextField {
        CQW_ZMovieInterface* poInterface = nullptr;
        const char* szName = nullptr;
        CDUX_ZOTextEntry oText;
        TextGetter pfnGetter = nullptr;
        bool bStatic = true;
    };
    struct SButton {
        CQW_ZMovieInterface* poOwn = nullptr;
        CQW_ZCallbackInterface** ppOut = nullptr;
        const char* szName = nullptr;
        bool bEnabled = true;
        bool bCanHaveFocus = true;
        bool bIsObject = false;
    };

    void AddButtonRecord(const char* name, CQW_ZCallbackInterface** out, bool enabled, bool canHaveFocus,
                         bool isObject);
    // The text of the field from its getter (the index in brackets when it gives none).
    void TakeFieldText(int index, float dt);

    bool m_bFocusRestored = false;
    int m_iButtonInterfaces = 0;
    int* m_piFocusStore;
    CQW_ZMovieInterface** m_papoButtonTable = nullptr;
    STextField* m_pasTextFields = nullptr;
    int m_iTextFieldCapacity = 0;
    int m_iTextFieldCount = 0;
    SButton* m_pasButtons = nullptr;
    int m_iButtonCapacity = 0;
    int m_iButtonCount = 0;
    bool m_bExitPending = false;
    // Free for derived views.
    bool m_bDerivedFlag = false;
    int m_iDerivedWord = 0;
    CQW_ZNavigationMng* m_poNavigation;
    CQW_ZNavigationObj* m_poLastFocus = nullptr;
    CDUX_ZOSubMenu* m_poSubMenus = nullptr;
    bool m_bConfirmVisible = true;
    CQW_ZCallbackInterface* m_poConfirm;
    // The view's own confirm interface, while it uses it.
    CQW_ZMovieInterface* m_poOwnConfirm;
    CDUX_ZOTextEntry m_oEventName;
};
