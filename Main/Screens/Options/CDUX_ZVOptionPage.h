// What the three option pages (audio, driving aids, controller set-up) share over the
// text-button menu: left and right step the focused setting; a setting's button stands
// for the confirm button while the arrows' own presses pass on to the flow; a
// confirmation that changes nothing goes back ("PCBTN_Back") instead; "MAKE_CHANGES",
// which the flow's dialog sends when the player keeps the changes, writes them.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUXSettings;

class CDUX_ZVOptionPage : public CDUX_ZVTextMenu {
public:
    using CDUX_ZVTextMenu::CDUX_ZVTextMenu;

    // Left and right step the focused setting; then the page's own step work.
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // The focused setting one step up or down: false when no setting has the focus.
    bool IncreaseValue() { return StepFocused(1); }
    bool DecreaseValue() { return StepFocused(-1); }

protected:
    // The options of the application's game model; null without one.
    static CDUXSettings* Settings();

    virtual bool StepFocused(int direction) = 0;
    // Whether the page would change nothing (a page that compares with a fresh snapshot
    // takes it here).
    virtual bool IsUnchanged(CDUXSettings& settings) = 0;
    virtual void MakeChanges(CDUXSettings& settings) = 0;
    // "PCBTN_Back" on its way to the flow.
    virtual void GoBack(CDUXSettings&) {}
    // After every left or right, whatever had the focus.
    virtual void AfterStep() {}
    // The names the settings' arrows raise.
    virtual bool IsArrowName(const char* name) const;
    // A setting's button ("BTN_" but no arrow): the confirm button shown pressed, and
    // true (the request is then refused).
    bool PressedSetting(const CQW_ZTransitionMng::SQW_ZTransition* t);
};
