// The hierarchical state machine: the top-level states (group roots among them), four
// cursors and the directory of named groups. The owner builds the graph, calls Init
// once and then, every frame, Tick until it answers false.
#pragma once
#include "FSMLib/CFSMGroupMng.h"
#include "FSMLib/CFSMStateList.h"
#include "FSMLib/CQW_FSMTag.h"

class CFSMMachine : public CFSMStateList {
public:
    static constexpr int kCursorCount = 4;

    CFSMMachine() = default;
    ~CFSMMachine() override = default;

    // Takes "SetEvent" (any letter case) with a text and a priority (integer, or real
    // truncated toward zero), and optionally a cursor index; everything else goes to
    // IObject::Call.
    bool Call(const char* name, int count, CVariant* args, CVariant* result) override;
    // Appends a top-level state; it and every state below it get this machine. The
    // state's parent is left as it is.
    bool AddState(CFSMState* state) override;
    // Calls Reset.
    virtual void Init();
    // One active cursor: cursor 0 enters the initial state from the top level.
    virtual void Reset();

    // Posts event on a cursor: refused (false) while an event at least as urgent is
    // pending, and for a cursor outside 0 to 3.
    bool SetEvent(const char* event, CQW_FSMTag::EEventPriority priority, int cursor);
    // One step of every active cursor; true when any did a step.
    bool Tick();
    // The cursor's current state; null for a cursor outside 0 to 3.
    CFSMState* GetCurrentState(int cursor);

    void SetInitialState(CFSMState* state) { m_poInitialState = state; }
    CFSMState* GetInitialState() const { return m_poInitialState; }
    CFSMGroupMng& GetGroupMng() { return m_oGroupMng; }
    CQW_FSMTag* GetCursor(int cursor) { return cursor >= 0 && cursor < kCursorCount ? &m_aCursors[cursor] : nullptr; }
    // The cursor being ticked, -1 outside Tick.
    int GetTickedCursor() const { return m_iTickedCursor; }
    int GetActiveCursorCount() const { return m_iActiveCursors; }

private:
    CQW_FSMTag m_aCursors[kCursorCount];
    int m_iTickedCursor = -1;
    int m_iActiveCursors = 0;
    CFSMState* m_poInitialState = nullptr;
    CFSMGroupMng m_oGroupMng;
};
