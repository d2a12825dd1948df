/*
 * Serves reads from a memory block through a position kept between 0 and the block's size. Seeks
 * clamp the position, a read copies from it and moves it on, and writes store nothing. A hold
 * given to the constructor is released in the destructor, not before.
 */
#include "IOLib/CQW_BufferWrapper.h"

#include <cstring>

#include "Platform/OS/OS.h"

CQW_BufferWrapper::CQW_BufferWrapper(const void* data, int size) : CQW_BufferWrapper(data, size, nullptr) {}

CQW_BufferWrapper::CQW_BufferWrapper(const void* data, int size, IRamDrive::IHold* hold)
    : m_pData(static_cast<const unsigned char*>(data)), m_iSize(size > 0 && data ? size : 0), m_iPos(0), m_pHold(hold) {}

CQW_BufferWrapper::~CQW_BufferWrapper() {
    if (m_pHold) m_pHold->Release();
}

int CQW_BufferWrapper::StreamSeek(int position) {
    if (position < 0) position = 0;
    if (position > m_iSize) position = m_iSize;
    m_iPos = position;
    return 1;
}

int CQW_BufferWrapper::StreamRead(void* destination, int length) {
    // A read is cut to what is left: at position 90 of 100 bytes, a request for 32 copies 10 and
    // returns 10. At the end of the block it returns 0.
    int n = m_iSize - m_iPos;
    if (length < n) n = length;
    if (n <= 0 || !destination) return 0;
    std::memcpy(destination, m_pData + m_iPos, static_cast<size_t>(n));
    // Other hardware may read the destination straight from memory.
    DCFlushRange(destination, static_cast<u32>(n));
    DCStoreRange(destination, static_cast<u32>(n));
    PPCSync();
    m_iPos += n;
    return n;
}

int CQW_BufferWrapper::StreamWrite(const void*, int) { return 0; }
int CQW_BufferWrapper::StreamGetPos() { return m_iPos; }
int CQW_BufferWrapper::StreamGetSize() { return m_iSize; }
const char* CQW_BufferWrapper::FullName() { return "BUFFER"; }
bool CQW_BufferWrapper::IsReadOnly() { return true; }
bool CQW_BufferWrapper::IsOpen() { return true; }
void* CQW_BufferWrapper::GetStream() { return const_cast<unsigned char*>(m_pData); }
