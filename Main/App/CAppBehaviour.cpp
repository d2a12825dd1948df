/*
 * Drives the application held in m_oApp from the engine's calls. SetEngine has to come before the
 * first Update, which starts the application through Init with the stored pointer; later updates
 * feed it frames until Terminate releases it.
 */
#include "Main/App/CAppBehaviour.h"

#include "Core/IAllocator.h"
#include "Engine/Runtime/CEngine.h"
#include "InputLib/CQW_VirtualPad.h"

NOX::IAllocator* g_pIAllocator = nullptr;

namespace NOX {

CAppBehaviour::CAppBehaviour(IAllocator* allocator) : IBehaviourBase(allocator) {}

CAppBehaviour::~CAppBehaviour() {}

int CAppBehaviour::Init(CEngine*) {
    if (m_pEngine) m_pEngine->RegisterInputDevice(ENGINE_INPUT_DEVICE_JOYSTICK);
    IQW_App::s_poApp = &m_oApp;
    CQW_VirtualPad::PreInit();
    m_oApp.Init();
    return 0;
}

int CAppBehaviour::Update(float, float dt) {
    switch (m_iPhase) {
    case ePhase_NotInitialised:
        Init(m_pEngine);
        m_iPhase = ePhase_SkipNext;
        break;
    case ePhase_SkipNext:
        // The update after the long start carries its time: dropped.
        m_iPhase = ePhase_Running;
        break;
    case ePhase_Running:
        // The first frame to get here still runs with step 0, whatever dt is, because the
        // application's Init leaves its reset-step flag raised.
        m_oApp.Frame(dt);
        break;
    default:
        break;
    }
    return 0;
}

int CAppBehaviour::Terminate() {
    while (!m_oApp.QuitRequest(0)) m_oApp.Frame(0.02f);
    m_oApp.Release();
    return 0;
}

int CAppBehaviour::SetEngine(CEngine* engine) {
    m_pEngine = engine;
    g_pEngine = engine;
    return 0;
}

Object::DeallocatorFunc CAppBehaviour::GetDeallocatorFunc() const { return &CAppBehaviour::Deallocate; }

void CAppBehaviour::Deallocate(const Object* object) {
    if (!object) return;
    CAppBehaviour* behaviour = const_cast<CAppBehaviour*>(static_cast<const CAppBehaviour*>(object));
    // Read before the destructor ends the object's lifetime; with a null allocator the object is
    // destroyed but its memory is not returned.
    IAllocator* allocator = behaviour->GetAllocator();
    behaviour->~CAppBehaviour();
    if (allocator) allocator->Dealloc(behaviour, "", 0, "", eAllocType_Object);
}

}  // namespace NOX
