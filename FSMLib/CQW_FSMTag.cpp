/*
 * Carries a cursor from one state to another, one step per Tick. A pending event is turned into a
 * destination by DoEvent, states are left up to the nearest common ancestor, then entered down to
 * the destination, after which the cursor waits again. From B to C, both under A, this takes five
 * ticks: start, leave B, reach A, enter C, settle.
 */
#include "FSMLib/CQW_FSMTag.h"

#include <cstring>

#include "Core/CLog.h"
#include "FSMLib/CFSMState.h"

void CQW_FSMTag::Start(CFSMState* target) {
    m_ePhase = ePHASE_ENTERING;
    m_poCurrent = nullptr;
    m_poDestination = target;
    m_poAncestor = nullptr;
    m_poToFree = nullptr;
    ClearEvent();
}

bool CQW_FSMTag::SetEvent(const char* event, EEventPriority priority) {
    if (event == nullptr || event[0] == '\0') return false;
    // With a HIGH (1) event pending, another HIGH or a LOW (2) is refused, while a TOP (0)
    // replaces it.
    if (m_szPendingEvent[0] != '\0' && priority >= m_ePriority) return false;
    const size_t length = strlen(event);
    if (length > kMaxEventLength) {
        NOX::CLog::OnConsole("FSM: event '%s' refused (longer than %u characters)\n", event, kMaxEventLength);
        return false;
    }
    memcpy(m_szPendingEvent, event, length + 1);
    m_ePriority = priority;
    return true;
}

bool CQW_FSMTag::Tick() {
    if (m_poToFree != nullptr) {
        CFSMState* state = m_poToFree;
        // Resources are freed one tick after OnExit; clearing the pointer first keeps FreeRes to a
        // single call.
        m_poToFree = nullptr;
        state->FreeRes();
    }
    switch (m_ePhase) {
    case ePHASE_WAITING:
        return StartTransition();
    case ePHASE_LEAVING:
        return LeaveStep();
    case ePHASE_ENTERING:
        return EnterStep();
    }
    return false;
}

bool CQW_FSMTag::StartTransition() {
    if (m_szPendingEvent[0] == '\0') return false;
    if (m_poCurrent == nullptr) {  // not started: nothing can take the event
        ClearEvent();
        return false;
    }
    // Guards see a copy: one that posts a more urgent event would overwrite the buffer.
    // The event is used up whether or not it finds a transition.
    char event[kMaxEventLength + 1];
    memcpy(event, m_szPendingEvent, sizeof event);
    CFSMState* destination = m_poCurrent->DoEvent(event);
    ClearEvent();
    m_poDestination = destination;
    if (destination == nullptr) return false;

    m_poAncestor = nullptr;
    CFSMState* s = m_poCurrent;
    // The search starts at the current state itself, so a transition to the current state finds it
    // as ancestor and runs neither OnExit nor OnEnter. With no common ancestor the result stays
    // null and the cursor leaves up to the top level.
    for (int depth = 0; s != nullptr && depth < CFSMState::kMaxDepth; ++depth, s = s->GetParent()) {
        if (s == destination || s->IsAncestorOf(destination)) {
            m_poAncestor = s;
            break;
        }
    }
    m_ePhase = ePHASE_LEAVING;
    return true;
}

bool CQW_FSMTag::LeaveStep() {
    if (m_poCurrent == m_poAncestor || m_poCurrent == nullptr) {
        m_ePhase = ePHASE_ENTERING;
        return true;
    }
    CFSMState* leaving = m_poCurrent;
    leaving->OnExit();
    m_poToFree = leaving;
    m_poCurrent = leaving->GetParent();
    return true;
}

bool CQW_FSMTag::EnterStep() {
    if (m_poCurrent == m_poDestination) {
        m_ePhase = ePHASE_WAITING;
        m_poDestination = nullptr;
        return true;
    }
    // Events posted earlier are dropped before each OnEnter. One posted by the destination's own
    // OnEnter survives, because the settling step above returns before this line.
    ClearEvent();
    // The state on the destination's chain directly below the current state.
    CFSMState* enter = m_poDestination;
    int depth = 0;
    while (enter != nullptr && enter->GetParent() != m_poCurrent && depth++ < CFSMState::kMaxDepth) {
        enter = enter->GetParent();
    }
    if (enter == nullptr || enter->GetParent() != m_poCurrent) {
        NOX::CLog::OnConsole("FSM: destination is not below the current state; transition abandoned\n");
        m_ePhase = ePHASE_WAITING;
        m_poDestination = nullptr;
        return false;
    }
    enter->OnEnter();
    m_poCurrent = enter;
    return true;
}
