#include "IOLib/CAbsMixerCache.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Core/NoxNew.h"

namespace {

const int kBufferAlignment = 32;

long long RoundUpToBlocks(long long bytes, int block) { return (bytes + block - 1) / block * block; }

}  // namespace

CAbsMixerCache::CAbsMixerCache(int bufferSize, int blockSize, int keepLimit)
    : m_pOwner(nullptr),
      m_pBuffer(nullptr),
      m_iCapacity(bufferSize > 0 ? bufferSize : kDefaultBufferSize),
      m_iFill(0),
      m_iKeepLimit(keepLimit > 0 ? keepLimit : 0),
      m_iBlockSize(blockSize > 0 ? blockSize : kDefaultBlockSize),
      m_iCursor(0),
      m_iWindowStart(0),
      m_iBackwardReach(1),
      m_iForwardReach(1) {
    // A source read of one block must fit in the buffer.
    if (m_iBlockSize > m_iCapacity) m_iBlockSize = m_iCapacity;
    m_pBuffer = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(m_iCapacity), "", 0, "", kBufferAlignment);
}

CAbsMixerCache::~CAbsMixerCache() { NOX::NOX_SAFE_DELETE_A(m_pBuffer); }

int CAbsMixerCache::StreamSeek(int position) {
    const int size = m_pOwner ? RawGetSize() : 0;
    position = std::min(std::max(position, 0), size);
    m_iCursor = position - m_iWindowStart;
    return 1;
}

int CAbsMixerCache::StreamWrite(const void*, int) { return 0; }

int CAbsMixerCache::StreamGetPos() { return m_iWindowStart + m_iCursor; }

int CAbsMixerCache::StreamGetSize() { return m_pOwner ? RawGetSize() : 0; }

void CAbsMixerCache::SetOwner(IQW_Stream* source) {
    m_iCursor = 0;
    m_iFill = 0;
    m_iWindowStart = 0;
    m_pOwner = source;
}

void CAbsMixerCache::PositionSource(int position) {
    if (RawGetPos() != position) RawSeek(position);
}

void CAbsMixerCache::Realign() {
    const int position = m_iWindowStart + m_iCursor;
    m_iFill = 0;
    m_iWindowStart = m_iBlockSize * (position / m_iBlockSize);
    m_iCursor = position - m_iWindowStart;
    PositionSource(m_iWindowStart);
}

int CAbsMixerCache::ReadIntoCache(int length) {
    // Never past the end of the buffer, whatever the caller computed.
    length = std::min(length, m_iCapacity - m_iFill);
    if (length <= 0) return 0;
    const int n = RawReadInCache(m_pBuffer + m_iFill, length);
    if (n <= 0) return 0;
    m_iFill += std::min(n, length);
    return std::min(n, length);
}

int CAbsMixerCache::CopyOut(unsigned char*& destination, int wanted) {
    const int n = std::min(m_iFill - m_iCursor, wanted);
    if (n <= 0 || m_iCursor < 0) return 0;
    std::memcpy(destination, m_pBuffer + m_iCursor, static_cast<size_t>(n));
    destination += n;
    m_iCursor += n;
    return n;
}

void CAbsMixerCache::PrepareInsert(int n) {
    const int M = m_iCapacity;
    if (n < 0) {
        // Room for |n| bytes in front of the window.
        const int room = -n;
        const int moved = std::min(m_iFill, M - room);
        if (moved > 0) std::memmove(m_pBuffer + room, m_pBuffer, static_cast<size_t>(moved));
        m_iCursor += room;
        m_iFill = std::min(m_iFill + room, M);
        m_iWindowStart -= room;
    } else if (n >= M) {
        Realign();
    } else if (M - m_iFill < n) {
        // Keep the newest bytes that leave room for n more.
        int keep = std::max(M - n, 0);
        if (m_iKeepLimit > 0 && m_iKeepLimit < keep) keep = m_iKeepLimit;
        const int dropped = m_iFill - keep;
        std::memmove(m_pBuffer, m_pBuffer + dropped, static_cast<size_t>(keep));
        m_iWindowStart += dropped;
        m_iCursor -= dropped;
        m_iFill = keep;
    }
}

