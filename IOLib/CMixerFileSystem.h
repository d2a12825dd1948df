// The archive-aware engine file system. Installed over the engine's own file system when
// the game file layer allocates its static resources, it sends every engine-side open for
// reading through the game file object (RAM drive, ".mix" archives and the game's name
// variants and lookup order), and every open for writing to the file system it replaced
// (the "previous" one). Files the game layer opens on the disc for itself (plain-file
// wrappers, archive files) also go to the previous file system.
#pragma once
#include "Core/IFileSystem.h"

class CEnFile;
class CEnAsyncFile;

class CMixerFileSystem : public NOX::IFileSystem {
public:
    static constexpr int kMaxFiles = 16;

    // Mode strings a game file is opened with: modes 1, 2 and 4, and anything else.
    static const char* const RDONLY;
    static const char* const WRONLY;
    static const char* const RDWR;
    static const char* const MODEERROR;

    // One open file. A slot's address is the GFile / GFileA handed to callers; its
    // implementation word holds the game file object or the previous file system's handle.
    struct SSlot : NOX::GFileA {
        int state;              // eGFILEASTATUS: 1 free, 2 pending, 3 open, 4 error, 6 being opened
        bool throughGameFile;   // the handle is a game file object
        bool asynchronous;      // opened with fopenA
        NOX::GFileACallback callback;
        void* userData;
    };

    // Made with NOX_NEW, for the game file layer.
    static NOX::IFileSystem* Create();

    CMixerFileSystem();
    ~CMixerFileSystem() override;
    CMixerFileSystem(const CMixerFileSystem&) = delete;
    CMixerFileSystem& operator=(const CMixerFileSystem&) = delete;

    // Installs this over the engine's file system (SetFileSystem), or without an engine
    // makes a console file system of its own as the previous one. Returns 1.
    int Initialize() override;
    // Puts the previous file system back (or destroys the one it made). Returns 1.
    int Destroy() override;
    int Update() override;

    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override;
    int fclose(NOX::GFile* file) override;
    int fseek(NOX::GFile* file, s64 offset, int origin) override;
    u32 fread(void* buffer, u32 size, u32 count, NOX::GFile* file) override;
    // Files opened for reading are not written: 0.
    u32 fwrite(const void* buffer, u32 size, u32 count, NOX::GFile* file) override;
    int fgetpos(NOX::GFile* file, u32* position) override;
    int _feof(NOX::GFile* file) override;
    u64 fsize(NOX::GFile* file) override;
    char* fgets(char* buffer, u32 size, NOX::GFile* file) override;
    // Files opened for reading: -1.
    int fputs(const char* text, NOX::GFile* file) override;
    // Files opened for reading: -1.
    int ftrunc(NOX::GFile* file, s64 length) override;
    int fflush(NOX::GFile* file) override;

    NOX::GFileA* fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback callback,
                        void* userData) override;
    int fcloseA(NOX::GFileA* file) override;
    int fseekA(NOX::GFileA* file, s64 offset, int origin) override;
    int freadA(void* buffer, u32 size, u32 count, NOX::GFileA* file) override;
    int fwriteA(const void* buffer, u32 size, u32 count, NOX::GFileA* file) override;
    int fgetposA(NOX::GFileA* file, u32* position) override;
    int _feofA(NOX::GFileA* file) override;
    u64 fsizeA(NOX::GFileA* file) override;
    int fstatusA(NOX::GFileA* file) override;
    int fsyncA(NOX::GFileA* file, bool wait) override;

    // Opens directly on the previous file system, bypassing the game file layer. The
    // stdio-style mode maps to read (an "r" without "w", "+" or "a"), write (a "w"
    // without "r", "+" or "a") or read and write (anything else).
    NOX::GFile* OpenOnDefaultFileSystem(const char* name, const char* mode);
    NOX::GFileA* OpenOnDefaultAsyncFileSystem(const char* name, const char* mode, NOX::GFileACallback callback,
                                              void* userData);

    // Turns a game file's report into the engine's callback form for the slot's caller.
    void OnEnAsyncFileCB(CEnAsyncFile* file, unsigned long long value, unsigned amount, int operation,
                         NOX::GFileA* slot);

    NOX::IFileSystem* GetPreviousFileSystem() const { return m_pPrevious; }
    bool IsInitialized() const { return m_bInitialized; }
    const SSlot& GetSlot(int index) const { return m_aSlots[index]; }

private:
    static bool IsWriteMode(NOX::eGFILEOPENMODE mode);
    static const char* ModeString(NOX::eGFILEOPENMODE mode);
    static NOX::eGFILEOPENMODE ModeOf(const char* mode);
    static void ForwardedAsyncCallback(void* file, const s64& value, u32 status, int operation, void* slot);

    // The slot a handle names, or null when it is not one of this file system's open slots.
    SSlot* SlotOf(NOX::GFile* file);
    SSlot* TakeSlot();
    void FreeSlot(SSlot* slot);
    CEnFile* GameFile(SSlot* slot) const { return static_cast<CEnFile*>(slot->m_pImpl); }
    NOX::GFileA* InnerFile(SSlot* slot) const { return static_cast<NOX::GFileA*>(slot->m_pImpl); }
    // The engine file of an asynchronous game file, or null.
    NOX::GFileA* GameFileEngineFile(SSlot* slot) const;
    int RefreshState(SSlot* slot);

    SSlot m_aSlots[kMaxFiles];
    NOX::IFileSystem* m_pPrevious;
    bool m_bInitialized;
    bool m_bOwnsPrevious;        // made by Initialize (no engine), destroyed by Destroy
    bool m_bSetWrapperDefault;   // plain-file wrappers were sent to the previous file system
};

// The callback given to the game files of asynchronous slots; the slot is the user data.
void CMixerFS_EnAsyncFileCB(CEnAsyncFile* file, unsigned long long value, unsigned amount, int operation, void* slot);
