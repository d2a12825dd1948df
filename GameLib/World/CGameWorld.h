// The race's 3D world: a plain world extended with everything a race frame needs. It
// keeps the static track world (the track's objects with its scene settings), a second
// plain world for the cars, the memories of the archives both were loaded from, the
// lists of static objects the scene set-up sorts out, the car shadows taken out of the
// cars' world, the glow groups and particle systems, and the viewports with their
// cameras, per-frame records and after-effects. It also keeps the one environment
// texture that every sphere-environment material of its meshes reflects (or a fallback
// of its own).
//
// Made by class id 0xBABE812B through the world manager, then Initialize makes the two
// sub-worlds and the after-effects. The track, the cars and their shadows are imported
// while the race loads (CGameWorldImport.cpp); the scene set-up, the frame and the
// passes come with the game-world rendering, which grows this class.
//
// Destruction runs in a fixed order: the meshes' environment textures and display lists
// go, then the cameras, textures, lights and sub-worlds, then every list, then the
// after-effects, and only then the archive memories are handed back, since every object
// living in them was released before.
#pragma once
#include "CameraLib/IQW_CameraWorld.h"
#include "Core/CGrowableArray.h"
#include "Engine/Runtime/AfterFXManager.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/World/SAfxBools.h"
#include "GameLib/World/SViewportInfo.h"

namespace NOX {

class AfterFXBase;
class CArchiveMemory;
class CCamera;
class CGameStaticWorld;
class CParticleArray;
class CParticleSystem;
class CWIITexture2d;
class GArchiveMemory;
class GString;
class ITexture2d;

class CGameWorld : public CGenericWorld, public IQW_CameraWorld {
public:
    static constexpr u32 kClassId = 0xBABE812Bu;
    // The side of the fallback environment texture.
    static constexpr unsigned int kFallbackEnvTextureSize = 128;
    // The viewports the race describes each frame.
    static constexpr unsigned int kMaxViewports = 2;
    // The after-effects Initialize asks the world's manager for.
    static constexpr u32 kAfxWaterMirrorClassId = 0xBABE09ABu;
    static constexpr u32 kAfxMotionBlurClassId = 0xBABE0894u;
    static constexpr u32 kAfxHeatClassId = 0x10EFBABEu;
    static constexpr u32 kAfxAntiAliasClassId = 0xBABE1235u;
    // A particle's sort key while it is free: below every depth (the float whose bits
    // are 0xFEFFFFFF).
    static const float kFreeParticleKey;

    // Called with the world before each viewport is drawn.
    typedef void (*ViewportCallback)(CWorld* world);
    typedef CGrowableArray<GArchiveMemory*> ArchiveArray;

    // No sub-worlds, lists, viewports or after-effects; viewport records zeroed.
    CGameWorld();
    // The fixed order above; every step takes a missing world, list or effect in its
    // stride (a world whose Initialize or track import failed).
    ~CGameWorld() override;

    // The create function of the world registry: a new world, or null without memory.
    static CWorld* Create();
    // Enters the static world (world and serialization registries), then the race world
    // (world registry). Run at static initialisation; again whenever a registry was
    // emptied.
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }
    void Dump() const override {}
    // The plain world's initialisation, the cars' world, then the static world (created
    // by class id; its own Initialize answers nothing that counts); then the
    // after-effects the world's manager knows, whatever the result. 1; -1 when a
    // sub-world cannot be created; the plain world's own failure as it answered it.
    int Initialize() override;
    // The cars' world: a plain world (class id 0x2A22B0F8) made through the world
    // manager and initialised. 1; -1 when it cannot be created.
    virtual int InitializeDynamicWorld();

