// The race's 3D world: a plain world extended with everything a race frame needs. It
// keeps the static track world (the track's objects with its scene settings), a second
// plain world for the cars, the memories of the archives both were loaded from, the
// lists of static objects the scene set-up sorts out, the two sun lights, the sky and
// the specular objects, the car shadows taken out of the cars' world, the cars' models
// grouped for fast drawing, the glow groups and particle systems, and the viewports with
// their cameras, per-frame records and after-effects.
//
// Made by class id 0xBABE812B through the world manager, then Initialize makes the two
// sub-worlds and the after-effects. The track, the cars and their shadows are imported
// while the race loads (CGameWorldImport.cpp); SetUpWorld then prepares what the frame
// needs and does not change during the race (CGameWorldSetUp.cpp: the static lists and
// their ranges, the sun lights and ambient colours; CGameWorldSky.cpp: the sky, the
// specular objects, the environment texture and the specular camera;
// CGameWorldFastRender.cpp: the cars' fast-render lists, and the cloned hierarchies the
// car graphics make). The object renderers and the static passes are in
// CGameWorldRenderers.cpp, CGameWorldStaticPasses.cpp and
// CGameWorldDynamicSpecular.cpp; the frame that runs them comes with the frame code.
//
// Destruction runs in a fixed order: the meshes' environment textures and display lists
// go, then the cameras, textures, lights and sub-worlds, then every list, then the
// after-effects, and only then the archive memories are handed back, since every object
// living in them was released before.
#pragma once
#include "CameraLib/IQW_CameraWorld.h"
#include "Core/CGrowableArray.h"
#include "Core/GMatrix.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Runtime/AfterFXManager.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/World/SAfxBools.h"
#include "GameLib/World/SViewportInfo.h"
#include "GameLib/World/sFastRenderDynModels.h"

class CQW_GlowManager;

namespace NOX {

class AfterFXBase;
class AfxAAQuincunx;
class AfxHeat;
class AfxMotionBlur;
class AfxNitro;
class AfxWaterMirror;
class CArchiveMemory;
class CCamera;
class CDirectionalLight;
class CGameStaticWorld;
class CEnGrabber;
class CInputManager;
class IDepthStencil;
class CModel3d;
class CRenderDevice;
class CParticleArray;
class CParticleSystem;
class CWIITexture2d;
class GArchiveMemory;
class GString;
class ITexture2d;

class CGameWorld : public CGenericWorld, public IQW_CameraWorld {
public:
    static constexpr u32 kClassId = 0xBABE812Bu;
    // The environment texture the cars reflect: its side and name.
    static constexpr unsigned int kEnvTextureSize = 128;
    static const char* const kEnvTextureName;
    // The frame-buffer band the dynamic specular pass draws into before copying it to the
    // environment texture: below the picture's first 240 lines.
    static constexpr unsigned int kEnvBandTop = 240;
    // The far distance the sky is scaled against.
    static constexpr float kSkyDistance = 10000.0f;
    // A first index while no object of its list has been met.
    static constexpr s32 kNoFirstIndex = 4000000;
    // The names of the two sun lights in the static world (before "@" and the scene name).
    static const char* const kStaticSunLightName;
    static const char* const kDynamicSunLightName;
    // The viewports the race describes each frame.
    static constexpr unsigned int kMaxViewports = 2;
    // The after-effects Initialize asks the world's manager for.
    static constexpr u32 kAfxWaterMirrorClassId = 0xBABE09ABu;
    static constexpr u32 kAfxMotionBlurClassId = 0xBABE0894u;
    static constexpr u32 kAfxHeatClassId = 0x10EFBABEu;
    static constexpr u32 kAfxAntiAliasClassId = 0xBABE1235u;
    static constexpr u32 kAfxNitroClassId = 0xBABEA569u;
    // The heat haze's grid: columns, rows and the area they cover.
    static constexpr u32 kHeatColumns = 20;
    static constexpr u32 kHeatRows = 3;
    static constexpr int kHeatWidth = 640;
    static constexpr int kHeatHeight = 480;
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
    // Enters the static world (world and serialization registries), the race world
    // (world registry), the glow group (scene objects), the five after-effects (water
    // mirror, heat haze, nitro, motion blur, anti-alias) and the screen sprite (scene
    // objects), in that order. Run at static initialisation; again whenever a registry
    // was emptied.
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }
    void Dump() const override {}
    // The plain world's initialisation, the cars' world, then the static world (created
    // by class id; its own Initialize answers nothing that counts); then the
    // after-effects the world's manager knows, whatever the result. 1; -1 when a
    // sub-world cannot be created; the plain world's own failure as it answered it. The
    // after-effects get their textures: the mirror 640 x 480, the motion blur half the
    // display, the anti-alias effect the display's size; the heat haze its grid of
    // kHeatColumns x kHeatRows over kHeatWidth x kHeatHeight.
    int Initialize() override;
    // The cars' world: a plain world (class id 0x2A22B0F8) made through the world
    // manager and initialised. 1; -1 when it cannot be created.
    virtual int InitializeDynamicWorld();

