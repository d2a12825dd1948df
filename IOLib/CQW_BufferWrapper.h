// A read-only stream over a memory block that the caller keeps alive (RAM-drive files,
// blocks opened with CEnFile::OpenFromBuffer).
#pragma once
#include "IOLib/IFileWrapper.h"

class CQW_BufferWrapper : public IFileWrapper {
public:
    // The block is not copied. A negative size counts as an empty block.
    CQW_BufferWrapper(const void* data, int size);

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
};
