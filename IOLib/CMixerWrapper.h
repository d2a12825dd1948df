// The reader of one archive entry, as a plain read-only stream. Plain entries are read
// straight from the archive's cache; packed entries through an LZW unpacker of their own.
// A packed entry decodes forward only: a seek backwards restarts the unpacker at the
// entry's start and decodes up to the new position on the next read.
#pragma once
#include "IOLib/CAbsMixerLib.h"
#include "IOLib/IFileWrapper.h"

class CMixerRTLib;
class unpacker;

class CMixerWrapper : public IFileWrapper {
public:
    // Reader at position 0 of entry (a record of library) opened by name; raises the
    // library's count of open entries until the reader is destroyed.
    CMixerWrapper(const char* name, CMixerRTLib* library, CAbsMixerLib::SRTFileInfo* entry);
    ~CMixerWrapper() override;
    CMixerWrapper(const CMixerWrapper&) = delete;
    CMixerWrapper& operator=(const CMixerWrapper&) = delete;

    // Clamps to 0..size; always 1.
    int StreamSeek(int position) override;
    // Bytes delivered: up to the entry's end; fewer when a packed entry is damaged.
    int StreamRead(void* destination, int length) override;
    int StreamWrite(const void* source, int length) override;
    int StreamGetPos() override;
    int StreamGetSize() override;

    const char* FullName() override;
    bool IsReadOnly() override;
    bool IsOpen() override;
    bool IsMixed() override;
    bool IsPacked() override;

    CMixerRTLib* GetLibrary() const { return m_pLibrary; }

private:
    friend class CMixerRTLib;

    // The archive closes under the reader: it reads nothing from now on.
    void DetachFromLibrary();
    int ReadPacked(void* destination, int length);
    int ReadPlain(void* destination, int length);
    int Decode(void* destination, int length);

    char m_szName[CAbsMixerLib::kNameSize];
    CAbsMixerLib::SRTFileInfo* m_pEntry;
    CMixerRTLib* m_pLibrary;
    int m_iPosition;         // in unpacked bytes, 0..size
    int m_iArchivePosition;  // where the entry's next stored bytes start in the archive
    unpacker* m_pUnpacker;
    int m_iDecodedPosition;  // packed entries: how far the unpacker has delivered
    CMixerWrapper* m_pPrevReader;
    CMixerWrapper* m_pNextReader;
};
