// The read cache of one open ".mix" archive, over the archive's plain file stream. The
// archive's size is taken once, when the cache is bound to it.
#pragma once
#include "IOLib/CAbsMixerCache.h"

class CMixerCache : public CAbsMixerCache {
public:
    // Archives read through a 64 KB window of 32 KB blocks and keep only the newest 16 KB
    // when room must be made.
    static constexpr int kArchiveBufferSize = 65536;
    static constexpr int kArchiveBlockSize = 32768;
    static constexpr int kArchiveKeepLimit = 16384;

    CMixerCache(int bufferSize = kArchiveBufferSize, int blockSize = kArchiveBlockSize,
                int keepLimit = kArchiveKeepLimit);

    void SetOwner(IQW_Stream* source) override;

protected:
    int RawReadInBuffer(void* destination, int length) override;
    int RawReadInCache(void* destination, int length) override;
    int RawGetSize() override;
    int RawGetPos() override;
    int RawSeek(int position) override;
    bool IsInBufferReadEnabled() override;

private:
    int m_iSourceSize;
};
