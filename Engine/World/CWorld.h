// The container of one scene. A world owns the resource managers that hold everything
// the scene is made of (textures, materials, meshes, opaque scene nodes, alpha-blended
// scene nodes, animations, animators), a current camera chosen by its user, a private
// camera of its own, a post-render callback and a name.
//
// Each frame the engine updates every listed world whose flag word has bit value 1 and
// renders every one with bit value 2. The base class renders the opaque nodes, then the
// alpha nodes far to near, inside one scene of the render device seen from a copy of the
// current camera; it updates the particle systems among its opaque nodes; it takes the
// resources of a world loaded from an archive (TransferResources); and it culls and
// draws index ranges of its opaque nodes for callers that draw in several passes.
//
// Worlds are made by class id (CWorldManager::Create), then Initialize gives them their
// private camera; a world read from an archive makes its private camera while it is read.
// Every manager holds one reference per listed element, and a world one per camera.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/Object.h"
#include "Core/TManager.h"
#include "Engine/Animation/CAnimationManager.h"
#include "Engine/Animation/CAnimatorManager.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/ITexture.h"
#include "Platform/Types.h"

namespace NOX {

class CCamera;
class CRenderDevice;
class CRenderDeviceStateContext;
class CSkeletonManager;
class GArchive;
class GString;

enum eWorldResult : int {
    WORLD_RESULT_ERROR = 0,
    WORLD_RESULT_OK = 1,
};

// The lists of textures and materials a world keeps, one reference per element; in an
// archive image each is a manager record inside the world.
typedef TManager<ITexture> CWorldTextureList;
typedef TManager<CMaterial> CWorldMaterialList;

class CWorld : public Object {
public:
    enum EFlags : u32 {
        FLAG_UPDATE = 0x01,
        FLAG_RENDER = 0x02,
        FLAGS_ALL = 0xFF,
    };
    typedef eWorldResult (*PostRenderCallback)(CRenderDevice* device, const float& time, const float& step, void* user);
    // The name the private camera is given by Initialize.
    static const char* const kPrivateCameraName;

    // Reference count 1, every manager empty, flag word 0xFF, no cameras, no callback,
    // a name with hash 0 and no text.
    CWorld();
    // Releases the current camera, then the private one; then every texture, material,
    // mesh, opaque node, alpha node and animator (in that order of managers); the
    // animations go with their manager.
    ~CWorld() override;

    // Calls Dump of every opaque node, in list order.
    void Dump() const override;
    // The world record: the seven manager records, the flag word as stored, four run-time
    // slots (callback, user data, both cameras) cleared, the name. Loading makes a fresh
    // private camera (not named).
    unsigned int Serialize(GArchive& archive) override;

    // Makes the private camera (through the scene-node registry, a plain camera when no
    // class is registered there) and names it; a private camera made before is given
    // back. 1; 0 without memory.
    virtual int Initialize();
    // Takes the resources of another world, each source into the world's manager of the
    // same kind: a null source is skipped, an empty manager takes the source's list
    // whole and in order, a non-empty one appends the source's elements it lacks (null
    // ones skipped), in source order. The skeleton list is not used. 1.
    virtual int TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha,
                                  const CMeshManager* meshes, const CWorldMaterialList* materials,
                                  const CWorldTextureList* textures, const CAnimationManager* animations,
                                  const CAnimatorManager* animators, const CSkeletonManager* skeletons);
    // Updates the particle systems listed among the opaque nodes. 1.
    virtual int Update(const float& time, const float& step);
    // The frame's drawing of the world (see CWorld.cpp). 1; 0, with nothing drawn and no
    // callback, without a device, a current camera or a private camera.
    virtual int Render(CRenderDevice* device, const float& time, const float& step);
    // Draws the opaque nodes first to last (both included) that the device's current
    // world frustum sees: flags bit value 2 each listed node on its own, neither bit the
    // whole sub-tree of each listed root. Alpha nodes are skipped. The flags go on to each
    // node's Render. Flags bit value 1 draws nothing. 1; 0 with nothing drawn for a range
    // that does not lie inside the list or without a device.
    virtual int RenderRange(const CRenderDeviceStateContext& states, const float& time, const float& step,
                            const CCamera* camera, unsigned int first, unsigned int last, unsigned int flags);
    // Appends to visible the nodes of the same range that the camera sees (the array is
    // not cleared): bit value 2 each listed node, neither bit the visible part of each
    // listed root's sub-tree (a node outside is skipped with its sub-tree). Bit value 1
    // appends nothing. 1; 0 with nothing appended for a range outside the list or
    // without a camera.
    virtual int ComputeVisibilityRange(CCamera* camera, unsigned int first, unsigned int last, unsigned int flags,
                                       CGrowableArray<const CObject3d*>& visible);
    // Stores the callback and its user value, replacing any earlier pair; a null
    // callback switches the call off. 1.
    virtual int RegisterPostRenderCallback(PostRenderCallback callback, void* user);
    // The destination is initialised when it has no private camera; nothing is copied
    // at this level.
    virtual void Copy(CWorld& destination) const;
    // The destination shares everything of this world: current camera, every manager's
    // elements (one more reference each), callback and name.
    virtual void Instance(CWorld& destination) const;

