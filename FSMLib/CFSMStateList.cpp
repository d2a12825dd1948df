/*
 * Keeps the ownership tree of states: AppendState admits a state to one list at most, and the
 * destructor releases what the list still holds. The m_poOwner link ties both ends together, so a
 * state that dies first can leave its list through ForgetState.
 */
#include "FSMLib/CFSMStateList.h"

#include "Core/CLog.h"
#include "FSMLib/CFSMState.h"

neMultiListMng<CFSMState*> CFSMStateList::s_oStateMng(CFSMStateList::kStateLists, CFSMStateList::kStateNodes);

CFSMStateList::~CFSMStateList() {
    if (m_poStates == nullptr) return;
    while (neListElem<CFSMState*>* node = m_poStates->GetHead()) {
        CFSMState* state = node->m_Value;
        // The node goes and the owner link is cleared before Release, since Release may destroy
        // the state, whose destructor would otherwise call back into this list.
        m_poStates->Remove(node);
        if (state == nullptr) continue;
        state->m_poOwner = nullptr;
        state->Release();
    }
    s_oStateMng.RemoveList(m_poStates);
    m_poStates = nullptr;
}

bool CFSMStateList::AppendState(CFSMState* state) {
    if (state == nullptr || state->m_poOwner != nullptr) return false;
    // A state may not own itself or a state above it: the graph would loop.
    const CFSMState* self = dynamic_cast<const CFSMState*>(this);
    // With A holding B, B refuses A because A is an ancestor of B. A machine is no state, so the
    // cast gives null and the test is skipped.
    if (self != nullptr && (self == state || state->IsAncestorOf(self))) return false;
    if (m_poStates == nullptr) {
        m_poStates = s_oStateMng.GetNewList();
        if (m_poStates == nullptr) {
            NOX::CLog::OnConsole("FSM: no sub-state list left in the pool\n");
            return false;
        }
    }
    if (m_poStates->Insert(state) == nullptr) {
        NOX::CLog::OnConsole("FSM: no sub-state node left in the pool\n");
        return false;
    }
    state->m_poOwner = this;
    return true;
}

void CFSMStateList::SetMachineBelow(CFSMState* state, CFSMMachine* machine) {
    state->m_poMachine = machine;
    neMultiList<CFSMState*>* children = state->GetStates();
    if (children == nullptr) return;
    for (neListElem<CFSMState*>* node = children->GetHead(); node != nullptr; node = node->m_pNext) {
        if (node->m_Value != nullptr) SetMachineBelow(node->m_Value, machine);
    }
}

void CFSMStateList::ForgetState(CFSMState* state) {
    if (m_poStates != nullptr) m_poStates->Remove(state);
}
