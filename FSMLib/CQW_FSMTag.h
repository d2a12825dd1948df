// A cursor of the state machine: the current state, one pending event with a priority,
// and a transition carried out one step per Tick (leaving states bottom-up, then
// entering top-down).
#pragma once

class CFSMState;

class CQW_FSMTag {
public:
    // Smaller is more urgent. The game posts with 0, the menu player with 0 or 1.
    enum EEventPriority {
        eEVENT_PRIORITY_TOP = 0,
        eEVENT_PRIORITY_HIGH = 1,
        eEVENT_PRIORITY_LOW = 2,
        eEVENT_PRIORITY_NONE = 3,  // nothing pending
    };
    enum EPhase {
        ePHASE_WAITING = 0,
        ePHASE_LEAVING = 1,
        ePHASE_ENTERING = 2,
    };

    // Longest pending event name; a longer one is refused rather than cut, since a cut
    // name could take another event's transition.
    static constexpr unsigned int kMaxEventLength = 15;

    CQW_FSMTag() = default;
    virtual ~CQW_FSMTag() = default;

    // Starts entering target from the top level: phase entering, no current state.
    void Start(CFSMState* target);
    // Stores event as the pending one unless an event at least as urgent is already
    // pending; false when refused (also for an empty, null or too long name).
    bool SetEvent(const char* event, EEventPriority priority);
    // One step; true when a step was done.
    bool Tick();

    EPhase GetPhase() const { return m_ePhase; }
    CFSMState* GetCurrentState() const { return m_poCurrent; }
    CFSMState* GetDestination() const { return m_poDestination; }
    const char* GetPendingEvent() const { return m_szPendingEvent; }
    EEventPriority GetPriority() const { return m_ePriority; }

private:
    void ClearEvent() {
        m_szPendingEvent[0] = '\0';
        m_ePriority = eEVENT_PRIORITY_NONE;
    }
    bool StartTransition();
    bool LeaveStep();
    bool EnterStep();

    EPhase m_ePhase = ePHASE_WAITING;
    CFSMState* m_poCurrent = nullptr;
    CFSMState* m_poDestination = nullptr;
    CFSMState* m_poAncestor = nullptr;
    CFSMState* m_poToFree = nullptr;
    char m_szPendingEvent[kMaxEventLength + 1] = {};
    EEventPriority m_ePriority = eEVENT_PRIORITY_NONE;
};
