// An archive reader: something the directory and packed entries are read from.
#pragma once
#include <cstdint>

class CAbsMixerLib {
public:
    static constexpr int kNameSize = 260;

    // One directory record as read from the archive.
    struct SFileInfo {
        char name[kNameSize];
        int32_t offset;
        int32_t packedSize;
        int32_t size;
        int32_t reserved1;
        int32_t reserved2;
        uint8_t packed;
    };

    // The record kept per entry while the archive is open.
    struct SRTFileInfo {
        int32_t offset;
        int32_t packedSize;
        int32_t size;
        uint8_t packed;
    };

    virtual ~CAbsMixerLib() {}

    // Bytes read from the archive at its current position (fewer at its end).
    virtual int Read(void* destination, int length) = 0;

    // Reads one directory record, field by field, and unscrambles its name. Returns 1,
    // or 0 when the record is cut short or its stored name length is outside 1..260
    // (the name is then left empty). The first argument is not consulted.
    static int ReadFileInfo(void* file, SFileInfo* info, CAbsMixerLib* library);
};