    // --- Viewports.
    // Appends a viewport: the camera (not held: it belongs to its race camera) with its
    // after-effect switches all off and a nitro effect made through the world's manager
    // and initialised with the camera's viewport (the display's, while the camera has
    // none of its own size yet).
    void AddCamera(const CCamera* camera) override;
    // Takes the camera's viewport out, its switches and its nitro effect (uninitialised)
    // with it. A camera the world does not hold changes nothing (false).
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
    // Appends an object to the shadow list with the flag byte 1 (the list takes its own
    // reference); false, nothing added, without memory.
    bool AddShadowObject(CObject3d* object);

    // --- Glows (CGameWorldGlows.cpp).
    // The glow file of path read by the glow manager into new groups of this world
    // (parent: a car's root, which they follow; outName: the suffix a second car of the
    // same model gets). 1 whatever it finds.
    int ImportGlows(const char* path, CObject3d* parent, GString& outName);
    // base when no glow group bears it, else the first of base + "_0", "_1" ... that none
    // bears, the suffix into outSuffix. Empty (the suffix untouched) when no suffix tells
    // the name apart: names are told apart by the hash of their first 126 characters.
    GString FindNextAvailableGlowName(const GString& base, GString& outSuffix) const;
    // Without a root, the first glow group with the name id; with one, the first node of
    // root's hierarchy with it, each node's children (depth first) before the node.
    CObject3d* FindGlowObject(CObject3d* root, const HasName& name) const;
    CQW_GlowManager* GetGlowManager() const { return m_poGlowManager; }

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
    // Takes the system out of the list, with the list's reference; nothing when it is
    // not listed.
    void RemoveParticleSystem(CParticleSystem* system);
    // Orders one system's particles by decreasing depth along the current camera's
    // viewing axis, the free ones last; each particle's six entries move together.
    // Nothing happens with fewer than two live particles or without a current camera.
    void SortParticles(CParticleArray& particles);

    // --- Textures by name (the id is Hash64 of the name).
    // The first CWIITexture2d of the cars' (static) world with that id, or null.
    CWIITexture2d* FindTextureByName(const GString& name) const;
    CWIITexture2d* FindTextureByNameStaticWorld(const GString& name) const;

    // --- Scene set-up (CGameWorldSetUp.cpp), once the track and the cars are imported.
    // The sky and the specular objects, the sun lights, the three static lists with their
    // ranges, the ambient colours, and the cars' fast-render lists. 1; -1, with no light
    // or list made, when the sky or a specular object is missing.
    virtual int SetUpWorld();
    // Finds the static world's "SunLight@<scene>" (else "SunLight") and "SunLightD@<scene>"
    // (else "SunLightD") directional lights, or makes each missing one from the settings
    // (logged) and switches it on.
    void SetUpLights();
    // A sun light made by SetUpLights from the settings: ambient and third colours white
    // with alpha 0, the sun colour as its light colour, its Z axis the sun direction
    // normalised ((0.1, 0.99, 0.1) for a zero direction), X = (0, 1, 0) x Z normalised
    // ((0, 0, 1) in place of (0, 1, 0) when the sun is straight up or down), Y = Z x X,
    // at the origin.
    void SetStaticSunLight();
    void SetDynamicSunLight();
    // The static ambient colour to the instanced models (class 0xFE2A143F) of the race
    // world's own list, the dynamic one to every object of the cars' world (::SetAmbientLight).
    void SetAmbientLight();

