// Base of states and machines: an owned list of sub-states from the shared pool
// (150 lists, 700 nodes), taken on the first AddState.
#pragma once
#include "GenericLib/IObject.h"

class CFSMState;
class CFSMMachine;

class CFSMStateList : public IObject {
public:
    static constexpr unsigned int kStateLists = 150;
    static constexpr unsigned int kStateNodes = 700;
    // Longest parent or initial-state chain a walk follows; deeper (or looping) chains
    // are treated as broken instead of walked forever.
    static constexpr int kMaxDepth = 256;

    CFSMStateList() = default;
    // Releases every sub-state, then gives the list back to the pool.
    ~CFSMStateList() override;

    // Adds a state to this list; the list then owns it. Refused (false) for null, for a
    // state that already belongs to a list, for this state or one of its ancestors, and
    // when the pool has no list or node left.
    virtual bool AddState(CFSMState* state) = 0;

    neMultiList<CFSMState*>* GetStates() const { return m_poStates; }

    static neMultiListMng<CFSMState*> s_oStateMng;

protected:
    // The common part of AddState: checks and appends; does not touch parent or machine.
    bool AppendState(CFSMState* state);
    // Gives state and every state below it the machine.
    static void SetMachineBelow(CFSMState* state, CFSMMachine* machine);

private:
    friend class CFSMState;
    // Takes state out of the list without releasing it.
    void ForgetState(CFSMState* state);

    neMultiList<CFSMState*>* m_poStates = nullptr;
};
