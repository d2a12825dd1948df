// One plain file of the engine's file system, opened on the file system that was current
// before the archive-aware one was installed (so plain opens never loop back into the
// game file layer).
#pragma once
#include "IOLib/IFileWrapper.h"

namespace NOX {
class IFileSystem;
struct GFile;
}  // namespace NOX

class CFileWrapper : public IFileWrapper {
public:
    static constexpr int kNameSize = 260;

    // Read-only files are opened "rb". A writable file is opened read-write: an existing
    // file keeps its bytes unless truncate is set; a missing file, or any file when
    // truncate is set, starts empty. Null when the file system refuses the open.
    static CFileWrapper* Open(const char* name, bool readOnly, bool truncate = false);

    // The file system plain files are opened on. The archive-aware file system sets the
    // one it was installed over and clears it when it is destroyed; while none is set,
    // the current file system is used.
    static void SetDefaultFileSystem(NOX::IFileSystem* fileSystem);
    static NOX::IFileSystem* GetDefaultFileSystem();

    ~CFileWrapper() override;

    int StreamSeek(int position) override;
    int StreamRead(void* destination, int length) override;
    int StreamWrite(const void* source, int length) override;
    int StreamGetPos() override;
    int StreamGetSize() override;
    const char* FullName() override;
    bool IsReadOnly() override;
    bool IsOpen() override;
    void* GetStream() override;
    void* GetRWHandle() override;
    // Cuts a writable file at the current position: 1 when the file system did it.
    int Truncate() override;

private:
    CFileWrapper(NOX::GFile* handle, const char* name, bool readOnly);

    NOX::GFile* m_pHandle;
    char m_szName[kNameSize];
    bool m_bReadOnly;
    int m_iPos;   // -1: unknown
    int m_iSize;  // -1: unknown

    static NOX::IFileSystem* s_pDefaultFileSystem;
};
