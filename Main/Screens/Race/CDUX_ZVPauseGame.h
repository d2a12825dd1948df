// What the two in-race pause menus share: a small standings table of two-state rows
// (the "MOV_pos<n>" look, or "MOV_pos_pl_<n>" for the player's own row, each with its
// position "TXT_pos" and driver "TXT_driver"), then the four choices "BTN_CHOICE1" to
// "BTN_CHOICE4" captioned from the movie's own dictionary, and the game mode and event
// lines "TXT_info1" and "TXT_info2". The menu sits on movie layer 2, over the paused
// race; a pressed choice goes to the flow under its button's name.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZVPauseGame : public CDUX_ZView {
public:
    static constexpr int kMaxRows = 8;
    static constexpr int kChoices = 4;

    // rows standings rows, then the choices; every text field gets its own character
    // id counted up from firstCharacter in the order the fields are made.
    CDUX_ZVPauseGame(CQW_ZFlashFile* file, int* focusStore, int rows, unsigned short firstCharacter);
    ~CDUX_ZVPauseGame() override;

    // The common registration, then the rows and the choices in turn (the first that
    // takes the object ends the offer).
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    int GetRowCount() const { return m_iRows; }
    CDUX_MSTextBtn* GetRow(int i) const { return i >= 0 && i < m_iRows ? m_apoRows[i] : nullptr; }
    CDUX_MSTextBtn* GetChoice(int i) const { return i >= 0 && i < kChoices ? m_apoChoices[i] : nullptr; }

protected:
    // Row i shows its position (i + 1) and the driver's name (empty without one).
    void FillRow(int i, const QWchar* name);
    // Whether one of the view's buttons took the object.
    bool OfferToButtons(CQW_ZCallbackObj* obj, const char* name);

    CDUX_MSTextBtn* m_apoRows[kMaxRows] = {};
    CDUX_MSTextBtn* m_apoChoices[kChoices] = {};
    int m_iRows;
};