    // --- Sky, specular objects, environment texture, specular camera (CGameWorldSky.cpp).
    // The sky model named by the settings (N@N first, then N, among the static world's
    // CModel3d objects): hidden from the ordinary passes (flag value 1) and placed by
    // SetSky. 1; -1 without it.
    virtual int SetUpSky();
    // The sky turned by the settings' rotation about y, raised to their height, and
    // scaled so that its bounding sphere reaches kSkyDistance minus the far plane times
    // its largest modelled scale; a sky with a bounding radius of 0, or a far plane that
    // leaves no room (a factor not above 0), keeps its modelled scale. Its materials
    // blend one, zero.
    void SetSky();
    // The specular sphere (blend: destination alpha, one; placed with the sky) and the
    // dynamic specular object (blend one, zero; its modelled matrix kept as the base of
    // the specular pass), both hidden from the ordinary passes. 1; -1 when either is
    // missing (the sphere then still set up when it was found).
    virtual int SetUpSpecular();
    // The first call makes the 128 x 128 render target "ExtraCameraRenderTarget" and goes
    // on whatever apply says; later calls go on only when apply is set. Going on: every
    // sphere-environment material of the cars' world (both lists) gets texture, or the
    // render target when texture is null, at stage 1, and every generic-lighting material
    // of it blends by source alpha. 1.
    int SetEnvMaterialsTexture(const ITexture2d* texture, bool apply);
    // The perspective camera of the dynamic specular pass: mirrored, 120 degrees, aspect
    // 1, near 0.05, far 10, at (0, 0, -1.01) looking down +z. The current camera is not
    // used. 1.
    int CreateExtraCamera(const CCamera* current);

    // --- Fast-render lists and cloned hierarchies (CGameWorldFastRender.cpp).
    // Appends to lists: the root models of opaqueObjects (no parent; null objects and bones
    // left out), each non-animated one in front and each animated one at the end, with
    // flag byte 1 and drawn-near byte 0; then for each object of alphaObjects the position
    // of its hierarchy's root among those models, or -1 (for a root, or a root that is
    // not listed).
    void InitFastRenderDynModels(sFastRenderDynModels* lists, const CObjects3dManager* opaqueObjects,
                                 const CObjects3dManager* alphaObjects);
    // Copies source's hierarchy into the cars' world breadth first: each clone an instance
    // of its node (a new object of the node's class in the world's list, in the alpha
    // list too when the node is alpha-blended), placed under its parent's clone with the
    // node's local matrix. With cloneMeshes each clone gets meshes of its own (instances
    // of the node's) with materials copied once per source material for the whole call;
    // without, every mesh and material is shared. The root clone goes to outRoot. 1; 0
    // when no clone can be made of a node (the clones made stay in the world).
    int CloneHierarchy(const CObject3d* source, const CObject3d** outRoot, bool cloneMeshes);
    const sFastRenderDynModels& GetFastRenderDynModels() const { return m_oFastRenderDynModels; }
    sFastRenderDynModels& GetFastRenderDynModels() { return m_oFastRenderDynModels; }

    // --- Object renderers (CGameWorldRenderers.cpp). Both draw only roots that are not
    // hidden, each with its whole hierarchy (hidden children included), in list order,
    // seen by the device's world frustum.
    // Nodes whose alpha-blended flag is alpha: rootTestOnly draws a visible root's
    // hierarchy without further tests; otherwise every node is culled on its own and a
    // culled node's sub-tree is skipped.
    void RenderObject3dManager(const CRenderDeviceStateContext& context, const CObjects3dManager* objects,
                               const CCamera* camera, bool alpha, bool rootTestOnly);
    // One visibility byte per object of the list: bit value 1 culls node by node, else
    // bit values 2 or 8 draw the hierarchy untested, anything else (and an object beyond
    // the bytes) is skipped.
    void RenderObject3dManager(const CRenderDeviceStateContext& context, const CObjects3dManager* objects,
                               const CCamera* camera, bool alpha, const CGrowableArray<u8>& visibility);