void CAbsMixerCache::SeekAdjust(int length) {
    bool reset = false;
    if (m_iFill != 0) {
        if (m_iCursor < 0) {
            // The reader jumped back before the window.
            const long long behind = -static_cast<long long>(m_iCursor);
            const long long need = RoundUpToBlocks(behind, m_iBlockSize);
            if (need > m_iCapacity || behind - length > static_cast<long long>(m_iBackwardReach) * m_iBlockSize) {
                reset = true;
            } else {
                const int grow = static_cast<int>(std::min<long long>(need, m_iWindowStart));
                PrepareInsert(-grow);
                PositionSource(m_iWindowStart);
                // Bytes already present are read again with the same contents.
                RawReadInCache(m_pBuffer, static_cast<int>(need));
            }
        } else if (m_iCursor > m_iFill) {
            // The reader jumped forward past the valid bytes.
            const long long gap = static_cast<long long>(m_iCursor) - m_iFill;
            const long long need = RoundUpToBlocks(gap + length, m_iBlockSize);
            if (need > m_iCapacity || gap > static_cast<long long>(m_iForwardReach) * m_iBlockSize) {
                reset = true;
            } else {
                PositionSource(m_iWindowStart + m_iFill);
                PrepareInsert(static_cast<int>(need));
                ReadIntoCache(static_cast<int>(need));
            }
        }
    }
    if (reset || (m_iFill == 0 && m_iCursor != 0)) Realign();
}

int CAbsMixerCache::StreamRead(void* destination, int length) {
    if (length <= 0 || !destination || !m_pBuffer || !m_pOwner) return 0;
    SeekAdjust(length);
    // A source that delivered fewer bytes than its size claims can leave the cursor
    // outside the valid bytes: nothing more can be read there.
    if (m_iCursor < 0 || (m_iFill != 0 && m_iCursor > m_iFill)) return 0;

    unsigned char* out = static_cast<unsigned char*>(destination);
    if (m_iFill != m_iCursor && m_iFill != 0) {
        // Hit: serve from the window, then read the rest.
        const int n = CopyOut(out, length);
        int total = n;
        if (length - n > 0) total += StreamRead(out, length - n);
        return total;
    }

    const int M = m_iCapacity;
    const int B = m_iBlockSize;
    int wanted = length;
    int total = 0;
    while (static_cast<long long>(wanted) + m_iCursor - m_iFill > B) {
        int blocks = static_cast<int>((static_cast<long long>(wanted) + m_iCursor - m_iFill) / B);
        PositionSource(m_iWindowStart + m_iFill);
        PrepareInsert(static_cast<int>(std::min<long long>(static_cast<long long>(blocks) * B, INT_MAX)));
        int delivered = 0;
        if (IsInBufferReadEnabled() && blocks > M / B) {
            // Long read: straight into the caller's memory.
            if (m_iCursor > m_iFill) {
                // The window starts at a block boundary below the cursor: finish that block
                // through the buffer first.
                ReadIntoCache(B);
                const int m = CopyOut(out, wanted);
                total += m;
                wanted -= m;
                --blocks;
                // A source that delivered less than its size claims leaves the cursor past
                // the valid bytes: nothing more can be read there.
                if (m_iCursor > m_iFill) break;
            }
            // The direct read is made even when the source may have nothing left, and the
            // window becomes the last bytes it delivered: none, when it delivered none.
            const int requested = static_cast<int>(std::min<long long>(static_cast<long long>(blocks) * B, wanted));
            int n = requested > 0 ? RawReadInBuffer(out, requested) : 0;
            n = std::max(0, std::min(n, requested));
            m_iWindowStart += m_iFill;
            const int kept = std::min(n, M);
            if (kept > 0) std::memcpy(m_pBuffer, out + (n - kept), static_cast<size_t>(kept));
            if (n > M) m_iWindowStart += n - M;
            m_iFill = kept;
            m_iCursor = kept;
            out += n;
            delivered = n;
        } else {
            // Buffered: never more than the buffer holds in one piece.
            if (static_cast<long long>(blocks) * B > M) {
                blocks = M / B;
                PrepareInsert(blocks * B);
            }
            ReadIntoCache(blocks * B);
            delivered = CopyOut(out, wanted);
        }
        if (delivered == 0) break;
        wanted -= delivered;
        total += delivered;
    }
    if (wanted > 0) {
        PositionSource(m_iWindowStart + m_iFill);
        PrepareInsert(B);
        ReadIntoCache(B);
        total += CopyOut(out, wanted);
    }
    return total;
}
