// The game as the engine sees it: the behaviour the plug-in entry (CreateInterface)
// makes, holding the application by value. The engine's first update starts the whole
// game (which takes long), the second is dropped so that the frame after the start does
// not count its time, and every later update runs one game frame. Terminate asks the
// application to quit and tears it down.
//
// Main thread only.
#pragma once
#include "Engine/Runtime/IBehaviourBase.h"
#include "Main/App/CPLX2App.h"

namespace NOX {

class CAppBehaviour : public IBehaviourBase {
public:
    enum EPhase { ePhase_NotInitialised = 1, ePhase_Running = 2, ePhase_SkipNext = 3 };

    explicit CAppBehaviour(IAllocator* allocator);
    // Destroys the application (which releases nothing: Terminate did).
    ~CAppBehaviour() override;
    CAppBehaviour(const CAppBehaviour&) = delete;
    CAppBehaviour& operator=(const CAppBehaviour&) = delete;

    // The game-controller input kind registered with the stored engine, s_poApp set, the
    // application started. 0 whatever the start gave; the argument is not used.
    int Init(CEngine* engine) override;
    // Phase 1: Init, then 3. Phase 3: 2, nothing else. Phase 2: one application frame of
    // dt. Any other phase: nothing. t is not used; 0.
    int Update(float t, float dt) override;
    // Quit asked (0.02 s frames while the application refuses), then the teardown; 0.
    int Terminate() override;
    int SetEngine(CEngine* engine) override;
    // The memory goes back to the allocator the behaviour was made with.
    DeallocatorFunc GetDeallocatorFunc() const override;

    int GetPhase() const { return m_iPhase; }
    void SetPhase(int phase) { m_iPhase = phase; }
    CPLX2App& GetApp() { return m_oApp; }
    CEngine* GetEngine() const { return m_pEngine; }

private:
    static void Deallocate(const Object* object);

    CEngine* m_pEngine = nullptr;
    int m_iPhase = ePhase_NotInitialised;
    CPLX2App m_oApp;
};

}  // namespace NOX

// The allocator the game was created with (the plug-in entry stores it).
extern NOX::IAllocator* g_pIAllocator;