    // --- The static passes (CGameWorldStaticPasses.cpp, CGameWorldDynamicSpecular.cpp).
    // The opaque, specular and vertex-alpha static objects seen by camera: a PVS track by
    // its index range (drawn when its list is not empty, both ends included), any other
    // from the list (root-only tests; the specular objects culled node by node). The
    // opaque pass alpha-tests at 128.
    void RenderSection_StaticOpaqueModel(CRenderDevice* device, float t, float dt, const CCamera* camera);
    void RenderSection_StaticSpecularModel(CRenderDevice* device, float t, float dt, const CCamera* camera);
    void RenderSection_StaticVertexAlphaModel(CRenderDevice* device, float t, float dt, const CCamera* camera);
    // The specular sphere around the eye, seen by the far camera, fog off meanwhile.
    // Nothing without a far camera or a sphere.
    void RenderSection_StaticSpecularSphere(CRenderDevice* device, const GVector3& eye);
    // The sky around the eye horizontally, at the settings' height, seen by the far
    // camera, fog off meanwhile (a matrix given is multiplied into the view). Nothing
    // drawn without a sky or a far camera.
    void RenderSection_SkyModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye,
                                const GMatrix* matrix);
    // Draws the dynamic specular object, turned with camera's view around centre, into
    // the environment texture through the frame-buffer band (kEnvBandTop), leaving the
    // device's viewport and scissor as they were. 1; 0 without the specular camera, the
    // object or an environment texture that can hold the band.
    int RenderDynamicSpecular(CRenderDevice* device, const CCamera* camera, const GVector3& centre);

    // --- The dynamic passes (CGameWorldDynamicPasses.cpp), drawn with the render
    // camera after the static scene. Virtual: the car-selection world draws its own.
    // The depth offset the car shadows are drawn with, so that they win over the ground.
    static constexpr float kShadowDepthOffset = -0.005f;
    // The car shadows: each shadow object's alpha-flagged nodes by its flag byte (1
    // culled node by node, 2 or 8 untested, anything else skipped), alpha-tested at 1,
    // without depth writes.
    virtual void RenderSection_DynOverlayModel(CRenderDevice* device);
    // The cars: a model whose flag byte has 4 or 0x10, that is hidden or beyond its last
    // level of detail is not drawn; one with 2 or 8 counts as in view without a frustum
    // test, any other when its bounding sphere is not outside the frustum. Each model's
    // drawn-near byte becomes 1 when it counts as in view at level 0 or 1. A model is
    // drawn only inside the frustum: beyond level 1 by one Render call, nearer node by
    // node without its transparent parts and glow groups.
    virtual void RenderSection_DynOpaqueModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye);
    // The cars' transparent parts nearest first (equal distances in the list's order):
    // a part with an owner follows its car's drawn-near byte, any other (one listed
    // after the set-up among them) is tested itself.
    virtual void RenderSection_DynAlphaModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye);
    // Every particle system that is not hidden, whole and untested, blended.
    void RenderSection_Particles(CRenderDevice* device, const IDepthStencil* depth);
    // The glows (CGameWorldGlows.cpp): the glow manager rebuilds every shown group's
    // quads for the current camera, then each glow group that is not hidden is drawn
    // through the glow camera (made on first use, kept with the world) over the current
    // camera's viewport, without depth writes. Nothing without a current camera.
    void RenderSection_Glows(CRenderDevice* device);
    CCamera* GetGlowCamera() const { return m_poGlowCamera; }
    // The level a model is drawn at from eye: its forced level, else the first whose
    // squared-distance limit is above the squared distance to the model, else the
    // number of levels (not drawn). 0 for a model without levels of detail.
    static u32 LevelOfDetail(const CObject3d& model, const GVector3& eye);
    static bool IsBeyondLevels(const CObject3d& model, const GVector3& eye);

    // --- The frame (CGameWorldFrame.cpp).
    // Each viewport in order: its camera becomes the current one, the viewport callback
    // runs, the far camera copies it (far plane kSkyDistance), the render camera copies
    // it, and RenderAll draws it. 1; nothing drawn without viewports.
    int Render(CRenderDevice* device, const float& t, const float& dt) override;
    // One viewport's passes in their fixed order with the render camera. A viewport the
    // race gave no record has no environment-texture pass; a missing sun light draws
    // its passes without light. 1; nothing drawn without a current camera.
    int RenderAll(CRenderDevice* device, const float& t, const float& dt, const unsigned int& viewport);
    // The after-effects whose bits (eAfxFlags) are set, in the order water mirror, nitro
    // on, nitro fading, motion blur, heat, each with its frame copy
    // (CGameWorldAfterEffects.cpp): the mirror copies and draws around the render
    // camera's update; the nitro effect draws and, while its fade is above 0, copies the
    // viewport for the next frame; the motion blur draws at kMotionBlurIntensity and
    // copies the whole display at half size; the heat haze copies its area, jitters and
    // draws. An effect the world does not have is skipped.
    virtual void RenderSection_AfterEffects_OLDGEN(CRenderDevice* device, u32 bits, float dt);
    static constexpr u8 kMotionBlurIntensity = 128;

    // --- The frame's update (CGameWorldUpdate.cpp).
    static const char* const kFarCameraName;
    static const char* const kNearCameraName;
    // The particle systems of this name (any letter case) are updated, never sorted.
    static const char* const kUnsortedParticlesName;
    static constexpr float kNearCameraNear = 0.1f;
    static constexpr float kNearCameraFar = 200.0f;
    // Unless the world is frozen: while a current camera exists and the running race is
    // not paused, every particle system advances and (but the sparks) is depth-sorted;
    // the first update with a current camera applies the scene's camera settings to it
    // and makes the far camera (far plane kSkyDistance), the near camera (0.1 to 200) and
    // the extra camera; later ones keep the far camera on the current camera's place and
    // field of view. 1.
    int Update(const float& t, const float& dt) override;
    // The scene's near and far planes and field of view (degrees, vertical extent) to
    // the current camera, keeping its aspect and mirroring. Nothing without one.
    void SetCameraParams();
    // A frozen world moves nothing but its free camera.
    void SetFrozen(bool frozen) { m_bFrozen = frozen; }
    bool IsFrozen() const { return m_bFrozen; }
    CCamera* GetNearCamera() const { return m_poNearCamera; }

    // --- The free camera (CGameWorldGrabber.cpp).
    // Makes the grabber over the engine's input manager (none without an engine or
    // memory), aimed as the current camera.
    void InitEnGrabber();
    // Updates the grabber against the current camera when both exist, and notes whether
    // it is on.
    void UpdateEnGrabber(float dt);
    const CEnGrabber* GetEnGrabber() const { return m_poEnGrabber; }
    bool IsEnGrabberActive() const { return m_bEnGrabberActive; }

    // --- What the set-up made.
    CModel3d* GetSkyModel() const { return m_poSkyModel; }
    const GMatrix& GetSkyMatrix() const { return m_mSkyMatrix; }
    CObject3d* GetStaticSpecularSphere() const { return m_poStaticSpecularSphere; }
    CObject3d* GetDynSpecularObject() const { return m_poDynSpecularObject; }
    const GMatrix& GetDynSpecularMatrix() const { return m_mDynSpecularMatrix; }
    const ITexture2d* GetEnvTexture() const { return m_poEnvTexture; }
    CCamera* GetDynSpecularCamera() const { return m_poDynSpecularCamera; }
    CCamera* GetFarCamera() const { return m_poFarCamera; }
    CDirectionalLight* GetStaticSunLight() const { return m_poStaticSunLight; }
    CDirectionalLight* GetDynamicSunLight() const { return m_poDynamicSunLight; }
    // The index ranges of the three static lists in the static world's list.
    s32 GetSpecularFirst() const { return m_iSpecularFirst; }
    s32 GetSpecularLast() const { return m_iSpecularLast; }
    s32 GetOpaqueFirst() const { return m_iOpaqueFirst; }
    s32 GetOpaqueLast() const { return m_iOpaqueLast; }
    s32 GetVertexAlphaFirst() const { return m_iVertexAlphaFirst; }
    s32 GetVertexAlphaLast() const { return m_iVertexAlphaLast; }
    CRenderDeviceStateContext& GetStateContext() { return m_oStateContext; }

    // --- After-effects: made and kept by the world's manager; null for an effect the
    // after-effect registry does not hold.
    AfterFXManager& GetAfterFXManager() { return m_oAfterFXManager; }
    AfxWaterMirror* GetAfxWaterMirror() const { return m_poAfxWaterMirror; }
    AfxMotionBlur* GetAfxMotionBlur() const { return m_poAfxMotionBlur; }
    AfxHeat* GetAfxHeat() const { return m_poAfxHeat; }
    AfxAAQuincunx* GetAfxAAQuincunx() const { return m_poAfxAAQuincunx; }
    // One nitro effect per viewport, made by AddCamera (one reference each, given back
    // at destruction); an entry is null when the nitro class is not registered.
    const CGrowableArray<AfxNitro*>& GetAfxNitro() const { return m_aAfxNitro; }
    AfxNitro* GetCurrentAfxNitro() const { return m_poCurrentAfxNitro; }

