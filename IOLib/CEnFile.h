// The game file object. Every data file of the game is read through it: a name is looked
// up in the RAM drive, then in the ".mix" archives and among the plain files of the
// engine's file system, in the order the access priority gives, with variants of the name
// for the platform and the current language. An open file reads through one of ten shared
// read caches, so at most ten game files are open at once.
//
// Files are opened with stdio-style modes: a 'b' without a 't' means binary, otherwise
// text; '+', 'w' or 'W' make the file writable. Writable files are always plain files
// (never archive entries or RAM-drive files), and a 'w' mode starts the file empty.
#pragma once
#include <cstdarg>

#include "IOLib/CFileCache.h"
#include "IOLib/CQW_FakeWrapper.h"
#include "IOLib/IFileWrapper.h"
#include "IOLib/IMixerArchives.h"
#include "IOLib/IRamDrive.h"

namespace NOX {
class IFileSystem;
}
struct OSThread;

class CEnFile {
public:
    // Where a name is looked for, after the RAM drive.
    enum EAccessPriority {
        eAP_Default = 0,       // the current default (Open only)
        eAP_MixOnly = 1,       // archives only
        eAP_FileOnly = 2,      // plain files only
        eAP_FileThenMix = 3,   // plain files first, then archives
        eAP_MixThenFile = 4,   // archives first, then plain files
    };

    static constexpr int kNumCaches = 10;
    static constexpr int kMaxLibs = 32;
    static constexpr int kLibNameSize = 64;
    static constexpr int kPathSize = 260;

    CEnFile();
    virtual ~CEnFile();
    CEnFile(const CEnFile&) = delete;
    CEnFile& operator=(const CEnFile&) = delete;

    // Destroys and frees an object made by CreateEnFileInstance.
    virtual void Release();
    virtual const char* FullName();
    // Opens a memory block that must outlive the open file (it is not copied). 1, or 0
    // when every read cache is lent.
    virtual int OpenFromBuffer(const void* data, int size);
    // 1 when a source had the file, 0 otherwise (the object is then closed).
    virtual int Open(const char* name, const char* mode, EAccessPriority priority = eAP_Default,
                     bool skipRamDrive = false);
    // 1 if a file was closed.
    virtual int Close();
    virtual bool IsOpen();
    virtual bool IsReadOnly();
    virtual bool IsTextFile();
    virtual void* GetStream();
    virtual void* GetRWHandle();
    // Origin 0: from the start; 1: from the current position; 2: offset bytes back from
    // the end. The position is clamped to 0..size. 1, or 0 on a closed file.
    virtual int Seek(int offset, int origin);
    virtual int GetPos();
    // True at or past the end, and on a closed file.
    virtual bool Eof();
    virtual int GetSize();
    // Cuts a writable file at its current position; 1 on success.
    virtual int Truncate();
    // Writes at the current position; answers whole elements written.
    virtual int Write(const void* data, int elementSize, int count);
    virtual int PutString(const char* text);
    virtual int PutChar(int character);
    virtual int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads through the read cache; answers whole elements read. Reads on the thread that
    // installed the loading callback count towards it.
    virtual int Read(void* destination, int elementSize, int count);
    // File times are not kept: writes nothing, answers 0.
    virtual int GetFileTime(unsigned int* creation, unsigned int* access, unsigned int* write);

    // ---- static resources -------------------------------------------------------
    // Installs the archive-aware file system over the engine's (when a factory is set)
    // and creates the ten read caches; each half is skipped when already present.
    static void AllocStaticResources();
    // Destroys the RAM drive, the caches, the cached archives and the archive-aware file
    // system. Caches still lent to open files are kept until a later call.
    static void FreeStaticResources();
    static bool IsStaticResourcesAllocated();
    // The RAM drive, created on first use: a CQW_RamDrive unless a factory is set.
    static IRamDrive* GetRamDrive();

    // Reads the list of archives allowed in lookups (plain files only), one name a line;
    // at most 32 names of 63 characters are kept, upper-cased. A missing list allows
    // every archive.
    static void LoadValidLibs(const char* listName);
    static int GetNumValidLibs();
    static const char* GetValidLib(int index);

    // The language directory: a bare directory name (no separators, no drive, not "..").
    // Another text is refused and the directory stays as it was.
    static void SetLanguageDirectory(const char* language);
    static const char* GetLanguageDirectory();
    // The platform directory ("WII").
    static const char* GetPlatformDirectory();
    static void SetAccessPriority(EAccessPriority priority);
    static EAccessPriority GetAccessPriority();
    // The callback runs inside Read, on the installing thread only, after every 4096
    // bytes or more read there while enabled.
    static void SetLoadingCallback(void (*callback)());
    static void EnableCallback(bool enable);

    // ---- names ------------------------------------------------------------------
    // A name without its device prefix: after the first ':' and one '\' or '/' after it,
    // then after any further ':'. A name without ':' is its own key.
    static const char* RamDriveKey(const char* name);
    // Two names designate the same file: their keys are equal ignoring letter case, with
    // '/' and '\' taken as the same separator.
    static bool IsSameFileName(const char* a, const char* b);

    // ---- seams to the archive layer and the RAM drive -------------------------------
    // The archive layer that archive lookups go to (not owned): the ".mix" archives of
    // CMixerRTLib unless another is set; null: no archives.
    static void SetMixerArchives(IMixerArchives* archives);
    static IMixerArchives* GetMixerArchives();
    // Makes the archive-aware file system that AllocStaticResources installs
    // (CMixerFileSystem::Create unless another is set; null: none). The object is made
    // with NOX_NEW; FreeStaticResources calls its Destroy and deletes it.
    static void SetMixerFileSystemFactory(NOX::IFileSystem* (*create)());
    static NOX::IFileSystem* GetMixerFileSystem();
    // Makes the RAM drive on first use in place of a CQW_RamDrive (made with NOX_NEW,
    // deleted by FreeStaticResources); null goes back to the CQW_RamDrive.
    static void SetRamDriveFactory(IRamDrive* (*create)());

    static CQW_FakeWrapper s_oNULL;

private:
    struct SOpenMode {
        bool read;      // archives allowed, plain file read-only
        bool truncate;  // a 'w' mode: the plain file starts empty
    };

    int OpenWithPriority(const char* name, const SOpenMode& mode, int kind);
    IFileWrapper* GetWrapperInstance(CMixerRTLib* library, const char* name, const SOpenMode& mode, int kind);
    CMixerRTLib* GetCandidateMixerLib(const char* name);
    // Makes wrapper the stream and lends it a cache; releases it when none is free.
    int Attach(IFileWrapper* wrapper);
    static CFileCache* FindFreeCache();

    IFileWrapper* m_pStream;
    CFileCache* m_pCache;
    bool m_bText;

    static EAccessPriority s_ePriority;
    static IRamDrive* s_poRamDrive;
    static CFileCache* s_aoCaches;
    static NOX::IFileSystem* s_pMixerFileSystem;
    static char s_aszLibs[kMaxLibs][kLibNameSize];
    static int s_iNumLibs;
    static char s_szLanguage[kPathSize];
    static char s_szPlatform[kPathSize];
    static void (*s_pLoadCallback)();
    static bool s_bEnableCallback;
    static OSThread* s_sLoadThread;
    static int s_iTotRead;
    static IMixerArchives* s_pMixerArchives;
    static NOX::IFileSystem* (*s_pfnCreateMixerFileSystem)();
    static IRamDrive* (*s_pfnCreateRamDrive)();
};

// A new, closed game file; end it with Release.
CEnFile* CreateEnFileInstance();
