// The platform start: the console (OS, video, the external-memory heap, the locked
// cache), the system listener, the HOME-menu system world, the platform classes'
// registrations and a first read of the controllers.
#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Engine/System/CWIISystemListener.h"
#include "Engine/Base/WIIClassIds.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"

namespace NOX {

namespace {

// The HOME-menu system world: made through the world registry and initialised. While
// the program has no HOME-menu world registered, there is nothing to make and the
// start goes on without one.
int StartSystemWorld(CEngine* engine) {
    TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance();
    if (!worlds || !worlds->IsRegistered(kClassId_CWIIHomeMenu)) {
        static bool s_bSaid = false;
        if (!s_bSaid) CLog::OnConsole("WIIInitialize: no HOME menu world in this program\n");
        s_bSaid = true;
        return 1;
    }
    if (!engine->CreateSystemWorld(kClassId_CWIIHomeMenu)) return 0;
    CWorld* world = engine->GetSystemWorld();
    // The HOME-menu world is initialised with the engine (it starts the disc-error
    // thread); a world of another kind registered under the id gets the world's own.
    if (world->GetClassId() == CWIIHomeMenu::kClassId) {
        return static_cast<CWIIHomeMenu*>(world)->Initialize(engine) == 1 ? 1 : 0;
    }
    return world->Initialize() == 1 ? 1 : 0;
}

}  // namespace

int WIIInitialize(SEngineParams*, CEngine* engine) {
    OSInit();
    VIInit();
    CExtMemAllocatorBase::Init();
    LCEnable();
    if (CWIISystemListener* listener = TSingleton<CWIISystemListener>::GetInstance()) listener->Init();
    // A failed system world does not stop the rest of the start.
    const int result = engine ? StartSystemWorld(engine) : 0;
    RegisterPlatformClasses();
    g_oWIIInputManager.ReadDevices();
    return result;
}

}  // namespace NOX