    // --- Viewports.
    // Appends a viewport: the camera (not held: it belongs to its race camera) with its
    // after-effect switches all off.
    void AddCamera(const CCamera* camera) override;
    // Takes the camera's viewport out, its switches with it. A camera the world does
    // not hold changes nothing (false).
    bool RemoveCamera(const CCamera* camera) override;
    unsigned int GetNumCameras() const { return static_cast<unsigned int>(m_aCameras.size()); }
    const CCamera* GetCamera(unsigned int viewport) const;
    // The viewport's switches, or null for a viewport the world does not have.
    const SAfxBools* GetAfxBools(unsigned int viewport) const;
    // Sets (on) and clears (off) after-effect switches of one viewport (eAfxFlags):
    // nitro on or off (off wins when both come in the on mask), heat, motion blur. A
    // split screen keeps heat and motion blur off, and the race world never
    // anti-aliases. A viewport the world does not have is left alone.
    void SetupAfx(u32 on, u32 off, u32 viewport) override;
    // The race's records of the viewports of this frame (kMaxViewports), how many it
    // filled, and its callback.
    SViewportInfo* GetViewportInfos() { return m_aViewportInfo; }
    u32 GetNumViewportInfo() const { return m_uiNumViewportInfo; }
    void SetNumViewportInfo(u32 count) { m_uiNumViewportInfo = count; }
    ViewportCallback GetViewportCallback() const { return m_pfnViewportCallback; }
    void SetViewportCallback(ViewportCallback callback) { m_pfnViewportCallback = callback; }

    // --- Sub-worlds and the memories under them.
    CWorld* GetDynamicWorld() const { return m_poDynamicWorld; }
    CGameStaticWorld* GetStaticWorld() const { return m_poStaticWorld; }
    // The world the track archive held (it lives in the track memory), and whether it
    // is a PVS world (class id 0xDB763BE6).
    CWorld* GetTrackArchiveWorld() const { return m_poTrackArchiveWorld; }
    bool IsStaticWorldPVS() const { return m_bStaticWorldIsPVS; }
    const GArchiveMemory* GetTrackArchiveMemory() const { return m_poTrackArchiveMemory; }
    const ArchiveArray& GetCarArchives() const { return m_aCarArchives; }

    // The track's layout variants, kept in the static world's settings: the one raced
    // and how many the archive holds (0 and 7 without a static world).
    u8 GetTrackVariant() const;
    u8 GetNumTrackVariants() const;

    // --- Imports (CGameWorldImport.cpp).
    // Reads the track named by path: its settings from base + ".xge" into the static
    // world, then (loadArchive) its world archive base + ".bin" into the static world.
    // The path's stem selects the layout variant with "#" and a digit 1 to 9 after its
    // first character ("T#2.x": base "T", variant 2; any other stem is the base whole,
    // variant 0), and a stem holding "Rain" reads the base with "_Rain" appended. 1; -1
    // when the settings cannot be read (nothing loaded), or the archive cannot (the
    // settings read, the static world left empty).
    int ImportTrack(const char* path, bool loadArchive);
    // Loads the archive of path with the extension ".bin" into memory; target takes over
    // the loaded world's resources, and outObjects (when given) becomes its opaque list.
    // False when nothing loaded; the memory stays the caller's either way.
    bool ImportSerialisedData(CWorld* target, CArchiveMemory* memory, const char* path, CObjects3dManager* outObjects);
    // A car's archive (serialised) into the cars' world, its memory kept until the world
    // goes. 1; -1 when it cannot be loaded: the cars' world as it was, the memory freed.
    int ImportCar(const char* path, CObjects3dManager* outObjects, bool serialised);
    // Interchange-format scenes have no importer in this game: 0, nothing done.
    int ImportColladaData(CWorld* target, const char* path, const char* objectName, CObjects3dManager* outObjects);
    // Moves every object called name out of the cars' world's opaque, then alpha, list
    // into the shadow list (once each, with the flag byte 1), hiding it there (flag
    // value 1). 1.
    int ImportShadow(const GString& name);
    // Takes every object called name out of both lists of the cars' world; the shadow
    // list is not touched. 1.
    int ClearShadows(const GString& name);

    // --- Lists.
    CObjects3dManager& GetSpecularStaticObjects() { return m_oSpecularStaticObjects; }
    CObjects3dManager& GetOpaqueStaticObjects() { return m_oOpaqueStaticObjects; }
    CObjects3dManager& GetVertexAlphaStaticObjects() { return m_oVertexAlphaStaticObjects; }
    const CObjects3dManager& GetShadowObjects() const { return m_oShadowObjects; }
    // One byte per shadow object, in step with the shadow list.
    const CGrowableArray<u8>& GetShadowFlags() const { return m_aShadowFlags; }
    CObjects3dManager& GetGlowObjects() { return m_oGlowObjects; }
    const CObjects3dManager& GetParticleSystems() const { return m_oParticleSystems; }
    // Takes a reference on the system and lists it.
    void AddParticleSystem(CParticleSystem* system);
    // Orders one system's particles by decreasing depth along the current camera's
    // viewing axis, the free ones last; each particle's six entries move together.
    // Nothing happens with fewer than two live particles or without a current camera.
    void SortParticles(CParticleArray& particles);

