// Bookkeeping of what lies in video memory: records of textures and vertex buffers by
// address. Nothing of the console's engine adds records, so both maps stay empty; a
// texture that is uninitialised drops its record if it has one.
#pragma once
#include <functional>
#include <map>

#include "Core/GMem.h"
#include "Core/GSTLAllocator.h"
#include "Core/TSingleton.h"
#include "Platform/Types.h"

namespace NOX {

class CWIIVideoMemoryManager : public TSingleton<CWIIVideoMemoryManager> {
public:
    struct SVideoMemTex2d {
        u32 size;
    };
    struct SVideoMemVB {
        u32 size;
    };
    typedef std::map<uintptr_t, SVideoMemTex2d, std::less<uintptr_t>,
                     GSTLAllocator<std::pair<const uintptr_t, SVideoMemTex2d>>>
        TextureMap;
    typedef std::map<uintptr_t, SVideoMemVB, std::less<uintptr_t>, GSTLAllocator<std::pair<const uintptr_t, SVideoMemVB>>>
        VertexBufferMap;

    CWIIVideoMemoryManager();
    ~CWIIVideoMemoryManager() override;

    // The manager when one was made (and not released); never makes one.
    static CWIIVideoMemoryManager* PeekInstance();

    void ForgetTexture(const void* texture);
    const TextureMap& GetTextures() const { return m_Textures; }
    const VertexBufferMap& GetVertexBuffers() const { return m_VertexBuffers; }

    CWIIVideoMemoryManager(const CWIIVideoMemoryManager&) = delete;
    CWIIVideoMemoryManager& operator=(const CWIIVideoMemoryManager&) = delete;

private:
    GMem m_Holder;
    TextureMap m_Textures;
    VertexBufferMap m_VertexBuffers;
};

}  // namespace NOX
