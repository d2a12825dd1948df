// Block-aligned read-ahead cache between a reader and a slow raw source (a file on the
// disc). Small scattered reads become whole-block source reads; a window of recently read
// bytes serves short jumps back and forth from memory; long reads go straight into the
// caller's memory. The source is reached only through the Raw* operations of a subclass.
#pragma once
#include "IOLib/IQW_Stream.h"

class CAbsMixerCache : public IQW_Stream {
public:
    static constexpr int kDefaultBufferSize = 65536;
    static constexpr int kDefaultBlockSize = 32768;

    // Sizes of 0 or less take the defaults (a keep limit of 0 keeps as many bytes as fit).
    // A block larger than the buffer is cut to the buffer's size.
    explicit CAbsMixerCache(int bufferSize = 0, int blockSize = 0, int keepLimit = 0);
    ~CAbsMixerCache() override;
    CAbsMixerCache(const CAbsMixerCache&) = delete;
    CAbsMixerCache& operator=(const CAbsMixerCache&) = delete;

    // Positions the reader (clamped to 0..size); reads nothing; always 1.
    int StreamSeek(int position) override;
    int StreamRead(void* destination, int length) override;
    // The cache is read only: writes nothing.
    int StreamWrite(const void* source, int length) override;
    int StreamGetPos() override;
    int StreamGetSize() override;

    // Binds the cache to a source (not owned) and empties it.
    virtual void SetOwner(IQW_Stream* source);

    IQW_Stream* GetOwner() const { return m_pOwner; }
    // Source position of the first buffered byte, and the number of buffered bytes.
    int GetWindowStart() const { return m_iWindowStart; }
    int GetFill() const { return m_iFill; }
    int GetCapacity() const { return m_iCapacity; }
    int GetBlockSize() const { return m_iBlockSize; }
    int GetKeepLimit() const { return m_iKeepLimit; }
    bool HasBuffer() const { return m_pBuffer != nullptr; }

protected:
    // Reads from the source at its current position into caller memory / into the cache.
    virtual int RawReadInBuffer(void* destination, int length) = 0;
    virtual int RawReadInCache(void* destination, int length) = 0;
    virtual int RawGetSize() = 0;
    virtual int RawGetPos() = 0;
    virtual int RawSeek(int position) = 0;
    // Long reads may bypass the buffer and land straight in the caller's memory.
    virtual bool IsInBufferReadEnabled() = 0;

    IQW_Stream* m_pOwner;

private:
    void PrepareInsert(int n);
    void SeekAdjust(int length);
    void Realign();
    void PositionSource(int position);
    int ReadIntoCache(int length);
    int CopyOut(unsigned char*& destination, int wanted);

    unsigned char* m_pBuffer;
    int m_iCapacity;
    int m_iFill;
    int m_iKeepLimit;
    int m_iBlockSize;
    int m_iCursor;  // read position relative to buffer byte 0; may lie outside 0..fill
    int m_iWindowStart;
    int m_iBackwardReach;  // in blocks
    int m_iForwardReach;   // in blocks
};