    // --- Textures by name (the id is Hash64 of the name).
    // The first CWIITexture2d of the cars' (static) world with that id, or null.
    CWIITexture2d* FindTextureByName(const GString& name) const;
    CWIITexture2d* FindTextureByNameStaticWorld(const GString& name) const;

    // On the first call, which makes the world's fallback texture (128 x 128, black and
    // transparent: it reflects nothing), and on every call whose flag is true: every
    // sphere-environment material of the world's meshes gets texture, or the fallback
    // when texture is null, as its environment texture (SetTexture(texture, 1)). Other
    // calls change nothing.
    void SetEnvMaterialsTexture(const ITexture2d* texture, bool reassign);
    const ITexture2d* GetFallbackEnvTexture() const { return m_pFallbackEnvTexture; }

    // --- After-effects: made and kept by the world's manager; null for an effect the
    // after-effect registry does not hold.
    AfterFXManager& GetAfterFXManager() { return m_oAfterFXManager; }
    AfterFXBase* GetAfxWaterMirror() const { return m_poAfxWaterMirror; }
    AfterFXBase* GetAfxMotionBlur() const { return m_poAfxMotionBlur; }
    AfterFXBase* GetAfxHeat() const { return m_poAfxHeat; }
    AfterFXBase* GetAfxAAQuincunx() const { return m_poAfxAAQuincunx; }
    // One nitro effect per viewport, appended by the race cameras' set-up (one
    // reference each, given back at destruction).
    CGrowableArray<AfterFXBase*>& GetAfxNitro() { return m_aAfxNitro; }

protected:
    SViewportInfo m_aViewportInfo[kMaxViewports];
    u32 m_uiNumViewportInfo;
    AfterFXBase* m_poAfxWaterMirror;  // one reference each
    AfterFXBase* m_poAfxHeat;
    AfterFXBase* m_poAfxMotionBlur;
    AfterFXBase* m_poCurrentAfxNitro;  // not held: the viewport being drawn
    AfterFXManager m_oAfterFXManager;
    AfterFXBase* m_poAfxAAQuincunx;
    bool m_bAASecondPass;
    SAfxBools* m_poCurrentAfxBools;  // not held: the viewport being drawn
    // One entry of each per viewport, in drawing order.
    CGrowableArray<SAfxBools*> m_aAfxBools;  // owned
    CGrowableArray<const CCamera*> m_aCameras;
    CGrowableArray<AfterFXBase*> m_aAfxNitro;  // one reference each
    ViewportCallback m_pfnViewportCallback;
    CWorld* m_poDynamicWorld;            // one reference
    CGameStaticWorld* m_poStaticWorld;   // one reference
    CWorld* m_poTrackArchiveWorld;       // lives in the track memory
    GArchiveMemory* m_poTrackArchiveMemory;  // owned, handed back at destruction
    ArchiveArray m_aCarArchives;             // owned, handed back at destruction
    CObjects3dManager m_oSpecularStaticObjects;
    CObjects3dManager m_oOpaqueStaticObjects;
    CObjects3dManager m_oShadowObjects;
    CObjects3dManager m_oGlowObjects;
    CGrowableArray<u8> m_aShadowFlags;
    CObjects3dManager m_oVertexAlphaStaticObjects;
    CObjects3dManager m_oParticleSystems;
    CGrowableArray<float> m_aParticleSortKeys;  // scratch of SortParticles
    bool m_bStaticWorldIsPVS;
    ITexture2d* m_pFallbackEnvTexture;  // one reference
    bool m_bEnvTextureAssigned;

private:
    // Appends a shadow object with its flag byte, keeping both lists the same length.
    void AppendShadow(CObject3d* object);
    CWIITexture2d* FindTexture(const CWorld* world, const GString& name) const;
};

}  // namespace NOX
