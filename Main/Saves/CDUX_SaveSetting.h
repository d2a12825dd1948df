// The settings block: the track records of every driver and the options that belong to
// the console rather than to a profile. Version 1 holds the track records only (4 + 32 n
// bytes); version 2, the one written, adds the language, the two screen offsets and the
// five settings tip flags (13 bytes more).
//
// A block holds n records; the track-record table keeps the records it was populated
// with, and the block is read into the first n of them (their names are not saved).
// A block of more records than the table holds is refused.
#pragma once
#include "Main/Saves/CDUX_SaveBlock.h"

class CDUX_SaveSetting001 : public CDUX_SaveBlock {
public:
    static constexpr unsigned int kHeaderSize = 4;
    static constexpr unsigned int kRecordSize = 32;

    using CDUX_SaveBlock::CDUX_SaveBlock;

    int GetBufferSize() override;
    int GetFileVersion() override { return 1; }
    int CopyToBuffer(void* buffer) override;
    int ReadFromBuffer(void* buffer) override;
    int ReadFromBytes(const void* buffer, unsigned int size) override;

protected:
    unsigned int SizeFor(unsigned int records) const { return kHeaderSize + kRecordSize * records + TailSize(); }
};

class CDUX_SaveSetting002 : public CDUX_SaveSetting001 {
public:
    static constexpr unsigned int kTailSize = 13;

    using CDUX_SaveSetting001::CDUX_SaveSetting001;

    int GetFileVersion() override { return 2; }

protected:
    unsigned int TailSize() const override { return kTailSize; }
    void WriteTail(unsigned char* tail) override;
    void ReadTail(const unsigned char* tail) override;
};
