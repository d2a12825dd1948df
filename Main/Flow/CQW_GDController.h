// The generic flow controller: the game's one hierarchical state machine, with the
// reusable kinds of state every flow graph is built from (nested below, one file each in
// States/). States post their outcome with priority 0; the menu player posts the views'
// transitions at priority 1 (0 for a hand-back), so a state's event always beats a button
// press of the same frame.
//
// Main thread only.
#pragma once
#include "FSMLib/CFSMMachine.h"

class CFSMState;
class CQW_BackgroundMng;
class CQW_ZPlayer;

class CQW_GDController : public CFSMMachine {
public:
    class CProceed;
    class COpenQuib;
    class COpenQuibBgn;
    class COpenQuibM;
    class COpenQuibMFiles;
    class CBackground;
    class CZDialog;
    class CQibResources;
    class CQibMenuPreload;
    class CRamDriveCleaner;

    CQW_GDController() = default;
    ~CQW_GDController() override = default;

    // Once a frame, after the menu player's frame: a name handed to a dialog that has no
    // view is posted as the dialog's event (see SetDlgTransition).
    virtual void Frame(float dt);
    // Counts the saving message down; nothing here.
    virtual void NotifySaving(float dt) { (void)dt; }

    // Extended guard of a dialog's child: hands user (an event name) to the open dialog
    // view, which carries it out after its closing animation, so the name comes back as an
    // event of the dialog state. A dialog whose movie did not open keeps the name instead,
    // and the controller's next frame posts it. Always passes.
    static bool SetDlgTransition(CFSMState* state, const char* event, void* user);

    // What the kinds share: the event posted on cursor 0 at priority 0, and the menu
    // player of the application (null without one).
    static void Post(CFSMState* state, const char* event);
    static CQW_ZPlayer* Player();
    // The application's menu background manager (null without one).
    static CQW_BackgroundMng* BackgroundMng();

protected:
    // The saving message (see CGDController::NotifySaving).
    bool m_bSaving = false;
    float m_fSavingTime = 0.0f;
};
