/*
 * Decides where an event leads from a state. DoEvent asks GetTransition for the first matching
 * transition whose guard agrees, with group transitions answered through the parent chain, then
 * follows initial sub-states down to a leaf. It moves no cursor: it returns the leaf and prepares
 * the parent and return links that the cursor's leaving and entering rely on. Transitions live in
 * lists taken from one static pool on first use, so adding one can fail.
 */
#include "FSMLib/CFSMState.h"

#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"

neMultiListMng<CFSMState::STransition> CFSMState::s_oTransitionsMng(CFSMState::kTransitionLists,
                                                                     CFSMState::kTransitionNodes);

namespace {

// Group events travel up through TranslateGroupEvent and GetTransition; a parent chain
// that loops (a group entered from inside itself) must not recurse forever.
int s_iTranslateDepth = 0;

}  // namespace

// When the owning list releases this state it has already cleared m_poOwner, so ForgetState runs
// just for a state destroyed from elsewhere. The base destructor follows and releases the
// sub-states.
CFSMState::~CFSMState() {
    if (m_poOwner != nullptr) {
        m_poOwner->ForgetState(this);
        m_poOwner = nullptr;
    }
    if (m_poTransitions != nullptr) {
        s_oTransitionsMng.RemoveList(m_poTransitions);
        m_poTransitions = nullptr;
    }
}

// Parent and machine change after the child is accepted, so a refused child keeps its old links.
// The machine may still be null here: a subtree can be built first and receives its machine when
// its top is added to one.
bool CFSMState::AddState(CFSMState* child) {
    if (!AppendState(child)) return false;
    child->m_poParent = this;
    SetMachineBelow(child, m_poMachine);
    return true;
}

bool CFSMState::IsIdleState() { return false; }
bool CFSMState::IsGroup() { return false; }
void CFSMState::OnEnter() {}
void CFSMState::OnExit() {}
void CFSMState::FreeRes() {}

CFSMState::STransition* CFSMState::TranslateGroupEvent(const char* groupEvent) {
    if (m_poParent == nullptr) return nullptr;
    if (s_iTranslateDepth >= kMaxDepth) {
        NOX::CLog::OnConsole("FSM: group event '%s' loops through its parents\n", groupEvent);
        return nullptr;
    }
    // Raised just around the recursive call, so the early returns above leave the shared counter
    // balanced.
    ++s_iTranslateDepth;
    STransition* answer = m_poParent->TranslateGroupEvent(groupEvent);
    --s_iTranslateDepth;
    return answer;
}

void CFSMState::SetName(const char* name) {
    m_uId = FSMID(name);
    FSMNames::Note(m_uId, name);
}

bool CFSMState::AddTransition(const STransition& transition, bool replace) {
    if (replace && m_poTransitions != nullptr) {
        neListElem<STransition>* node = m_poTransitions->GetHead();
        while (node != nullptr) {
            neListElem<STransition>* next = node->m_pNext;
            // Replacement compares letter case although Matches does not: replacing "open" leaves
            // an older "Open" in the list, and that one is tried first.
            if (strcmp(node->m_Value.m_pszEvent, transition.m_pszEvent) == 0) m_poTransitions->Remove(node);
            node = next;
        }
    }
    if (m_poTransitions == nullptr) {
        m_poTransitions = s_oTransitionsMng.GetNewList();
        if (m_poTransitions == nullptr) {
            NOX::CLog::OnConsole("FSM: no transition list left in the pool\n");
            return false;
        }
    }
    neListElem<STransition>* node = m_poTransitions->Acquire();
    if (node == nullptr) {
        NOX::CLog::OnConsole("FSM: no transition node left in the pool\n");
        return false;
    }
    node->m_Value = transition;
    return true;
}

// A null event becomes the empty text, which matches everything. With a passing guard, or none,
// such an entry hides the entries added after it.
bool CFSMState::AddNormalTransition(const char* event, Guard guard, CFSMState* target, bool replace,
                                    bool noReturn) {
    STransition t;
    t.m_pszEvent = event != nullptr ? event : "";
    t.m_pGuard = guard;
    t.m_poTarget = target;
    t.m_iKind = eTRANSITION_NORMAL;
    t.m_bNoReturn = noReturn;
    return AddTransition(t, replace);
}

bool CFSMState::AddNormalTransitionEx(const char* event, GuardEx guard, CFSMState* target, void* user,
                                      bool replace, bool noReturn) {
    STransition t;
    t.m_pszEvent = event != nullptr ? event : "";
    t.m_pGuardEx = guard;
    t.m_pUser = user;
    t.m_poTarget = target;
    t.m_iKind = eTRANSITION_NORMAL;
    t.m_bNoReturn = noReturn;
    return AddTransition(t, replace);
}

