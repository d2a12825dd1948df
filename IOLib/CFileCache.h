// The read caches that the game file object lends to the files it opens. The source's
// size is asked on every call, so a file that grows while it is written stays readable.
// A cache without an owner is free.
#pragma once
#include "IOLib/CAbsMixerCache.h"

class CFileCache : public CAbsMixerCache {
public:
    CFileCache();

    bool IsFree() const { return m_pOwner == nullptr; }

protected:
    int RawReadInBuffer(void* destination, int length) override;
    int RawReadInCache(void* destination, int length) override;
    int RawGetSize() override;
    int RawGetPos() override;
    int RawSeek(int position) override;
    bool IsInBufferReadEnabled() override;
};