protected:
    SViewportInfo m_aViewportInfo[kMaxViewports];
    u32 m_uiNumViewportInfo;
    CRenderDeviceStateContext m_oStateContext;  // handed to the object renderers
    AfxWaterMirror* m_poAfxWaterMirror;  // one reference each
    AfxHeat* m_poAfxHeat;
    AfxMotionBlur* m_poAfxMotionBlur;
    AfxNitro* m_poCurrentAfxNitro;  // not held: the viewport being drawn
    AfterFXManager m_oAfterFXManager;
    AfxAAQuincunx* m_poAfxAAQuincunx;
    bool m_bAASecondPass;
    SAfxBools* m_poCurrentAfxBools;  // not held: the viewport being drawn
    // One entry of each per viewport, in drawing order.
    CGrowableArray<SAfxBools*> m_aAfxBools;  // owned
    CGrowableArray<const CCamera*> m_aCameras;
    CGrowableArray<AfxNitro*> m_aAfxNitro;  // one reference each
    ViewportCallback m_pfnViewportCallback;
    CWorld* m_poDynamicWorld;            // one reference
    CGameStaticWorld* m_poStaticWorld;   // one reference
    CWorld* m_poTrackArchiveWorld;       // lives in the track memory
    GArchiveMemory* m_poTrackArchiveMemory;  // owned, handed back at destruction
    CQW_GlowManager* m_poGlowManager;        // owned, made by Initialize
    ArchiveArray m_aCarArchives;             // owned, handed back at destruction
    CObjects3dManager m_oSpecularStaticObjects;
    CObjects3dManager m_oOpaqueStaticObjects;
    CObjects3dManager m_oShadowObjects;
    CObjects3dManager m_oGlowObjects;
    CGrowableArray<u8> m_aShadowFlags;
    CObjects3dManager m_oVertexAlphaStaticObjects;
    CObjects3dManager m_oParticleSystems;
    CGrowableArray<float> m_aParticleSortKeys;  // scratch of SortParticles
    sFastRenderDynModels m_oFastRenderDynModels;
    GMatrix m_mSkyMatrix;
    CCamera* m_poNearCamera;         // one reference each
    CCamera* m_poFarCamera;
    CCamera* m_poDynSpecularCamera;
    CCamera* m_poGlowCamera;         // made by the first glow pass
    ITexture2d* m_poEnvTexture;      // one reference
    CModel3d* m_poSkyModel;          // the static world's
    CObject3d* m_poStaticSpecularSphere;  // the static world's
    CObject3d* m_poDynSpecularObject;     // the static world's
    GMatrix m_mDynSpecularMatrix;
    bool m_bStaticWorldIsPVS;
    bool m_bFrozen;
    CEnGrabber* m_poEnGrabber;  // owned
    bool m_bEnGrabberActive;
    float m_fRenderDeltaTime;  // the frame's step while it draws
    s32 m_iSpecularFirst, m_iSpecularLast;
    s32 m_iOpaqueFirst, m_iOpaqueLast;
    s32 m_iVertexAlphaFirst, m_iVertexAlphaLast;
    CDirectionalLight* m_poDynamicSunLight;  // one reference each
    CDirectionalLight* m_poStaticSunLight;