bool CFSMState::AddGroupTransition(const char* event, Guard guard, const char* groupEvent, bool replace,
                                   bool noReturn) {
    STransition t;
    t.m_pszEvent = event != nullptr ? event : "";
    t.m_pGuard = guard;
    t.m_pszGroupEvent = groupEvent != nullptr ? groupEvent : "";
    t.m_iKind = eTRANSITION_GROUP;
    t.m_bNoReturn = noReturn;
    return AddTransition(t, replace);
}

bool CFSMState::AddGroupTransitionEx(const char* event, GuardEx guard, const char* groupEvent, void* user,
                                     bool replace, bool noReturn) {
    STransition t;
    t.m_pszEvent = event != nullptr ? event : "";
    t.m_pGuardEx = guard;
    t.m_pUser = user;
    t.m_pszGroupEvent = groupEvent != nullptr ? groupEvent : "";
    t.m_iKind = eTRANSITION_GROUP;
    t.m_bNoReturn = noReturn;
    return AddTransition(t, replace);
}

bool CFSMState::Matches(const STransition& t, const char* event) const {
    return t.m_pszEvent[0] == '\0' || (event != nullptr && strcasecmp(t.m_pszEvent, event) == 0);
}

bool CFSMState::ExistTransition(const char* event) const {
    if (m_poTransitions == nullptr) return false;
    for (neListElem<STransition>* node = m_poTransitions->GetHead(); node != nullptr; node = node->m_pNext) {
        if (Matches(node->m_Value, event)) return true;
    }
    return false;
}

bool CFSMState::IsSuperStateOfTransition(const char* event) const {
    if (m_poTransitions == nullptr) return false;
    for (neListElem<STransition>* node = m_poTransitions->GetHead(); node != nullptr; node = node->m_pNext) {
        const STransition& t = node->m_Value;
        if (!Matches(t, event)) continue;
        // A group transition, or a return transition whose end is not known in advance.
        if (t.m_iKind != eTRANSITION_NORMAL || t.m_poTarget == nullptr) return false;
        // True when the target floats, is this state, or lies below it. For a state A holding B, a
        // transition on A to B gives true; one on B to A gives false unless A floats. The first
        // name match decides, even if its guard would refuse.
        return t.m_poTarget->m_bEnteredFromAnywhere || t.m_poTarget == this || IsAncestorOf(t.m_poTarget);
    }
    return false;
}

// A refusing guard lets the search go on to the next match. A group transition that passes its
// guard ends the search, even when the parents answer null.
CFSMState::STransition* CFSMState::GetTransition(const char* event) {
    if (m_poTransitions == nullptr) return nullptr;
    for (neListElem<STransition>* node = m_poTransitions->GetHead(); node != nullptr; node = node->m_pNext) {
        STransition& t = node->m_Value;
        if (!Matches(t, event)) continue;
        if (t.m_pGuardEx != nullptr) {
            if (!t.m_pGuardEx(this, event, t.m_pUser)) continue;
        } else if (t.m_pGuard != nullptr) {
            if (!t.m_pGuard(this)) continue;
        }
        if (t.m_iKind != eTRANSITION_GROUP) return &t;
        if (m_poParent == nullptr) return nullptr;
        if (s_iTranslateDepth >= kMaxDepth) {
            NOX::CLog::OnConsole("FSM: group event '%s' loops through its parents\n", t.m_pszGroupEvent);
            return nullptr;
        }
        ++s_iTranslateDepth;
        STransition* answer = m_poParent->TranslateGroupEvent(t.m_pszGroupEvent);
        --s_iTranslateDepth;
        return answer;
    }
    return nullptr;
}

CFSMState* CFSMState::DoEvent(const char* event) {
    STransition* t = GetTransition(event);
    if (t == nullptr) return nullptr;
    CFSMState* d = t->m_poTarget != nullptr ? t->m_poTarget : m_poReturnState;
    if (d == nullptr) return nullptr;  // a return transition with nowhere to return to
    // Hanging a floating target below this state makes this state the common ancestor, so the
    // cursor enters the target without leaving here. The link must be set before the cursor walks
    // the parents.
    if (d->m_bEnteredFromAnywhere) d->m_poParent = this;
    for (int depth = 0; d->m_poInitialState != nullptr; ++depth) {
        if (depth >= kMaxDepth) {
            NOX::CLog::OnConsole("FSM: initial sub-states loop\n");
            return nullptr;
        }
        CFSMState* initial = d->m_poInitialState;
        if (initial->m_bEnteredFromAnywhere) initial->m_poParent = d;
        d = initial;
    }
    // Recorded on the leaf rather than the target, because the leaf becomes current and receives
    // the next event. A return transition records nothing, so going back leaves the older record
    // of the state returned to as it was.
    if (t->m_poTarget != nullptr && !t->m_bNoReturn) d->m_poReturnState = this;
    return d;
}

bool CFSMState::IsAncestorOf(const CFSMState* state) const {
    if (state == nullptr) return false;
    const CFSMState* p = state->m_poParent;
    for (int depth = 0; p != nullptr && depth < kMaxDepth; ++depth, p = p->m_poParent) {
        if (p == this) return true;
    }
    return false;
}
