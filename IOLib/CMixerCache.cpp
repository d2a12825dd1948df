/*
 * Connects the generic cache to an archive's stream by passing raw reads, seeks and position
 * queries on to it. With no owner bound, these calls do nothing and return 0.
 */
#include "IOLib/CMixerCache.h"

CMixerCache::CMixerCache(int bufferSize, int blockSize, int keepLimit)
    : CAbsMixerCache(bufferSize, blockSize, keepLimit), m_iSourceSize(0) {}

void CMixerCache::SetOwner(IQW_Stream* source) {
    CAbsMixerCache::SetOwner(source);
    // Later size queries answer from this copy and do not ask the stream.
    m_iSourceSize = source ? source->StreamGetSize() : 0;
}

int CMixerCache::RawReadInBuffer(void* destination, int length) {
    return m_pOwner ? m_pOwner->StreamRead(destination, length) : 0;
}

int CMixerCache::RawReadInCache(void* destination, int length) {
    return m_pOwner ? m_pOwner->StreamRead(destination, length) : 0;
}

int CMixerCache::RawGetSize() { return m_iSourceSize; }

int CMixerCache::RawGetPos() { return m_pOwner ? m_pOwner->StreamGetPos() : 0; }

int CMixerCache::RawSeek(int position) { return m_pOwner ? m_pOwner->StreamSeek(position) : 0; }

bool CMixerCache::IsInBufferReadEnabled() { return true; }
