// The player's cache of graphics libraries, shared by every movie and screen: up to 25
// loaded libraries with reference counts, the common library (loaded once at start, it
// answers for every library that is not a file of its own) and the list of the
// libraries that are files of their own ("GfxPak\Common.xml").
#pragma once
#include <cstddef>

#include "Platform/Types.h"

class CQW_ZTextureLib;
class CQW_ZTextureMng;

class CQW_ZPlayerTxtMng {
public:
    static constexpr u8 kMaxLibraries = 25;
    static constexpr u8 kNoSlot = 0xFF;
    // Listed names keep at most this many characters.
    static constexpr unsigned int kMaxListedName = 255;

    // Every slot free, no common library, no file list.
    CQW_ZPlayerTxtMng();
    // Destroys every library, frees the file list.
    ~CQW_ZPlayerTxtMng();

    // Reads the names of the libraries that are files of their own: the "name" of every
    // child element of the document's root. A document that cannot be read changes
    // nothing.
    void LoadFileList(const char* xmlName);
    // Loads the common library the first time (into the first free slot, one reference);
    // the common slot, kNoSlot when none could be had.
    u8 LoadCommonLibrary(const char* name);
    // The slot of the library with one more reference, loading it into the first free
    // slot when no slot before it holds it. Without force and with a file list, a name
    // (cut at its ".lib") that is not listed is served by the common library. kNoSlot
    // when nothing could be given: a name without ".lib" while the list decides, a name
    // of 32 characters or more (refused with a message), no free slot, no memory.
    u8 LoadLibrary(const char* name, bool force);
    // One reference fewer; the library is destroyed at 0. A free or invalid slot changes
    // nothing.
    void UnloadLibrary(u8 slot);
    // Destroys every loaded library whatever its references; the movies' entries that
    // named them are freed.
    void UnloadLibraries();
    // The movies' texture managers that hold libraries of this cache: a destroyed library
    // leaves none of their entries naming it.
    void AddHolder(CQW_ZTextureMng* holder);
    void RemoveHolder(CQW_ZTextureMng* holder);
    // The slot's library; null for a free or invalid slot.
    CQW_ZTextureLib* GetLibrary(u8 slot) const { return slot < kMaxLibraries ? m_apoLibraries[slot] : nullptr; }

    u8 GetCommonSlot() const { return m_ucCommon; }
    u8 GetLoadedCount() const { return m_ucLoaded; }
    s32 GetFileCount() const { return m_iFileCount; }
    const char* GetFileName(s32 index) const {
        return index >= 0 && index < m_iFileCount ? m_ppszFiles[index] : nullptr;
    }

    CQW_ZPlayerTxtMng(const CQW_ZPlayerTxtMng&) = delete;
    CQW_ZPlayerTxtMng& operator=(const CQW_ZPlayerTxtMng&) = delete;

private:
    // A new library loaded from name into the free slot, with one reference; false when
    // there is no memory for it.
    bool Fill(u8 slot, const char* name);
    void Destroy(u8 slot);
    void FreeFileList();
    bool IsListed(const char* name, size_t length) const;

    CQW_ZTextureLib* m_apoLibraries[kMaxLibraries];
    u8 m_ucCommon;
    u8 m_ucLoaded;
    char** m_ppszFiles;
    s32 m_iFileCount;
    CQW_ZTextureMng* m_poHolders;  // first of the list linked through the holders
};
