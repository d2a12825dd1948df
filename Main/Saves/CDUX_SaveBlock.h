// One block of the single save: the serialized form of one part of the live game (the
// settings, or a driver profile's career). A block owns no data: it sizes, writes and
// reads the live career and options of the game model it is made for, so it must be
// sized, written and read against the same live data. The save code makes a block of
// the version it needs, uses it and deletes it.
//
// The bytes of a save come from a memory card and are not trusted: ReadFromBytes is the
// entry for them. It reads only a buffer of exactly the block's layout size, checks the
// block whole first and answers 0 without touching the live data when it is refused.
// docs/formats/saved-data.md describes the layouts.
#pragma once

class CDUX_GameModel;

class CDUX_SaveBlock {
public:
    explicit CDUX_SaveBlock(CDUX_GameModel& model) : m_oModel(model) {}
    virtual ~CDUX_SaveBlock() {}

    // The size in bytes of the block for the current live data.
    virtual int GetBufferSize() = 0;
    // 1 or 2.
    virtual int GetFileVersion() = 0;
    // Writes the live data into a buffer of GetBufferSize() bytes; 1.
    virtual int CopyToBuffer(void* buffer) = 0;
    // Reads a block whose size the buffer's own counts and the live data give (the
    // caller vouches for that many bytes): ReadFromBytes over that size.
    virtual int ReadFromBuffer(void* buffer) = 0;
    // Nothing to merge in any block; 1.
    virtual int MergeFromBuffer(void*) { return 1; }
    // Reads size bytes at hand into the live data: 1; 0 (nothing changed) when size is
    // not the block's layout size or the block does not hold together.
    virtual int ReadFromBytes(const void* buffer, unsigned int size) = 0;

    CDUX_SaveBlock(const CDUX_SaveBlock&) = delete;
    CDUX_SaveBlock& operator=(const CDUX_SaveBlock&) = delete;

protected:
    // The bytes a version adds after the content of version 1, written and read last.
    virtual unsigned int TailSize() const { return 0; }
    virtual void WriteTail(unsigned char*) {}
    virtual void ReadTail(const unsigned char*) {}
    // A version-2 block copies the live options into their snapshot before it writes or
    // reads (the option screens compare with it); version 1 touches no option.
    void TakeSnapshot();

    CDUX_GameModel& m_oModel;
};
