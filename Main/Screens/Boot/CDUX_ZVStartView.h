// The start page ("Menu\start_page."): START presses "BTN_start" (or, without that
// object, queues its name), OK does nothing, and after fTime seconds without any input
// message the flow gets "ZSCREENSAVER" (the attract mode); pad-connection messages are
// silenced one second before. Only "BTN_start" and "EXIT" may leave the page.
#pragma once
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZVStartView : public CDUX_ZView {
public:
    // Seconds without input before the screensaver (60.0; set back to 60.0 whenever the
    // page is left or the screensaver starts).
    static float fTime;

    // Pad 0 alone drives the page, with the menu's action map.
    explicit CDUX_ZVStartView(CQW_ZFlashFile* file);
    ~CDUX_ZVStartView() override;

    void InitWindow() override;
    void UninitWindow() override;
    void ChangedFile(CQW_ZFlashFile* file) override;
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}
    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    float GetIdleTime() const { return m_fIdleTime; }
    CQW_ZCallbackInterface* GetStartInterface() const { return m_poStartButton; }

private:
    CQW_ZCallbackInterface* m_poStartButton;
    float m_fIdleTime;
};
