// A dialog: the model that fits its texts and button count is started from the copy a
// COpenQuibMFiles above holds in memory, and its view is given the texts, the buttons
// that have one, the timers and the flags. Posts nothing itself: the view answers with
// "BTN_CHOICE<n>", "MC_DIALOGOPENED", "DLG_TIMEELAPSED" or "NO_INTERACTION". When no
// model fits or its movie is not in memory there is no dialog to wait for: the state
// logs it and raises the opened notice or the timed close itself, and a name a child
// hands over comes back through the controller's frame instead of the missing view. A
// question with buttons that nobody can see is answered the same way, on the next frame
// (so that an answer leading back to it, a retry, goes round once a frame and not for
// ever within one): "NO_INTERACTION" when it has the idle timer, else its first button.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Platform/Types.h"

class CDUX_ZVDialog;

class CQW_GDController::CZDialog : public CFSMState {
public:
    static constexpr int kButtons = 6;

    void OnEnter() override;
    void OnExit() override;
    // Variants may show other texts; the buttons counted and shown are this state's own.
    virtual CDUX_ZOTextEntry* GetTitle() { return &m_oTitle; }
    virtual CDUX_ZOTextEntry* GetSubTitle() { return &m_oSubTitle; }
    virtual CDUX_ZOTextEntry* GetText() { return &m_oText; }
    virtual CDUX_ZOTextEntry* GetButtonText(int i) { return &m_aoButtons[i]; }

    // No key and no literal.
    static bool IsEmpty(const CDUX_ZOTextEntry& entry);

    CDUX_ZOTextEntry m_aoButtons[kButtons];
    CDUX_ZOTextEntry m_oTitle;
    CDUX_ZOTextEntry m_oSubTitle;
    CDUX_ZOTextEntry m_oText;
    u32 m_uiHandle = 0;
    float m_fAutoCloseTime = 0.0f;
    bool m_bNoInteraction = false;
    bool m_bOpenedNotice = false;
    bool m_bShowBackground = false;
    // No dialog movie opened: nothing shows the dialog or turns a handed name into its
    // transition, so the controller posts the name itself (HandOver).
    bool m_bWithoutView = false;
    const char* m_szHandedOver = nullptr;

    // The event that answers the dialog when no view shows it: "NO_INTERACTION" with the
    // idle timer, else "BTN_CHOICE<n>" of its first button; null without buttons.
    const char* UnseenAnswer() const;

protected:
    // Closes the dialog's movie when the player still has it.
    void CloseMovie();
};
