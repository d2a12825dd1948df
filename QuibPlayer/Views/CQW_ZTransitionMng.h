// The named transitions of one movie ("BTN_start", "PROCEED", "MOVIEEND"): a pressed
// button, a view or the flow's state machine asks for one by name; the movie's view may
// accept, refuse or take it over; an accepted one finally becomes an event of the flow's
// state machine, usually once the movie has played its exit animation.
//
// Requests queue in twenty slots, filled from the first; a refused request leaves its
// slot free, and all slots empty together once a transition is carried out. Of the
// accepted requests the one of the highest priority (the earliest among equals) is
// carried out, in the first frame in which no sound of the movie's own library plays,
// no exit animation is pending and the view agrees.
#pragma once
#include "Platform/Types.h"

class CFSMMachine;
class CQW_ZFlashFile;
class CQW_ZPlacedObj;

class CQW_ZTransitionMng {
public:
    // How urgent a request is: a button's press, the views' own requests, and the state
    // machine's and the movie end's (which reach the machine as its most urgent events).
    enum EQW_ZPriority : s32 {
        ePRIORITY_BUTTON = 40,
        ePRIORITY_VIEW = 50,
        ePRIORITY_VIEW_HIGH = 60,
        ePRIORITY_STATE_MACHINE = 100,
    };
    // The answers to a request: the view's (-1 leaves it to the state machine) and the
    // decision kept in the slot; a view's other non-zero answers act as eDECISION_NOW.
    enum EQW_ZDecision {
        eDECISION_ASK = -1,
        eDECISION_REFUSED = 0,
        eDECISION_NOW = 1,
        eDECISION_AFTER_EXIT = 2,
    };

    static constexpr unsigned int kSlots = 20;

    struct SQW_ZTransition {
        static constexpr unsigned int kNameSize = 24;

        char szName[kNameSize];  // compared without regard to case
        EQW_ZPriority ePriority;
        CQW_ZPlacedObj* poObject;  // the placed object that asked, or null
        u8 bActive;
        s32 iDecision;

        // A fresh, inactive, undecided request; a longer name is cut to 23 characters.
        void Set(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object);
        // Whether the name starts with the first length characters of prefix (case
        // ignored); then *out (when given) receives the decimal number after them minus
        // 1 ("BTN_ghost3" with "BTN_ghost", 9: 2). Views read numbered names with it.
        bool IsIndexed(const char* prefix, int length, unsigned char* out) const;
        // Same name, case ignored.
        bool operator==(const SQW_ZTransition* other) const;
    };

    // Every slot free, nothing accepted, no pending exit, exit animations on.
    CQW_ZTransitionMng(CQW_ZFlashFile* movie, CFSMMachine* machine);

    // Queues a request unless it repeats one queued (same name and priority, from the
    // same object, or first without an object and now from an object of that name) or
    // every slot is taken, and has it decided: by the view, else by the state machine.
    // An accepted request locks the movie's navigation.
    void AddTransition(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object);
    // Once a movie frame, after the view's: carries the chosen request out when the
    // movie is ready.
    void Frame(float dt);
    // Empties every slot and forgets the pending exit; exit animations stay as they are.
    void Reset();

    // What the state machine makes of a transition of that name from its current state:
    // refused when the state has none (or there is no machine), carried out at once when
    // it stays inside the state (or exit animations are off), else after the exit.
    EQW_ZDecision StateMachineDecision(const char* name) const;
    // The request that waits for the end of the exit animation, or null.
    const SQW_ZTransition* GetPendingExit() const;

    // Movies of pad messages have none: every state-machine decision is then "now".
    void SetExitAnimations(bool on) { m_bExitAnimations = on ? 1 : 0; }
    bool HasExitAnimations() const { return m_bExitAnimations != 0; }
    const SQW_ZTransition& GetSlot(unsigned int slot) const { return m_aSlots[slot]; }
    unsigned int GetAcceptedCount() const { return m_ucAccepted; }
    CFSMMachine* GetStateMachine() const { return m_poMachine; }

    CQW_ZTransitionMng(const CQW_ZTransitionMng&) = delete;
    CQW_ZTransitionMng& operator=(const CQW_ZTransitionMng&) = delete;

private:
    // Whether a sound of the movie's own library plays (it goes with the movie, so the
    // movie waits for it).
    bool IsOwnSoundPlaying() const;
    // The exit label of the movie's view: "FRM_NAV_EXIT", followed by the view's index
    // when that is above 0.
    void ExitLabel(char* out, unsigned int size) const;
    // Carries the slot out now: the view's, or an event of the state machine; then every
    // slot empties.
    void Execute(const SQW_ZTransition& transition);

    SQW_ZTransition m_aSlots[kSlots];
    u8 m_ucAccepted;
    CFSMMachine* m_poMachine;
    u8 m_bExitAnimations;
    CQW_ZFlashFile* m_poMovie;
    s32 m_iPendingExit;
};
