// The console's file system: three devices chosen by a prefix of the file name,
//   "dvd:"  the game disc (read only), through the disc library;
//   "hdd:"  the console's flash memory, through the flash library;
//   "host:" a development host's files, through standard streams, in the host folder;
// a name without a prefix goes to the disc. At most 16 files are open at once. A file
// opened for reading gets a 32 KB read window so that small sequential reads do not each
// reach the device. Asynchronous opens, reads, writes and seeks complete on the device's
// own thread, which only marks the file; Update (once a frame) or fsyncA finishes the
// request and runs the caller's callback on the calling thread.
//
// A name never leaves its device's folder: a name with a ".." component or an absolute
// path is refused on every device (a flash name may start with the title's own data
// directory, which the flash library reports and the save code builds names from).
#pragma once
#include <atomic>

#include "Core/GString.h"
#include "Core/IFileSystem.h"
#include "Platform/DVD/DVD.h"
#include "Platform/NAND/NAND.h"

namespace NOX {

class CWIIFileSystem : public IFileSystem {
public:
    enum eFSDevice {
        FSDEVICE_DVD = 0,
        FSDEVICE_HDD0 = 1,
        FSDEVICE_HOST = 2,
        FSDEVICE_INVALID = 3,  // a name that was refused
    };
    static const int MAXFILESYSTEMFILES = 16;
    static const u32 WINDOW_SIZE = 32768;

    // One slot: the file's GFile and GFileA at once.
    struct GFileEx : GFileA {
        GFileEx() { Clear(); }
        GFileEx(const GFileEx&) = delete;
        GFileEx& operator=(const GFileEx&) = delete;
        // Every field back to zero (the handle words too).
        void Clear();

        DVDFileInfo m_DvdInfo;
        NANDFileInfo m_NandInfo;
        void* m_pHostFile;      // std::FILE*
        bool m_bHostDirty;      // written since its length was last asked
        char* m_pWindow;        // 32-byte aligned read window, null when the file has none
        u32 m_uiWindowSize;     // bytes the window can hold
        u32 m_uiWindowStart;    // file offset of the window's first byte
        u32 m_uiWindowValid;    // bytes of the file the window holds now
        u32 m_uiPosition;
        s32 m_iStatus;          // eGFILEASTATUS
        s32 m_eDevice;          // eFSDevice
        s32 m_iAsyncOperation;  // eGFILEAOPERATION, 1 when idle
        GFileACallback m_pCallback;
        void* m_pUserData;
        s32 m_iLastNandResult;
        NANDCommandBlock m_NandBlock;
        std::atomic<u8> m_bDone;  // set by the device's completion, with the two below
        s32 m_iAsyncError;
        s32 m_iAsyncBytes;
        const char* m_pName;  // as given to fopenA; not a copy, never read back
        s32 m_eMode;
        // An asynchronous disc read lands in its own aligned block first.
        u8* m_pBounce;
        void* m_pAsyncDest;
        u32 m_uiAsyncWant;
        u32 m_uiAsyncSkip;
        u32 m_uiAsyncTarget;
    };

    CWIIFileSystem();
    ~CWIIFileSystem() override;

    int Initialize() override;
    int Destroy() override;
    int Update() override;

    GFile* fopen(const char* name, eGFILEOPENMODE mode) override;
    int fclose(GFile* file) override;
    int fseek(GFile* file, s64 offset, int origin) override;
    u32 fread(void* buffer, u32 size, u32 count, GFile* file) override;
    u32 fwrite(const void* buffer, u32 size, u32 count, GFile* file) override;
    int fgetpos(GFile* file, u32* position) override;
    int _feof(GFile* file) override;
    u64 fsize(GFile* file) override;
    char* fgets(char* buffer, u32 size, GFile* file) override;
    int fputs(const char* text, GFile* file) override;
    int ftrunc(GFile* file, s64 length) override;
    int fflush(GFile* file) override;

    GFileA* fopenA(const char* name, eGFILEOPENMODE mode, GFileACallback callback, void* userData) override;
    int fcloseA(GFileA* file) override;
    int fseekA(GFileA* file, s64 offset, int origin) override;
    int freadA(void* buffer, u32 size, u32 count, GFileA* file) override;
    int fwriteA(const void* buffer, u32 size, u32 count, GFileA* file) override;
    int fgetposA(GFileA* file, u32* position) override;
    int _feofA(GFileA* file) override;
    u64 fsizeA(GFileA* file) override;
    int fstatusA(GFileA* file) override;
    int fsyncA(GFileA* file, bool wait) override;

    static const char* GetDevicePrefix(eFSDevice device);
    GString GetDefaultDevicePrefix() const;
    bool IsInitialized() const { return m_bInitialized; }

protected:
    GFileEx* FindFirstAvailable();
    // Chooses the device and the device's name for a file name; false (device
    // FSDEVICE_INVALID) for a name that would leave the device's folder.
    bool FixName(const char* name, GFileEx* slot, GString& deviceName) const;
    static int GFILEOPENMODE2WIIFILEOPENMODE(eFSDevice device, eGFILEOPENMODE mode);
    static void WIIAsyncCallbackDVD(s32 result, DVDFileInfo* fileInfo);
    static void WIIAsyncCallbackNAND(s32 result, NANDCommandBlock* block);
    void CloseAll();

private:
    // The slot behind a handle of this file system, or null.
    GFileEx* Slot(GFile* file);
    void FreeSlot(GFileEx* slot);
    // Closes the file on its device: 0; -1 when it failed and the file stays open; -2 when
    // it failed but the device let the file go.
    int CloseDevice(GFileEx* slot);
    // Where a seek lands, before any bound is applied; negative before the start.
    static s64 SeekTarget(const GFileEx* slot, s64 offset, int origin, u32 length);
    // The file becomes pending with a request of this operation, nothing yet done.
    static void BeginRequest(GFileEx* slot, int operation);
    // A device's completion: the results, then the done flag.
    static void MarkDone(GFileEx* slot, s32 bytes, s32 error);
    // Opens the flash file, creating it when it is missing and the access writes.
    s32 OpenNand(const char* name, GFileEx* slot, eGFILEOPENMODE mode);
    u32 Length(GFileEx* slot);
    // Fills the window from a multiple of 32 KB; false when the device failed (the
    // window then holds nothing).
    bool LoadWindow(GFileEx* slot, u32 windowStart);
    u32 ReadDirect(GFileEx* slot, u8* buffer, u32 total);
    u32 ReadDiscBounced(GFileEx* slot, u8* buffer, u32 total);
    void ReleaseBuffers(GFileEx* slot);

    GFileEx m_aFiles[MAXFILESYSTEMFILES];
    eFSDevice m_eDefaultDevice;
    bool m_bInitialized;
    GString m_sRootDir;
};

// The console file system once initialised, for code that must reach the devices even
// while another file system is current.
extern CWIIFileSystem* g_pWIIFileSystem;

extern const char s_szDvdAlias[];
extern const char s_szHdd0Alias[];
extern const char s_szHostAlias[];
extern const char s_szDvdRootDir[];

}  // namespace NOX
