// The attract (demo) race's top movie ("Menu\Attract.vxf"), opened in place of the
// starting grid: as the race main view it opens the attract head-up layout; the race
// starts when the movie reaches "FRM_GO"; the demo ends ("ENDRACE", priority 60) at any
// input, 180 seconds after it opened (and every 180 seconds after that while it still
// runs), or while the controller of pad 0 or 1 is not as it was when it opened. Every
// transition carried out sets the game model's race-ended flag.
#pragma once
#include "Main/Overlay/CQW_GameMain.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZVAttract : public CQW_GameMain {
public:
    static constexpr float kDemoTime = 180.0f;
    static constexpr int kWatchedPads = 2;
    static constexpr int kCarsAtFullDetail = 6;

    explicit CDUX_ZVAttract(CQW_ZFlashFile* file) : CQW_GameMain(file) {}
    ~CDUX_ZVAttract() override {}

    void InitWindow() override;
    // The game sounds off at once, the race main view's closing, then the default
    // detail priorities.
    void UninitWindow() override;
    void FrameLabel(const char* label) override;
    void Frame(float dt) override;
    // Every message asks for the end of the demo and goes on as usual.
    bool CommandFilter(const SInputMessage* msg) override;
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CQW_GameMain::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    float GetDemoTimer() const { return m_fDemoTimer; }
    const CQW_ZMovieInterface& GetConfirm() const { return m_oConfirm; }

private:
    void RequestEnd();
    // Whether pad's controller of the menu map is connected now.
    bool IsConnected(int pad) const;

    float m_fDemoTimer = 0.0f;
    CQW_ZMovieInterface m_oConfirm{"PCBTN_confirm"};
    bool m_abConnected[kWatchedPads] = {};
};
