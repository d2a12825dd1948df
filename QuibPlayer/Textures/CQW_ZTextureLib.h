// One graphics library: a ".lib" record file under the graphics folder naming the
// texture archives it loads (resources), the pages in them and the rectangles cut from
// the pages (textures), which movies' bitmaps find by id. docs/formats/gfxlib.md.
//
// The library keeps one archive memory per resource; the page textures live in those
// memories. When the library goes, the memories go to the engine's release list, so
// that the pages stay valid for the rest of the frame that may still draw them.
#pragma once
#include "Platform/Types.h"

namespace NOX {
class CArchiveMemory;
template <class T>
class TManager;
class ITexture;
}  // namespace NOX
class CQW_ZTexture;

class CQW_ZTextureLib {
public:
    static constexpr unsigned int kNameSize = 32;
    typedef NOX::TManager<NOX::ITexture> TextureManager;

    // Empty: no name, no resources, no textures, no references.
    CQW_ZTextureLib();
    // Destroy.
    ~CQW_ZTextureLib();

    // Reads "<graphics path><name>" (the name with its ".lib"). True when the library
    // was read (with "NumRes" 0 an empty library that keeps its name). False when it
    // cannot be opened, lacks "NumRes", "NumTex" or "NumSpr" (or has 0 of the latter
    // two), ends inside a record, or names a page, a resource or a page size that is not
    // there (index out of range, size 0 or below): the library then stays empty and
    // nameless.
    bool LoadLibrary(const char* name);
    // The first texture with that id, its count + 1; null if none.
    CQW_ZTexture* LoadTexture(s32 id);
    // Count - 1 of that very texture; true if it is one of this library's.
    bool UnloadTexture(const CQW_ZTexture* texture);
    // Whether that very texture is one of this library's.
    bool Owns(const CQW_ZTexture* texture) const;
    // Loads "<graphics path><resource without extension>.bin" into memory: its root
    // texture manager, or null.
    static TextureManager* ImportSerialisedTextures(NOX::CArchiveMemory* memory, const char* resource);

    // Empty again: the name cleared, the archive memories handed back, the textures freed.
    void Destroy();
    // Empty, under name (cut to 31 characters): what the player's cache keeps for a file
    // that could not be read, so that the next load of that name finds it and its
    // references give it back.
    void KeepEmptyAs(const char* name);

    const char* GetName() const { return m_szName; }
    u8 GetResourceCount() const { return m_ucResources; }
    u8 GetTextureCount() const { return m_ucTextures; }
    CQW_ZTexture* GetTexture(u8 index) const;
    TextureManager* GetTextureManager(u8 resource) const {
        return resource < m_ucResources ? m_ppoManagers[resource] : nullptr;
    }
    // The player's references: 32 bits, so that no number of holds wraps round to 0 and
    // frees a library still in use.
    u32 GetReferences() const { return m_uiReferences; }
    void SetReferences(u32 count) { m_uiReferences = count; }

    CQW_ZTextureLib(const CQW_ZTextureLib&) = delete;
    CQW_ZTextureLib& operator=(const CQW_ZTextureLib&) = delete;

private:
    // Hands the archive memories back and frees the arrays of resources.
    void ReleaseResources();

    char m_szName[kNameSize];
    NOX::CArchiveMemory** m_ppoMemories;
    TextureManager** m_ppoManagers;
    u8 m_ucResources;
    CQW_ZTexture* m_poTextures;
    u8 m_ucTextures;
    u32 m_uiReferences;
};
