/*
 * Feeds a read cache from its current owner, passing raw reads, size, position and seeks on to it.
 * Without an owner these all answer 0, so a free cache behaves like an empty source.
 */
#include "IOLib/CFileCache.h"

CFileCache::CFileCache() : CAbsMixerCache(0, 0, 0) {}

int CFileCache::RawReadInBuffer(void* destination, int length) {
    return m_pOwner ? m_pOwner->StreamRead(destination, length) : 0;
}

int CFileCache::RawReadInCache(void* destination, int length) {
    return m_pOwner ? m_pOwner->StreamRead(destination, length) : 0;
}

int CFileCache::RawGetSize() { return m_pOwner ? m_pOwner->StreamGetSize() : 0; }

int CFileCache::RawGetPos() { return m_pOwner ? m_pOwner->StreamGetPos() : 0; }

int CFileCache::RawSeek(int position) { return m_pOwner ? m_pOwner->StreamSeek(position) : 0; }

bool CFileCache::IsInBufferReadEnabled() { return true; }