private:
    // The first object of the static world's list of exactly that class named first, else
    // the first named second; null.
    CObject3d* FindInStaticWorld(u32 classId, const GString& first, const GString& second) const;
    // The static world's model named name + "@" + name, else name (CModel3d only), or null.
    CModel3d* FindSpecialModel(const GString& name) const;
    // The static world's directional light called base + "@" + scene name, else base, or null.
    CDirectionalLight* FindSunLight(const char* base) const;
    // slot holds the static world's light (a reference of its own), or a new one set from
    // the settings by configure and switched on.
    void SetUpSunLight(const char* base, CDirectionalLight*& slot, void (CGameWorld::*configure)());
    // Draws first..last of the track archive's list (PVS) when the list has objects,
    // else the list itself.
    void RenderStaticObjects(CRenderDevice* device, float t, float dt, const CCamera* camera,
                             const CObjects3dManager& list, s32 first, s32 last, bool rootTestOnly);
    // Appends a shadow object with its flag byte, keeping both lists the same length.
    void AppendShadow(CObject3d* object);
    CWIITexture2d* FindTexture(const CWorld* world, const GString& name) const;
    // The after-effects of Initialize, made through the world's manager with their
    // textures; each null when its class is not registered.
    void CreateAfterEffects();
    // Each effect uninitialised and released, the viewports' nitro effects and switches
    // between the water mirror and the motion blur.
    void ReleaseAfterEffects();
    // A nitro effect for camera's viewport, or null; and one uninitialised and released.
    AfxNitro* MakeNitro(const CCamera* camera);
    static void ReleaseNitro(AfxNitro*& nitro);
    // The five effects (world registry order: mirror, heat, nitro, blur, anti-alias) and
    // the sprite.
    static void RegisterAfterEffects();
};

}  // namespace NOX
