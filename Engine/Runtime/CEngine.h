// The engine object: the one per program. It owns the devices (render, audio), the file
// system and the managers of worlds, entities, input, threads and handed-back archive memory,
// starts the platform, and runs the frame loop, which calls the frame-move and frame-
// render callbacks every frame and presents the frame. By default those callbacks are
// Update and Render, which read the controllers and action maps and drive the behaviours
// (through the entities), the worlds, the system world and the audio device.
#pragma once
#include "Core/IFileSystem.h"
#include "Engine/Runtime/CArchiveManager.h"
#include "Engine/Runtime/CEntityManager.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CThreadManager.h"
#include "Engine/Base/CTimer.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "Engine/Base/EngineTypes.h"
#include "Engine/Sound/SAudioParams.h"
#include "Engine/Base/SEngineParams.h"
#include "Engine/Runtime/SLogConfiguration.h"

namespace NOX {

class CRenderDevice;
class CThread;
class IAudioDevice;
class IAllocator;

class CEngine {
public:
    // Every pointer null, every count zero, the timer started. The engine becomes the
    // global engine (g_pEngine).
    CEngine();
    // Releases the class registries and the other engine-wide holders, then the members
    // in reverse order of construction.
    ~CEngine();

    // Installs the default frame callbacks (unless callbacks are set already) and starts
    // the platform. 1, or the platform start's failing result (the engine then stays
    // uninitialised).
    int Initialize(SEngineParams* params);
    // Creates the render device, hands it the start parameters and initialises it.
    // 1, or 0 when it could not be created or started (it then stays installed).
    int InitRenderDevice(SEngineParams* params);
    // Creates the console audio device and initialises it; 1, or 0 as above.
    int InitAudioDevice(SAudioParams* params);
    // Creates the console file system and initialises it, which makes it current. 1, or
    // 0 when it could not be allocated or its Initialize failed (it then stays installed).
    int InitFileSystem();
    // Asks the input manager for a device of that kind, which it keeps. 1 when one was
    // made; 0 otherwise (always on the console, where controllers have no device object).
    int RegisterInputDevice(eEngineInputDevice kind);
    // Makes fs the engine's current file system and the global one; returns the previous
    // one, which is not destroyed. The engine owns only the file system it created
    // itself; one installed over it belongs to whoever installed it.
    IFileSystem* SetFileSystem(IFileSystem* fs);
    IFileSystem* GetFileSystem() const { return m_pFileSystem; }

    void SetCoordSystemType(eCoordSystemType type);
    eCoordSystemType GetCoordSystemType() const { return m_eCoordSystemType; }
    void SetEngineLogConfiguration(const char* first, const char* second, bool third, bool fourth,
                                   const char* fifth, unsigned int sixth, unsigned int seventh);
    const SLogConfiguration& GetLogConfiguration() const { return m_oLogConfiguration; }

    // Stores a callback and its user value in the globals of its kind. 1 for kinds 0 to
    // 11 (kind 4 stores nothing), 0 for any other value.
    int SetCallback(eEngineCallback kind, void* function, void* user);

    // Copies the start parameters the render device keeps (its display size included).
    // 1; 0 when there is no render device.
    int GetEngineParameters(SEngineParams* out) const;
    CRenderDevice* GetRenderDevice() const { return m_pRenderDevice; }
    IAudioDevice* GetAudioDevice() const { return m_pAudioDevice; }
    CWorldManager* GetWorldManager() { return &m_oWorldManager; }
    CWorld* GetSystemWorld() const { return m_pSystemWorld; }
    CEntityManager* GetEntityManager() { return &m_oEntityManager; }
    CInputManager* GetInputManager() { return &m_oInputManager; }
    CThreadManager* GetThreadManager() { return &m_oThreadManager; }
    CArchiveManager* GetArchiveManager() { return &m_oArchiveManager; }
    IAllocator* GetAllocator() const { return m_pAllocator; }
    u32 GetMultiThreadStatus() const { return m_uiMultiThreadStatus; }
    void SetMultiThreadStatus(u32 status) { m_uiMultiThreadStatus = status; }
    bool IsInitialized() const { return m_bInitialized; }
    const CTimer& GetTimer() const { return m_oTimer; }
    u32 GetUpdateCount() const { return m_uiUpdateCount; }
    u32 GetRenderCount() const { return m_uiRenderCount; }
    u32 GetFrameNumber() const { return m_uiFrameNumber; }

