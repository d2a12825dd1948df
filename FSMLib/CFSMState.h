// One state of the hierarchical state machine: nested sub-states, an optional initial
// sub-state entered automatically, and transitions selected by event name (and guard).
#pragma once
#include <cstdint>

#include "FSMLib/CFSMStateList.h"

class CFSMMachine;

class CFSMState : public CFSMStateList {
public:
    typedef bool (*Guard)(CFSMState* state);
    typedef bool (*GuardEx)(CFSMState* state, const char* event, void* user);

    enum ETransitionKind {
        eTRANSITION_NORMAL = 1,
        eTRANSITION_GROUP = 2,
    };

    struct STransition {
        const char* m_pszEvent = "";  // kept by address; empty matches every event
        Guard m_pGuard = nullptr;
        GuardEx m_pGuardEx = nullptr;  // called instead of the guard when set
        void* m_pUser = nullptr;       // handed to the extended guard
        int32_t m_iUnused = 0;
        CFSMState* m_poTarget = nullptr;           // normal: where to go (null: back to the return state)
        const char* m_pszGroupEvent = nullptr;     // group: the group event raised
        int32_t m_iKind = eTRANSITION_NORMAL;
        bool m_bNoReturn = false;  // false: the state entered records where it came from
    };

    static constexpr unsigned int kTransitionLists = 700;
    static constexpr unsigned int kTransitionNodes = 2100;

    CFSMState() = default;
    // Gives the transition list back to the pool (sub-states are released by the base).
    // A state destroyed while a list still owns it leaves that list, which would
    // otherwise release it a second time.
    ~CFSMState() override;

    // Appends child to the sub-states; child's parent becomes this state, and child and
    // everything below it get this state's machine.
    bool AddState(CFSMState* child) override;

    virtual bool IsIdleState();
    virtual bool IsGroup();
    virtual void OnEnter();
    virtual void OnExit();
    virtual void FreeRes();
    // A plain state forwards a group event to its parent; a group place answers it.
    virtual STransition* TranslateGroupEvent(const char* groupEvent);

    void SetName(const char* name);
    uint32_t GetId() const { return m_uId; }

    // Transitions are tried in the order added. With replace, the state's transitions of
    // exactly the same event text are removed first. False when the pool is exhausted.
    bool AddNormalTransition(const char* event, Guard guard, CFSMState* target, bool replace = false,
                             bool noReturn = false);
    bool AddNormalTransitionEx(const char* event, GuardEx guard, CFSMState* target, void* user,
                               bool replace = false, bool noReturn = false);
    bool AddGroupTransition(const char* event, Guard guard, const char* groupEvent, bool replace = false,
                            bool noReturn = false);
    bool AddGroupTransitionEx(const char* event, GuardEx guard, const char* groupEvent, void* user,
                              bool replace = false, bool noReturn = false);

    // Does one of this state's own transitions carry the event name (any case) or an
    // empty name? Guards are not run, enclosing states not searched.
    bool ExistTransition(const char* event) const;
    // Would the event's first matching transition stay inside the target's side: true
    // when its target floats or is this state or one of its ancestors.
    bool IsSuperStateOfTransition(const char* event) const;
    // The transition the event takes from this state, or null.
    STransition* GetTransition(const char* event);
    // The leaf in which the event's transition ends (initial sub-states followed), or null.
    CFSMState* DoEvent(const char* event);

    // Is this state one of state's ancestors (its parent, the parent's parent...)?
    bool IsAncestorOf(const CFSMState* state) const;

    CFSMMachine* GetMachine() const { return m_poMachine; }
    CFSMState* GetParent() const { return m_poParent; }
    void SetParent(CFSMState* parent) { m_poParent = parent; }
    bool IsEnteredFromAnywhere() const { return m_bEnteredFromAnywhere; }
    void SetEnteredFromAnywhere(bool floating) { m_bEnteredFromAnywhere = floating; }
    CFSMState* GetInitialState() const { return m_poInitialState; }
    void SetInitialState(CFSMState* initial) { m_poInitialState = initial; }
    CFSMState* GetReturnState() const { return m_poReturnState; }
    void SetReturnState(CFSMState* state) { m_poReturnState = state; }
    neMultiList<STransition>* GetTransitions() const { return m_poTransitions; }

    static neMultiListMng<STransition> s_oTransitionsMng;

private:
    friend class CFSMStateList;
    friend class CFSMMachine;

    bool AddTransition(const STransition& transition, bool replace);
    bool Matches(const STransition& t, const char* event) const;

    CFSMMachine* m_poMachine = nullptr;
    CFSMState* m_poParent = nullptr;
    bool m_bEnteredFromAnywhere = false;
    CFSMState* m_poInitialState = nullptr;
    neMultiList<STransition>* m_poTransitions = nullptr;
    CFSMState* m_poReturnState = nullptr;
    uint32_t m_uId = 0;
    CFSMStateList* m_poOwner = nullptr;  // the state list that owns (and will release) it
};
