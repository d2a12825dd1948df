// What every save slot screen shares (the three driver screens and the three ghost
// screens): the player box's texts "TXT_pl_name", "TXT_pl_level", "TXT_lv_season", the
// confirm button "PCBTN_confirm" a press lights, the flow's saving support with the
// memory device found when the screen opens, and the small steps of their requests:
// queueing a name for the flow, telling an idle frame, giving the focus to a slot's
// button once it can take it. The screens never read or write the save themselves.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CAbsMemDevice;
class CDUX_WIISavingSupport;
class CDUX_WIISaveSlotManager;

class CQW_ZVSlotScreen : public CDUX_ZView {
public:
    explicit CQW_ZVSlotScreen(CQW_ZFlashFile* file);

    // Finds the memory device, builds the list, then the player's own set-up.
    void InitWindow() override;
    // The rows from the slot manager as it now stands.
    virtual void ResetList() = 0;

protected:
    CDUX_WIISaveSlotManager* Slots() const;
    // The device takes saves: connected and a memory card.
    bool IsDeviceUsable() const;
    // No transition of the code's own and none waiting for the movie's exit.
    bool IsIdle() const;
    // Queues a name for the flow (priority 60).
    void Queue(const char* name);
    // The confirm button pressed, at once shown so when advance.
    void PressConfirm(bool advance);
    // Gives the button's object the focus once it exists: true when the wait is over
    // (the object is there, whether or not it could take the focus).
    bool FocusWhenReady(CDUX_MSTextBtn* button);
    // Slot n's button "<prefix><n>" with its "TXT_menu" showing label in place (a label
    // rebuilt shows at once) and its unselectable look "<prefix><n>_dis".
    CDUX_MSTextBtn* MakeSlotButton(const char* prefix, int n, unsigned short character, const QWchar* label);
    static CQW_ZPlacedObj* MainObject(const CDUX_MSTextBtn* button);
    static bool Is(const CQW_ZTransitionMng::SQW_ZTransition* t, const char* name);

    CQW_ZCallbackInterface* m_poConfirm = nullptr;
    CDUX_WIISavingSupport* m_poSupport = nullptr;
    CAbsMemDevice* m_poDevice = nullptr;
};
