/*
 * Runs a state machine of menu, world and quit, and reports each state entered to one handler.
 * Build makes the states, wires the named events between them and calls Tick, so the handler can
 * already run before Build returns. Later Tick calls work off what is pending, and a state's
 * OnEnter goes through Entered, which records the state and passes it on. The world state has only
 * the refused pause transition and quit has none, so the way back to the menu is a new Build.
 */
#include "tools/samplerace/CSampleMenuFlow.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "FSMLib/CFSMState.h"

const char* const CSampleMenuFlow::START_EVENT = "BTN_start";
const char* const CSampleMenuFlow::QUIT_EVENT = "BTN_quit";
const char* const CSampleMenuFlow::PAUSE_EVENT = "OPTIONS";

namespace {

// The race overlay's pause request reaches the flow, which has no pause menu yet: it is
// logged and goes no further (the guard refuses the transition).
bool LogPause(CFSMState*) {
    NOX::CLog::OnConsole("CSampleMenuFlow: the race asks for its pause menu (%s); there is none yet\n",
                         CSampleMenuFlow::PAUSE_EVENT);
    return false;
}

}  // namespace

// A state that tells the flow when it is entered.
class CSampleMenuFlowState : public CFSMState {
public:
    CSampleMenuFlowState(CSampleMenuFlow* flow, CSampleMenuFlow::EState state) : m_poFlow(flow), m_eState(state) {}
    void OnEnter() override {
        CFSMState::OnEnter();
        m_poFlow->Entered(m_eState);
    }

private:
    CSampleMenuFlow* m_poFlow;
    CSampleMenuFlow::EState m_eState;
};

bool CSampleMenuFlow::Build(EnterHandler handler, void* user) {
    // A second Build drops the previous machine first, which also puts the recorded state back to
    // the menu.
    Release();
    m_pfnHandler = handler;
    m_pUser = user;
    m_poMachine = new (NOX::gmem, __FILE__, __LINE__, __func__) CFSMMachine;
    if (!m_poMachine) return false;
    CFSMState* menu = new (NOX::gmem, __FILE__, __LINE__, __func__) CSampleMenuFlowState(this, eSTATE_MENU);
    CFSMState* world = new (NOX::gmem, __FILE__, __LINE__, __func__) CSampleMenuFlowState(this, eSTATE_WORLD);
    CFSMState* quit = new (NOX::gmem, __FILE__, __LINE__, __func__) CSampleMenuFlowState(this, eSTATE_QUIT);
    if (!menu || !world || !quit) {
        // The ones made belong to no list yet.
        for (CFSMState* s : {menu, world, quit})
            if (s) s->Release();
        Release();
        return false;
    }
    m_poMachine->AddState(menu);
    m_poMachine->AddState(world);
    m_poMachine->AddState(quit);
    // The states have been added to the machine by now, so a failure here releases only the
    // machine, unlike the branch above.
    if (!menu->AddNormalTransition(START_EVENT, nullptr, world) || !menu->AddNormalTransition(QUIT_EVENT, nullptr, quit) ||
        !menu->AddNormalTransition(PAUSE_EVENT, &LogPause, menu) ||
        !world->AddNormalTransition(PAUSE_EVENT, &LogPause, world)) {
        Release();
        return false;
    }
    m_poMachine->SetInitialState(menu);
    m_poMachine->Init();
    Tick();
    return true;
}

void CSampleMenuFlow::Tick() {
    if (!m_poMachine) return;
    while (m_poMachine->Tick()) {
    }
}

void CSampleMenuFlow::Release() {
    if (m_poMachine) m_poMachine->Release();
    m_poMachine = nullptr;
    m_eState = eSTATE_MENU;
}

void CSampleMenuFlow::Entered(EState state) {
    // Stored before the call, so a handler that asks GetState sees the state just entered.
    m_eState = state;
    if (m_pfnHandler) m_pfnHandler(m_pUser, state);
}
