/*
 * Starts the engine, carries out one frame's update and render, and takes everything down again.
 * Initialize installs the default frame callbacks and starts the platform; Run then enters the
 * frame loop, which reaches Update and Render through those callbacks. The Init methods leave
 * their devices in member pointers that the frame methods and SetCoordSystemType test first, so an
 * absent device is skipped. Terminate has to run before the destructor, which does not itself
 * delete the devices, the file system or the system world.
 */
#include "Engine/Runtime/CEngine.h"

#include "Core/CFileSystem.h"
#include "Core/CSerializationRegistry.h"
#include "Core/FileApi.h"
#include "Core/GArchive.h"
#include "Core/IAllocator.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/CAnimator.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CSharedParamManager.h"
#include "Engine/Base/CThread.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/System/WIIDebugText.h"

NOX::CEngine* g_pEngine = nullptr;

namespace NOX {

CThread* CEngine::s_pMainThread = nullptr;

CEngine::CEngine()
    : m_pRenderDevice(nullptr),
      m_pAudioDevice(nullptr),
      m_pSystemWorld(nullptr),
      m_bInitialized(false),
      m_pFileSystem(nullptr),
      m_pOwnFileSystem(nullptr),
      m_uiRenderCount(0),
      m_uiUpdateCount(0),
      m_pAllocator(nullptr),
      m_eCoordSystemType(eCoordSystemLH),
      m_uiMultiThreadStatus(0),
      m_uiFrameNumber(0),
      m_uiSwapInterval(1) {
    // Set in the constructor's body, so the managers and the timer are built before g_pEngine
    // points to this engine.
    g_pEngine = this;
}

CEngine::~CEngine() {
    ReleaseClassRegistries();
    // Cleared before the members are destroyed, so their destructors no longer find this engine
    // through g_pEngine. A different engine that has since become the global one is left in place.
    if (g_pEngine == this) g_pEngine = nullptr;
}

void CEngine::ReleaseClassRegistries() {
    TRegistry<IVertexBuffer>::ReleaseInstance();
    TRegistry<IIndexBuffer>::ReleaseInstance();
    TRegistry<CObject3d>::ReleaseInstance();
    TRegistry<CMaterial>::ReleaseInstance();
    TRegistry<ITexture>::ReleaseInstance();
    TRegistry<AfterFXBase>::ReleaseInstance();
    TRegistry<CWorld>::ReleaseInstance();
    TRegistry<IAnimTrack>::ReleaseInstance();
    TRegistry<CAnimator::IBTechnique>::ReleaseInstance();
    TRegistry<GArchive>::ReleaseInstance();
    TRegistry<ISound>::ReleaseInstance();
    TRegistry<IVideoPlayer>::ReleaseInstance();
    TSingleton<CSharedParamManager>::ReleaseInstance();
    TSingleton<CSerializationRegistry>::ReleaseInstance();
}

int CEngine::Initialize(SEngineParams* params) {
    m_pAllocator = IAllocator::Instance();
    // A callback set before the start is kept, since only an empty slot gets the default. Each
    // default receives this engine as its user value.
    if (!g_FrameRenderFunc) SetCallback(ENGINE_CALLBACK_FRAME_RENDER, CallbackWord(&DefaultOnFrameRender), this);
    if (!g_FrameMoveFunc) SetCallback(ENGINE_CALLBACK_FRAME_MOVE, CallbackWord(&DefaultOnFrameMove), this);
    // Zero counts as not given and keeps the constructor's interval of 1.
    if (params && params->uiSwapInterval) m_uiSwapInterval = params->uiSwapInterval;
    const int started = WIIInitialize(params, this);
    // The platform's result goes back unchanged. The main thread object and m_bInitialized stay
    // untouched, but the callbacks installed above remain.
    if (started != 1) return started;
    // The main thread's stand-in, built on the first successful start and kept until the
    // program ends; it is in no thread container, so nothing ever cancels it.
    static CThread s_oMainThread(CThread::CallingThread);
    s_pMainThread = &s_oMainThread;
    m_bInitialized = true;
    return 1;
}

int CEngine::InitAudioDevice(SAudioParams* params) {
    CWIIAudioDevice* device = NOX_NEW CWIIAudioDevice;
    if (!device) return 0;
    // Stored before Initialize, so a device that fails to start is still reached by Terminate,
    // which shuts it down and deletes it.
    m_pAudioDevice = device;
    g_pWIIAudioDevice = device;
    if (device->Initialize(params, this) != 1) return 0;
    // Passes on a coordinate system chosen before the device existed; later changes arrive through
    // SetCoordSystemType.
    device->SetCoordSystemType(m_eCoordSystemType);
    return 1;
}

int CEngine::InitFileSystem() {
    CFileSystem* fs = NOX_NEW CFileSystem;
    if (!fs) return 0;
    m_pFileSystem = fs;
    // Kept apart from m_pFileSystem because SetFileSystem changes only the current one;
    // DestroyFileSystem compares the two to tell what the engine owns.
    m_pOwnFileSystem = fs;
    return fs->Initialize() == 1 ? 1 : 0;
}

IFileSystem* CEngine::SetFileSystem(IFileSystem* fs) {
    IFileSystem* previous = m_pFileSystem;
    m_pFileSystem = fs;
    g_pFileSystem = fs;
    return previous;
}

void CEngine::SetCoordSystemType(eCoordSystemType type) {
    // Stored even when no device exists yet, because the device Init methods read it once their
    // device has started.
    m_eCoordSystemType = type;
    if (m_pAudioDevice) m_pAudioDevice->SetCoordSystemType(type);
    if (m_pRenderDevice) m_pRenderDevice->SetCoordSystemType(type);
}

void CEngine::SetEngineLogConfiguration(const char* first, const char* second, bool third, bool fourth,
                                        const char* fifth, unsigned int sixth, unsigned int seventh) {
    m_oLogConfiguration.sFirst = first ? first : "";
    m_oLogConfiguration.sSecond = second ? second : "";
    // The flags are stored in the opposite order to the parameters: fourth goes to bFirstFlag and
    // third to bSecondFlag.
    m_oLogConfiguration.bFirstFlag = fourth;
    m_oLogConfiguration.bSecondFlag = third;
    m_oLogConfiguration.sFourth = fifth ? fifth : "";
    m_oLogConfiguration.uiFirstNumber = sixth;
    m_oLogConfiguration.uiSecondNumber = seventh;
}

int CEngine::SetCallback(eEngineCallback kind, void* function, void* user) {
    // Indexed directly by the callback kind, so the rows must stay in the order of the
    // eEngineCallback values. The empty row holds the place of kind 4 and keeps the later kinds
    // aligned.
    void** slots[ENGINE_CALLBACK_COUNT][2] = {
        {&g_DeviceCreatedFunc, &g_DeviceCreatedFuncUserContext},
        {&g_DeviceResetFunc, &g_DeviceResetFuncUserContext},
        {&g_FrameMoveFunc, &g_FrameMoveFuncUserContext},
        {&g_FrameRenderFunc, &g_FrameRenderFuncUserContext},
        {nullptr, nullptr},
        {&g_KeyboardFunc, &g_KeyboardFuncUserContext},
        {&g_MouseFunc, &g_MouseFuncUserContext},
        {&g_DeviceLostFunc, &g_DeviceLostFuncUserContext},
        {&g_DeviceDestroyedFunc, &g_DeviceDestroyedFuncUserContext},
        {&g_IsDeviceAcceptableFunc, &g_IsDeviceAcceptableFuncUserContext},
        {&g_ModifyDeviceSettingsFunc, &g_ModifyDeviceSettingsFuncUserContext},
        {&g_MainLoopFunc, &g_MainLoopFuncUserContext},
    };
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge value and fails
    // the same test as 12.
    const unsigned int index = static_cast<unsigned int>(kind);
    if (index >= ENGINE_CALLBACK_COUNT) return 0;
    if (slots[index][0]) {
        *slots[index][0] = function;
        *slots[index][1] = user;
    }
    return 1;
}

int CEngine::CreateSystemWorld(unsigned int classId) {
    CWorld* world = CWorldManager::Create(classId);
    // The old world is released even when Create gave null, so a failed call leaves no system
    // world. The new world's reference is held until Terminate or the next call.
    if (m_pSystemWorld) Release(m_pSystemWorld);
    m_pSystemWorld = world;
    return world ? 1 : 0;
}

int CEngine::RegisterInputDevice(eEngineInputDevice kind) {
    IInput* device = m_oInputManager.Create(kind);
    if (!device) return 0;
    Release(device);  // the input manager's list keeps its own reference
    return 1;
}

int CEngine::Run() {
    WIIMainLoop(this);
    return 1;
}

int CEngine::Update(void*, float& t, float& dt) {
    if (m_pFileSystem) m_pFileSystem->Update();
    // Input is read before the behaviours and worlds run, so they act on this frame's state.
    m_oInputManager.Update();
    // The size is read again on each pass, so the loop stays within the list if a behaviour adds
    // or removes entities.
    for (unsigned int i = 0; i < m_oEntityManager.GetSize(); ++i) {
        CEntity* entity = m_oEntityManager.GetAt(i);
        CAIBase* ai = entity ? entity->GetAI() : nullptr;
        IBehaviourBase* behaviour = ai ? ai->GetBehaviour() : nullptr;
        // Behaviours are reached through the entities, so one shared by two entities is updated
        // twice in a frame, and one linked to no entity is not updated here.
        if (behaviour && behaviour->IsUpdateEnabled()) behaviour->Update(t, dt);
    }
    for (unsigned int i = 0; i < m_oWorldManager.GetSize(); ++i) {
        CWorld* world = m_oWorldManager.GetAt(i);
        if (world && world->IsUpdateEnabled()) world->Update(t, dt);
    }
    if (m_pSystemWorld && m_pSystemWorld->IsUpdateEnabled()) m_pSystemWorld->Update(t, dt);
    if (m_pAudioDevice) m_pAudioDevice->Update();
    ++m_uiUpdateCount;
    return 1;
}

int CEngine::Render(void*, const float& t, const float& dt, eEngineRenderFlags flags) {
    BeginDeviceFrame(t, dt, flags);
    // Counted after BeginDeviceFrame has passed the number on: the device sees 0 for the first
    // frame, while GetFrameNumber already gives 1 when the worlds render.
    ++m_uiFrameNumber;
    if (m_pAudioDevice) m_pAudioDevice->Render(m_pRenderDevice);
    for (unsigned int i = 0; i < m_oWorldManager.GetSize(); ++i) {
        CWorld* world = m_oWorldManager.GetAt(i);
        if (world && world->IsRenderEnabled()) world->Render(m_pRenderDevice, t, dt);
    }
    if (m_pSystemWorld && m_pSystemWorld->IsRenderEnabled()) m_pSystemWorld->Render(m_pRenderDevice, t, dt);
    RenderDeviceLogo(t, dt);
    ++m_uiRenderCount;
    return 1;
}

int CEngine::Terminate() {
    m_oThreadManager.TerminatePass();
    m_oArchiveManager.ReleaseArchives();

    // Entities first (each lets go of its AI object), then the AI objects (each lets go
    // of its behaviour): every behaviour is still held by its wrapper when it terminates.
    m_oEntityManager.RemoveAll();
    m_oEntityManager.GetAIManager().RemoveAll();
    CBehavioursManager& behaviours = m_oEntityManager.GetBehavioursManager();
    // All behaviours terminate before any wrapper is removed, so one that still refers to another
    // during its Terminate finds it alive.
    for (unsigned int i = 0; i < behaviours.GetSize(); ++i) {
        CBehaviour* wrapper = behaviours.GetAt(i);
        if (wrapper && wrapper->GetBehaviour()) wrapper->GetBehaviour()->Terminate();
    }
    behaviours.RemoveAll();
    for (unsigned int i = 0; i < m_oInputManager.GetSize(); ++i) {
        if (IInput* device = m_oInputManager.GetAt(i)) device->Terminate();
    }

    // Repeated because the behaviours and input devices just terminated may have handed back more
    // archive memory. Anything handed back after this waits for the archive manager's destructor.
    m_oThreadManager.TerminatePass();
    m_oArchiveManager.ReleaseArchives();

    m_oWorldManager.Terminate();
    m_oWorldManager.RemoveAll();
    // Takes any entity added since the first emptying, before the input devices are let go.
    m_oEntityManager.RemoveAll();
    m_oInputManager.RemoveAll();

    if (m_pAudioDevice) {
        m_pAudioDevice->Terminate();
        NOX_SAFE_DELETE(m_pAudioDevice);
    }
    // The system world goes while the render device still exists, but after the audio device is
    // gone, so its teardown must not count on sound.
    if (m_pSystemWorld) Release(m_pSystemWorld);
    TSingleton<CDebugText>::ReleaseInstance();
    DestroyRenderDevice();
    // Comes last, so that everything taken down above can still use the file system.
    DestroyFileSystem();
    m_bInitialized = false;
    return 1;
}

void CEngine::DestroyFileSystem() {
    // A file system installed over the engine's (the game file layer's) is shut down so
    // that it hands the engine's own back, but it belongs to its installer, which
    // deletes it: deleting it here too would free it twice.
    if (m_pFileSystem && m_pFileSystem != m_pOwnFileSystem) {
        IFileSystem* installed = m_pFileSystem;
        installed->Destroy();
        // Destroy may already have put the engine's own file system back through SetFileSystem.
        // This covers one that left itself installed, so the pointers don't keep naming it.
        if (m_pFileSystem == installed) SetFileSystem(m_pOwnFileSystem);
    }
    if (m_pOwnFileSystem) {
        m_pOwnFileSystem->Destroy();
        NOX_SAFE_DELETE(m_pOwnFileSystem);
    }
    m_pFileSystem = nullptr;
    if (g_pFileSystem) g_pFileSystem = nullptr;
}

}  // namespace NOX
