// A read-only stream over a memory block: a block opened with CEnFile::OpenFromBuffer,
// which the caller keeps alive, or a RAM-drive file, whose bytes the wrapper holds until
// it is released.
#pragma once
#include "IOLib/IFileWrapper.h"
#include "IOLib/IRamDrive.h"

class CQW_BufferWrapper : public IFileWrapper {
public:
    // The block is not copied. A negative size counts as an empty block.
    CQW_BufferWrapper(const void* data, int size);
    // The same over bytes the wrapper holds with hold (may be null), released with it.
    CQW_BufferWrapper(const void* data, int size, IRamDrive::IHold* hold);
    ~CQW_BufferWrapper() override;
    CQW_BufferWrapper(const CQW_BufferWrapper&) = delete;
    CQW_BufferWrapper& operator=(const CQW_BufferWrapper&) = delete;

    // Clamps the position to 0..size; always 1.
    int StreamSeek(int position) override;
    int StreamRead(void* destination, int length) override;
    // The block is read only: writes nothing.
    int StreamWrite(const void* source, int length) override;
    int StreamGetPos() override;
    int StreamGetSize() override;
    const char* FullName() override;
    bool IsReadOnly() override;
    bool IsOpen() override;
    void* GetStream() override;

private:
    const unsigned char* m_pData;
    int m_iSize;
    int m_iPos;
    IRamDrive::IHold* m_pHold;
};
