// The launcher's small stand-in for the game's flow around the sample menu: a state
// machine whose menu state leaves on "BTN_start" for the world state and on "BTN_quit"
// for the quit state; the race overlay's "OPTIONS" is logged and goes nowhere. The owner
// hears each state entered (the menu view unloads the menu when the world state is
// entered; the quit state ends the program).
#pragma once
#include "FSMLib/CFSMMachine.h"

class CSampleMenuFlow {
public:
    enum EState { eSTATE_MENU, eSTATE_WORLD, eSTATE_QUIT };
    typedef void (*EnterHandler)(void* user, EState state);

    // The transitions' names as the menu's buttons raise them.
    static const char* const START_EVENT;
    static const char* const QUIT_EVENT;
    // The race overlay's pause request, logged in the menu and world states until the
    // flow has a pause menu.
    static const char* const PAUSE_EVENT;

    CSampleMenuFlow() = default;
    ~CSampleMenuFlow() { Release(); }
    CSampleMenuFlow(const CSampleMenuFlow&) = delete;
    CSampleMenuFlow& operator=(const CSampleMenuFlow&) = delete;

    // Builds the machine and enters the menu state. False when there is no memory.
    bool Build(EnterHandler handler, void* user);
    // Ticks the machine until every pending event and the steps it causes are done.
    void Tick();
    void Release();

    CFSMMachine* GetMachine() const { return m_poMachine; }
    // The state the machine is in (the menu state before a build).
    EState GetState() const { return m_eState; }

private:
    friend class CSampleMenuFlowState;
    void Entered(EState state);

    CFSMMachine* m_poMachine = nullptr;
    EState m_eState = eSTATE_MENU;
    EnterHandler m_pfnHandler = nullptr;
    void* m_pUser = nullptr;
};
