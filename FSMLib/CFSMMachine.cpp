/*
 * Drives a state machine through a fixed set of cursors, each with its own current state and
 * events. Reset starts cursor 0 at the initial state, SetEvent hands an event to one cursor, and
 * Tick steps the active cursors in index order.
 */
#include "FSMLib/CFSMMachine.h"

#include <cmath>
#include <climits>
#include <strings.h>

#include "FSMLib/CFSMState.h"
#include "GenericLib/CVariant.h"

namespace {

// An integer argument, or a real truncated toward zero; false for anything else (and
// for a real that no int can hold).
bool ReadIntArgument(const CVariant* v, int* out) {
    if (v == nullptr) return false;
    if (v->GetType() == CVariant::eTYPE_INT) {
        *out = v->GetInt();
        return true;
    }
    if (v->GetType() == CVariant::eTYPE_REAL) {
        const double d = std::trunc(v->GetReal());
        // The negated test also refuses NaN, which fails both comparisons. 2.9 gives 2 and -2.9
        // gives -2, while 2147483648.0 is refused.
        if (!(d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX))) return false;
        *out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace

// The event text is args itself, the priority GetAt(1) and the optional cursor GetAt(2), 0 when
// left out. Once the arguments are readable the answer is true, whatever SetEvent returns, and
// result is not written. Anything else goes to IObject.
bool CFSMMachine::Call(const char* name, int count, CVariant* args, CVariant* result) {
    if (name != nullptr && strcasecmp(name, "SetEvent") == 0 && (count == 2 || count == 3) && args != nullptr &&
        args->GetType() == CVariant::eTYPE_TEXT) {
        int priority = 0;
        int cursor = 0;
        if (ReadIntArgument(args->GetAt(1), &priority) && (count == 2 || ReadIntArgument(args->GetAt(2), &cursor))) {
            SetEvent(args->GetText(), static_cast<CQW_FSMTag::EEventPriority>(priority), cursor);
            return true;
        }
    }
    return IObject::Call(name, count, args, result);
}

bool CFSMMachine::AddState(CFSMState* state) {
    if (!AppendState(state)) return false;
    // Done only after the append, so a refused state is not tied to this machine.
    SetMachineBelow(state, this);
    return true;
}

void CFSMMachine::Init() { Reset(); }

void CFSMMachine::Reset() {
    // Cursors above 0 keep what they hold but drop out of Tick.
    m_iActiveCursors = 1;
    m_aCursors[0].Start(m_poInitialState);
}

bool CFSMMachine::SetEvent(const char* event, CQW_FSMTag::EEventPriority priority, int cursor) {
    if (cursor < 0 || cursor >= kCursorCount) return false;
    return m_aCursors[cursor].SetEvent(event, priority);
}

bool CFSMMachine::Tick() {
    bool stepped = false;
    // The count is read again on each pass, so a cursor activated during an earlier cursor's step
    // still runs in this tick.
    for (int i = 0; i < m_iActiveCursors && i < kCursorCount; ++i) {
        m_iTickedCursor = i;
        // With |= every active cursor is ticked, even after one has already stepped.
        stepped |= m_aCursors[i].Tick();
    }
    m_iTickedCursor = -1;
    return stepped;
}

CFSMState* CFSMMachine::GetCurrentState(int cursor) {
    if (cursor < 0 || cursor >= kCursorCount) return nullptr;
    return m_aCursors[cursor].GetCurrentState();
}
