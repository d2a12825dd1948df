// The world base class: what the engine object drives every frame. Bit 0 of the flags
// word asks the engine to update the world, bit 1 to render it; a new world has every
// flag set. The world's resource managers, camera and traversal come with the scene and
// world libraries; this base gives the per-frame operations and the post-render
// callback slot.
#pragma once
#include "Core/Object.h"
#include "Core/TManager.h"
#include "Engine/CMaterial.h"
#include "Engine/CMeshManager.h"
#include "Platform/Types.h"

namespace NOX {

class CRenderDevice;

enum eWorldResult : int {
    WORLD_RESULT_ERROR = 0,
    WORLD_RESULT_OK = 1,
};

class CWorld : public Object {
public:
    enum EFlags : u32 {
        FLAG_UPDATE = 0x01,
        FLAG_RENDER = 0x02,
        FLAGS_ALL = 0xFF,
    };
    typedef eWorldResult (*PostRenderCallback)(CRenderDevice* device, float t, float dt, void* user);

    CWorld();
    ~CWorld() override;

    // Prepares the world; 1 on success.
    virtual int Initialize();
    virtual int Update(const float& t, const float& dt);
    virtual int Render(CRenderDevice* device, const float& t, const float& dt);
    // Stores the function and its user value, replacing any earlier pair. Returns 1.
    virtual int RegisterPostRenderCallback(PostRenderCallback callback, void* user);

    u32 GetFlags() const { return m_uiFlags; }
    void SetFlags(u32 flags) { m_uiFlags = flags; }
    bool IsUpdateEnabled() const { return (m_uiFlags & FLAG_UPDATE) != 0; }
    bool IsRenderEnabled() const { return (m_uiFlags & FLAG_RENDER) != 0; }

    PostRenderCallback GetPostRenderCallback() const { return m_pfnPostRender; }
    void* GetPostRenderUserValue() const { return m_pPostRenderUser; }

    // The world's own meshes and materials, one reference per listed element: copies
    // made for the world are listed here.
    CMeshManager* GetMeshManager() { return &m_Meshes; }
    TManager<CMaterial>* GetMaterialManager() { return &m_Materials; }

private:
    u32 m_uiFlags;
    PostRenderCallback m_pfnPostRender;
    void* m_pPostRenderUser;
    TManager<CMaterial> m_Materials;
    CMeshManager m_Meshes;
};

}  // namespace NOX
