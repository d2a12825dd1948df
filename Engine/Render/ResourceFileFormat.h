// The resource file (".res") beside every archive of the console: the bulk data the
// objects of the image keep in external memory (texture files, vertex and index bytes),
// or the names of outside files that hold it (docs/formats/res.md). Big-endian, read and
// written field by field.
#pragma once
#include "Platform/Host/ByteOrder.h"
#include "Platform/Types.h"

namespace NOX {

#define RESFILE_EXTENSION ".res"

constexpr u32 kResourceFileHeaderSize = 32;
constexpr u16 kResourceFileVersion = 1;
constexpr u32 kResourceRecordSize = 12;
// The longest outside-file name a record may hold, its terminating zero included.
constexpr u32 kResourceNameMax = 272;
// Ids are the key's upper 28 bits.
constexpr u32 kResourceIdMax = 0x0FFFFFFFu;

// Resource kinds, the key's low four bits.
enum eResourceKind {
    RESOURCE_KIND_NONE = 0,
    RESOURCE_KIND_TEXTURE = 1,  // a texture file (TPL)
    RESOURCE_KIND_VERTICES = 4,
    RESOURCE_KIND_INDICES = 5,
    // 1 to 5 carry their bytes in the resource file.
    RESOURCE_KIND_LAST_DATA = 5,
    // 13 to 15 name an outside file in the archive's directory, loaded as kind 1 to 3.
    RESOURCE_KIND_FIRST_OUTSIDE = 13,
    RESOURCE_KIND_LAST_OUTSIDE = 15,
    RESOURCE_KIND_OUTSIDE_SHIFT = 12,
};

inline u32 ResourceKey(u32 id, u32 kind) { return (id << 4) | (kind & 15u); }
inline u32 ResourceKeyId(u32 key) { return key >> 4; }
inline u32 ResourceKeyKind(u32 key) { return key & 15u; }

struct SResourceFileHeader {
    u32 classId;
    u16 version;
    u16 reserved;  // must be 0
    u32 count;     // table records

    void Read(const unsigned char* p) {
        classId = Host::LoadBE32(p);
        version = Host::LoadBE16(p + 4);
        reserved = Host::LoadBE16(p + 6);
        count = Host::LoadBE32(p + 8);
    }
    // The reserved bytes are written as zero.
    void Write(unsigned char* p) const {
        for (u32 i = 0; i < kResourceFileHeaderSize; ++i) p[i] = 0;
        Host::StoreBE32(p, classId);
        Host::StoreBE16(p + 4, version);
        Host::StoreBE16(p + 6, reserved);
        Host::StoreBE32(p + 8, count);
    }
};

// One record of the table.
struct SWIIResourceOffset {
    u32 key;     // id << 4 | kind
    u32 offset;  // where the record's data starts in the file
    u32 size;    // bytes of data (an outside-file name: its length with the zero)

    void Read(const unsigned char* p) {
        key = Host::LoadBE32(p);
        offset = Host::LoadBE32(p + 4);
        size = Host::LoadBE32(p + 8);
    }
    void Write(unsigned char* p) const {
        Host::StoreBE32(p, key);
        Host::StoreBE32(p + 4, offset);
        Host::StoreBE32(p + 8, size);
    }
};

}  // namespace NOX
