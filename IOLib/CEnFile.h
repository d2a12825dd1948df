// The game file object. Every data file of the game is read through it: a name is looked
// up in the RAM drive, then in the ".mix" archives and among the plain files of the
// engine's file system, in the order the access priority gives, with variants of the name
// for the platform and the current language. An open file reads through one of ten shared
// read caches, so at most ten game files are open at once.
//
// Files are opened with stdio-style modes: a 'b' without a 't' means binary, otherwise
// text; '+', 'w' or 'W' make the file writable. Writable files are always plain files
// (never archive entries or RAM-drive files), and a 'w' mode starts the file empty. They
// follow the same access priority as reads: with archives only, a writable open finds
// nothing and no plain file is touched.
#pragma once
#include <cstdarg>

#include "GenericLib/QWChar.h"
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

    // ---- text readers -------------------------------------------------------------
    // Every reader takes its characters one at a time through Read and steps back with
    // Seek(-n, 1); none allocates. The forms ending in T read 16-bit wide text, stored in
    // the file least significant byte first and returned in the host's order.
    //
    // One character: in text mode a carriage return followed by a line feed is taken as
    // one line feed; a lone carriage return stays. Character sets are zero-terminated, and
    // the character 0 belongs to every set.

    // One line: stops after a line feed, or one character after a carriage return, or
    // when count - 1 characters are stored. Zero-terminated; null when nothing was read
    // (also for count <= 0, where nothing is written).
    virtual QWchar* GetStringT(QWchar* buffer, int count);
    virtual char* GetString(char* buffer, int count);
    // The next character (0..65535), or -1 at the end of the file.
    virtual int GetCharT();
    // The next byte as 0..255 (so a byte 0xFF is a character), or -1 at the end of the file.
    virtual int GetChar();
    // Reads through the read cache; answers whole elements read. Reads on the thread that
    // installed the loading callback count towards it.
    virtual int Read(void* destination, int elementSize, int count);
    // Reads the run of characters that are in set (accept true) or not in set (accept
    // false); the first character outside the run is given back. At most count - 1
    // characters are stored, zero-terminated. The run is read to its end when unlimited
    // is true or count < 1, but even then never more than count - 1 characters are
    // stored (nothing at all, and no terminator, when count < 1). Answers the characters
    // stored; with a null buffer, the characters passed over.
    virtual int ReadTextT(QWchar* buffer, int count, const QWchar* set, bool accept, bool unlimited);
    virtual int ReadText(char* buffer, int count, const char* set, bool accept, bool unlimited);
    // Skips white space, then reads one word ending at white space (stored as ReadText
    // stores). True when something was stored.
    virtual bool ReadStringT(QWchar* buffer, int count);
    virtual bool ReadString(char* buffer, int count);
    // Numbers. Each skips white space first and answers 0 (target unchanged) at the end
    // of the file, else 1. A character that cannot start the number is given back and the
    // number reads as 0. Decimal numbers have an optional sign and at most 126 digits;
    // the floating-point forms take a fraction after a '.', but no exponent.
    virtual int ReadFloatT(float* out);
    virtual int ReadFloat(float* out);
    virtual int ReadDoubleT(double* out);
    virtual int ReadDouble(double* out);
    // Decimal; the value is taken modulo 2^32. The wide form reads a leading 0 as the
    // start of an octal number. A sign without digits leaves out unchanged.
    virtual int ReadIntT(int* out);
    virtual int ReadInt(int* out);
    // Hexadecimal written with "0x" or "0X" in front; a '0' without the 'x' is consumed
    // and reads as 0.
    virtual int ReadHexT(int* out);
    virtual int ReadHex(int* out);
    // The next character that is not a carriage return, line feed, tab or zero; true
    // when one was read (out is not written at the end of the file).
    virtual bool ReadCharT(QWchar* out);
    virtual bool ReadChar(char* out);
    // Skips the characters in set (accept true) or up to the first one in it (accept
    // false); answers how many were skipped.
    virtual int SkipText(const char* set, bool accept);
    virtual int SkipTextT(const QWchar* set, bool accept);
    // File times are not kept: writes nothing, answers 0.
    virtual int GetFileTime(unsigned int* creation, unsigned int* access, unsigned int* write);

    // ---- static resources -------------------------------------------------------
    // Installs the archive-aware file system over the engine's (when a factory is set)
    // and creates the ten read caches; each half is skipped when already present.
    static void AllocStaticResources();
    // Destroys the RAM drive, the caches, the cached archives and the archive-aware file
    // system. Refused (logged, nothing freed) while a file is open: it reads from them.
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

protected:
    // The archive that covers a path (entry name form: no drive, no leading separator),
    // trying each folder level from the deepest and only archives of the allowed list.
    CMixerRTLib* GetCandidateMixerLib(const char* name);

private:
    struct SOpenMode {
        bool read;      // archives allowed, plain file read-only
        bool truncate;  // a 'w' mode: the plain file starts empty
    };

    int OpenWithPriority(const char* name, const SOpenMode& mode, int kind);
    IFileWrapper* GetWrapperInstance(CMixerRTLib* library, const char* name, const SOpenMode& mode, int kind);
    // Makes wrapper the stream and lends it a cache; releases it when none is free.
    int Attach(IFileWrapper* wrapper);
    // Opens a memory block; hold (may be null) keeps it readable and is released with the
    // file, or at once when the file cannot be opened.
    int OpenOverBlock(const void* data, int size, IRamDrive::IHold* hold);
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