    // Creates the system world (the HOME-menu world) by class id and keeps it, also when
    // that gives null. 1 when a world was made, else 0.
    int CreateSystemWorld(unsigned int classId);

    // Runs the frame loop until it ends. Returns 1.
    int Run();

    // The default frame move: completes file requests, reads the controllers (while the
    // input manager's read flag is set) and evaluates every action map, runs the
    // behaviours, updates the worlds, then the system world, then the audio device.
    // Returns 1.
    int Update(void* user, float& t, float& dt);
    // The default frame render: audio, then the worlds, then the system world. Returns 1.
    int Render(void* user, const float& t, const float& dt, eEngineRenderFlags flags);

    // Takes everything down in a fixed order: behaviours last terminated, then devices
    // and file system. Returns 1.
    int Terminate();

    // The object that stands for the main thread; null before the first successful
    // Initialize.
    static CThread* GetMainThread() { return s_pMainThread; }

    // Releases the class registries in their fixed order, then the shared-parameter
    // holder and the serialization registry (the engine's destructor does this).
    static void ReleaseClassRegistries();

    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

private:
    friend void WIIMainLoop(CEngine* engine);

    // ---- render-device hooks (CEngineRenderDevice.cpp) -------------------------------
    // Before the frame's first graphics command: the main thread waits for the render
    // device (another drawing thread may hold it until it presents) and takes it.
    void ClaimDeviceForFrame();
    // Start of a frame, before the frame render: the device forgets the material set-up
    // and the immediate-draw texture the graphics processor holds, and its render
    // states go back to their defaults.
    void ResetDeviceFrameState();
    // The frame render's first steps: the device gets the frame number, t and dt; the
    // render-target stack is settled unless flags ask to keep it.
    void BeginDeviceFrame(const float& t, const float& dt, eEngineRenderFlags flags);
    // The engine logo (its switch is never on).
    void RenderDeviceLogo(const float& t, const float& dt);
    // Presents the frame, waiting for the swap interval.
    void PresentFrame();
    // Destroys the render device (Terminate).
    void DestroyRenderDevice();

    // Terminate's destruction of the file system: the one the engine made is destroyed;
    // one installed over it is only shut down (its owner deletes it).
    void DestroyFileSystem();

    // Members in the order they are built (and the reverse order they go).
    CRenderDevice* m_pRenderDevice;
    IAudioDevice* m_pAudioDevice;
    CWorldManager m_oWorldManager;
    CWorld* m_pSystemWorld;
    CEntityManager m_oEntityManager;
    CInputManager m_oInputManager;
    CThreadManager m_oThreadManager;
    CArchiveManager m_oArchiveManager;
    bool m_bInitialized;
    IFileSystem* m_pFileSystem;
    IFileSystem* m_pOwnFileSystem;  // the one InitFileSystem made, which the engine deletes
    CTimer m_oTimer;
    u32 m_uiRenderCount;
    u32 m_uiUpdateCount;
    IAllocator* m_pAllocator;
    eCoordSystemType m_eCoordSystemType;
    SLogConfiguration m_oLogConfiguration;
    u32 m_uiMultiThreadStatus;
    u32 m_uiFrameNumber;
    // Swap interval to pace frames with while no render device presents them.
    u32 m_uiSwapInterval;

    static CThread* s_pMainThread;
};

// The frame loop: runs frames until the system listener ends it (or the stand-in asks
// the program to leave).
void WIIMainLoop(CEngine* engine);

// The platform start (WIIInitialize.cpp).
int WIIInitialize(SEngineParams* params, CEngine* engine);

}  // namespace NOX

// The engine object; null before it is built and after it is destroyed.
extern NOX::CEngine* g_pEngine;