    // Takes a reference on the new camera (null allowed), then gives back the old one.
    void SetCurrentCamera(CCamera* camera);
    CCamera* GetCurrentCamera() const { return m_pCurrentCamera; }
    CCamera* GetPrivateCamera() const { return m_pPrivateCamera; }

    CWorldTextureList* GetTextureManager() { return &m_TextureManager; }
    CWorldMaterialList* GetMaterialManager() { return &m_MaterialManager; }
    CMeshManager* GetMeshManager() { return &m_MeshManager; }
    CObjects3dManager* GetObjects3dManager() { return &m_Objects3dManager; }
    CObjects3dManager* GetAlphaObjects3dManager() { return &m_AlphaObjects3dManager; }
    CAnimationManager* GetAnimationManager() { return &m_AnimationManager; }
    CAnimatorManager* GetAnimatorManager() { return &m_AnimatorManager; }
    const CWorldTextureList* GetTextureManager() const { return &m_TextureManager; }
    const CWorldMaterialList* GetMaterialManager() const { return &m_MaterialManager; }
    const CMeshManager* GetMeshManager() const { return &m_MeshManager; }
    const CObjects3dManager* GetObjects3dManager() const { return &m_Objects3dManager; }
    const CObjects3dManager* GetAlphaObjects3dManager() const { return &m_AlphaObjects3dManager; }
    const CAnimationManager* GetAnimationManager() const { return &m_AnimationManager; }
    const CAnimatorManager* GetAnimatorManager() const { return &m_AnimatorManager; }

    // Bit value 1: the engine updates the world every frame; bit value 2: it renders it.
    u32 GetFlags() const { return m_uiFlags; }
    void SetFlags(u32 flags) { m_uiFlags = flags; }
    bool IsUpdateEnabled() const { return (m_uiFlags & FLAG_UPDATE) != 0; }
    bool IsRenderEnabled() const { return (m_uiFlags & FLAG_RENDER) != 0; }

    PostRenderCallback GetPostRenderCallback() const { return m_pfnPostRender; }
    void* GetPostRenderUserValue() const { return m_pPostRenderUser; }

    const CObjectId& GetName() const { return m_Name; }
    void SetName(const GString& name) { m_Name.SetName(name); }

    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

protected:
    // A world kind that walks fields of its own after the world's ends its walk with
    // this: when the archive turned out corrupt after the world made its camera, the
    // world is never destroyed (a corrupt archive records no root), so the camera goes now.
    void DropPrivateCameraIfCorrupt(const GArchive& archive);

private:
    // The range first..last lies inside the opaque list.
    bool IsRangeInList(unsigned int first, unsigned int last) const;

    CWorldTextureList m_TextureManager;
    CWorldMaterialList m_MaterialManager;
    CMeshManager m_MeshManager;
    CObjects3dManager m_Objects3dManager;
    CObjects3dManager m_AlphaObjects3dManager;
    CAnimationManager m_AnimationManager;
    CAnimatorManager m_AnimatorManager;
    u32 m_uiFlags;
    PostRenderCallback m_pfnPostRender;
    void* m_pPostRenderUser;
    CCamera* m_pCurrentCamera;  // one reference
    CCamera* m_pPrivateCamera;  // one reference
    CObjectId m_Name;
};

}  // namespace NOX
