// The replay bar ("Menu\replay_screen.vxf") over a finished race played back: eight
// numbered buttons "BTN_1" to "BTN_8" (restart, play, fast, next camera, next driver,
// quit, pause, slow) that drive the race's VCR, the quit button raising "QUIT_REPLAY" on
// the flow; a help line "TXT_text" naming the focused button (rows of "REPLAY_HELP",
// laid out once); play and pause take turns in one place. Left alone while the replay
// plays, the bar "MOV_fade_out" fades out; the next input only brings it back. While it
// is open the camera follows the player's car from its after-race camera, six cars are
// drawn at full detail and the race sounds play at the replay's volumes.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CQW_VCR;
class CQW_ZNavigationMng;
class CQW_ZNavigationObj;

class CDUX_ZVReplay : public CRXAfterRaceCamera {
public:
    static constexpr int kButtons = 8;
    static constexpr int kHelpRows = 9;
    static constexpr int kCarsAtFullDetail = 6;
    static constexpr const char* kHelpKey = "REPLAY_HELP";

    // The focus store is not used.
    CDUX_ZVReplay(CQW_ZFlashFile* file, int* focusStore);
    // The music off, the game sounds off with their volumes back, the default detail
    // priorities back.
    ~CDUX_ZVReplay() override;

    void InitWindow() override;
    void Frame(float dt) override;
    using CRXAfterRaceCamera::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    // False when the message is consumed: every input on a faded bar, OK's repeats.
    bool CommandFilter(const SInputMessage* msg) override;
    // 1 for every "BTN_" name (its button's action done here), -1 for any other.
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // A fade step of dt seconds; dt < 0 shows the bar at once.
    void DoFadeReplayBar(float dt);
    // Play or pause shown as the VCR plays or not (the one shown may take the focus).
    void UpdatePausePlayButton(bool giveFocus);

    bool IsBarActive() const { return m_bBarActive; }
    float GetBarTimer() const { return m_fBarTimer; }
    int GetHelpRow() const { return m_iHelpRow; }
    // The help entry "TXT_text" shows, -1 when none.
    int GetShownHelp() const;
    CQW_VCR* GetVCR() const { return m_poVCR; }
    CQW_ZCallbackObj* GetButtonObj(int n) const {
        return n >= 1 && n <= kButtons ? m_aoButtons[n - 1].GetCallbackObj() : nullptr;
    }

    // The alpha of the fading bar with its fraction.
    static float fMultLossless;

private:
    void RunHelpRule();
    bool HasHelp() const { return m_oHelp.GetCallbackObj() != nullptr; }
    // The VCR of the race the game model runs; the shared race's without one.
    static CQW_VCR* CurrentVCR();

    int32_t m_iHelpRow;
    const QWchar* m_apwszHelp[kHelpRows];
    CQW_ZMovieInterface m_aoButtons[kButtons];
    CQW_ZMovieInterface m_oFade;
    CDUX_ZOText m_oHelp;
    CQW_ZNavigationObj* m_poLastFocused;
    CQW_ZNavigationMng* m_poNavigation;
    CQW_VCR* m_poVCR;
    float m_fBarTimer;
    int32_t m_iFullAlpha;
    bool m_bShownPlaying;
    bool m_bBarActive;
    CDUX_ZOTextEntry* m_poHelpEntries;
    bool m_bHelpPrepared;
};
