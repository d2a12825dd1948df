// One open ".mix" archive: its entry records, its name index, its read cache over the
// archive file, and the cache of at most four open archives with least-recently-used
// release. Archives are read only. See docs/formats/mix.md for the file layout.
#pragma once
#include <cstdint>

#include "GenericLib/neMultiList.h"
#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CFilesHolder.h"

class CMixerCache;
class CMixerWrapper;
class IFileWrapper;

class CMixerRTLib : public CAbsMixerLib {
public:
    static constexpr int kMaxCachedLibs = 4;
    static constexpr unsigned kEntryLists = 5;  // the four cached archives and the one being opened
    static constexpr unsigned kEntryNodes = 7000;

    static CMixerRTLib* s_apoCache[kMaxCachedLibs];
    static int s_iNumChachedLib;
    static uint32_t m_uiTime;
    static neMultiListMng<SRTFileInfo> s_oFilesInfoMng;

    // The open archive for path: the cached one (names compared ignoring case), or the
    // archive file opened, read and cached. Null when the file cannot be opened, is
    // damaged, or cannot be kept (four archives cached with open entries, or the
    // shared pools full while no archive can be released).
    static CMixerRTLib* GetLib(const char* path);

    // Reads an archive from a stream (taking it over) without caching it; null when
    // the archive is damaged or the pools have no room. GetLib's second half. The
    // archive is made with NOX_NEW: end it with Close (or let the cache do it).
    static CMixerRTLib* Open(const char* name, IFileWrapper* stream);
    // Appends an opened archive to the cache, releasing the least recently read unused
    // one when four are cached. False (the archive is not taken) when none can go.
    static bool AddToCache(CMixerRTLib* library);
    // Deletes an archive that is not cached.
    static void Close(CMixerRTLib* library);

    // The first cached archive whose directory holds entryName, or null.
    static CMixerRTLib* FindInCachedLibs(const char* entryName);

    // Closes the least recently read archive that has no open entries: 1, or 0 when
    // every cached archive has open entries or none is cached.
    static int FreeHoldestUnusedLib();
    // Closes every cached archive. Entry readers still open on them are detached and
    // read nothing more.
    static void ResetCache();

    // Reads the header and the directory into the entry records and the name index:
    // 1, or 0 when the archive is damaged or does not fit the pools.
    int ReadHeader();
    // Reads from the archive at the cache's position.
    int Read(void* destination, int length) override;

    ~CMixerRTLib() override;
    CMixerRTLib(const CMixerRTLib&) = delete;
    CMixerRTLib& operator=(const CMixerRTLib&) = delete;

    // The entry record of entryName (no drive, no leading separator), or null.
    SRTFileInfo* GetEntry(const char* entryName);
    // The entry record at a position of the directory, or null.
    SRTFileInfo* GetEntryAt(int index);

    const char* GetName() const { return m_szName; }
    int GetOpenEntries() const { return m_iOpenEntries; }
    uint32_t GetLastUse() const { return m_uiLastUse; }
    int GetEntryCount() const;
    CMixerCache* GetCache() const { return m_pCache; }
    // Marks the archive as read now (least-recently-used order).
    void Stamp() { m_uiLastUse = m_uiTime++; }

private:
    friend class CMixerWrapper;

    CMixerRTLib(const char* name, IFileWrapper* stream);
    bool IsReady() const;
    void Attach(CMixerWrapper* reader);
    void Detach(CMixerWrapper* reader);

    neMultiList<SRTFileInfo>* m_pEntries;
    CFilesHolder m_oHolder;
    char m_szName[kNameSize];
    IFileWrapper* m_pStream;
    int m_iOpenEntries;
    uint32_t m_uiLastUse;
    CMixerCache* m_pCache;
    CMixerWrapper* m_pFirstReader;  // the open entry readers, detached when the archive closes
};
