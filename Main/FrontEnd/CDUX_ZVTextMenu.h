// What the main page, the mode menus and the option screens share: a column of menu
// buttons whose captions are
// rows of one key of the movie's own dictionary (each "TXT_menu" inside its button with
// an edit-text character of its own), the description "TXT_desc" of the button that has
// the pad focus (a focus outside the menu keeps the last one), the player's name, level
// and season, and the confirm button "PCBTN_confirm" put in its pressed look, in the
// same frame, when a transition qualifies. The choice goes to the flow as the pressed
// button's name; a screen may first write it into the career.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CQW_ZNavigationObj;

class CDUX_ZVTextMenu : public CDUX_ZView {
public:
    static constexpr int kMaxButtons = 8;

    struct SMenuButton {
        const char* szName;
        unsigned short usCharacter;
    };
    // How a screen is made: its buttons in menu order, the keys of the captions and the
    // descriptions (rows 0 to count - 1), whether a description is looked up whenever it
    // is shown (a key and row) or once here (the dictionary's string), and a text field
    // declared before the player's three (none when its name is null), and the caption's
    // object inside each button ("TXT_menu" when null).
    struct SLayout {
        const SMenuButton* pasButtons;
        int iButtons;
        const char* szCaptionKey;
        const char* szDescriptionKey;
        bool bDescriptionByKey;
        const char* szExtraField;
        TextGetter pfnExtraGetter;
        const char* szCaptionField;
    };

    // The description shown first is entry firstDescription's.
    CDUX_ZVTextMenu(CQW_ZFlashFile* file, int* focusStore, const SLayout& layout, int firstDescription = 0);
    ~CDUX_ZVTextMenu() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    // Follows the focus with the description, then the common frame.
    void Frame(float dt) override;
    // The screen's own effects, the confirm flash, then the common answer (-1).
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    int GetButtonCount() const { return m_iButtons; }
    CDUX_MSTextBtn* GetMenuButton(int i) const { return i >= 0 && i < m_iButtons ? m_apoButtons[i] : nullptr; }
    int GetDescriptionIndex() const { return m_iDescOnShow; }

protected:
    // Before the flash: what the screen writes for this request.
    virtual void BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition*) {}
    // Whether the request's name shows the confirm button pressed: any "BTN_" name.
    virtual bool FlashesConfirm(const char* name) const;
    // Whether the common registration sees an object before the menu buttons do.
    virtual bool RegistersCommonFirst() const { return true; }
    // Menu button i took the object: a "BTN_" object becomes the entry whose focus
    // selects the button's description.
    virtual void TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name);

    void ShowDescription();
    // The captions again from the movie's dictionary (after it was read in another
    // language).
    void RetakeCaptions();
    static bool IsButtonName(const char* name);
    // The menus' music.
    static void UseMenuMusic();

    CDUX_MSTextBtn* m_apoButtons[kMaxButtons] = {};
    CQW_ZPlacedObj* m_apoDescObjects[kMaxButtons] = {};
    CQW_ZTextEntry m_aoDescriptions[kMaxButtons];
    int m_iButtons;
    int m_iDescOnShow;
    CQW_ZNavigationObj* m_poLastSeen = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    // The confirm button in its pressed look at once (when the movie has it).
    void PressConfirm();
    CDUX_ZOText m_oDescription{"TXT_desc"};
    const char* m_szCaptionKey;

private:
    bool RegisterMenuObj(CQW_ZCallbackObj* obj, const char* name);
    bool RegisterDescription(CQW_ZCallbackObj* obj, const char* name);
};
