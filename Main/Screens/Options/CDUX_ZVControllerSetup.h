// The controller set-up page ("Menu\controller_setup."): the port whose player the page
// shows, then that player's rumble, pad layout, steering angle and dead zone, each a
// switch ("TXT_menu" between "BTN_SX" and "BTN_DX" inside its button) stepped by left
// and right. The values wait, per player, until the flow sends "MAKE_CHANGES", which
// writes both players' options and applies them (loading each changed layout's map). The
// picture "MOV_layout1" to "MOV_layout5" of the shown layout is the only one visible; the
// two angles only apply to layout 0 and are hidden (and skipped by the focus) otherwise.
#pragma once
#include <cstdint>

#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/Screens/Options/CDUX_ZVOptionPage.h"
#include "Main/Model/CDUXSettings.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZVControllerSetup : public CDUX_ZVOptionPage {
public:
    enum ESetting { ePort, eVibration, eLayout, eSteerAngle, eDeadZone, eSettings };
    static constexpr int kLayouts = 5;

    // One player's values while the page is open.
    struct SPending {
        uint8_t bVibration;
        int8_t iLayout;
        float fSteerAngle;
        float fDeadZone;
    };

    CDUX_ZVControllerSetup(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVControllerSetup() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    // The first frame shows port 1's layout; then the description follows the focus.
    void Frame(float dt) override;

    const CDUX_ZOLabelSwitch& GetSwitch(int i) const { return *m_apoSwitches[i]; }
    const SPending& GetPending(int player) const { return m_asPending[player]; }

protected:
    // The focused setting's switch stepped; the port shows its player's values, another
    // setting stores them for the port's player.
    bool StepFocused(int direction) override;
    // After a fresh snapshot: whether both players' values are the options'.
    bool IsUnchanged(CDUXSettings& settings) override;
    // Both players' values written, then applied.
    void MakeChanges(CDUXSettings& settings) override;
    // The arrows and values belong to the switches, not to the descriptions.
    void TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) override;

private:
    static constexpr int kDisabledLooks = 2;

    // The switches of the four settings from the player's values.
    void ShowPlayer(int player);
    // The picture of the layout alone, and the angles only for layout 0.
    void ShowLayout(int layout);

    CDUX_ZOLabelSwitch* m_apoSwitches[eSettings];
    // The angles' unavailable looks show the values they opened with.
    CDUX_ZOLabelSwitch* m_apoDisabledSwitches[kDisabledLooks];
    SPending m_asPending[CDUXSettings::kNPlayers];
    CQW_ZMovieInterface* m_apoLayouts[kLayouts];
    bool m_bFirstFrameDone = false;
};
