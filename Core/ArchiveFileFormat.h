// The two files of a serialized archive: the image file (".bin": a 32-byte header and
// the memory image) and the pointer file (".ptr": a 32-byte header and three tables of
// fix-ups). Images are memory images of this machine: little-endian, 8-byte pointer
// words. The headers and table entries are read and written field by field.
#pragma once
#include "Platform/Host/ByteOrder.h"
#include "Platform/Types.h"

namespace NOX {

#define GARCHIVEFILE_EXTENSION ".bin"
#define POINTERSFILE_EXTENSION ".ptr"

// Results of loading (StartLoad, Load) and writing.
enum eArchiveResult {
    ARCHIVE_OK = 1,
    ARCHIVE_CANNOT_HOLD_IMAGE = -1,    // the image cannot be held, or is shorter than its header says
    ARCHIVE_BAD_POINTER_FILE = -2,     // wrong version, or tables that are short or name words outside the image
    ARCHIVE_BAD_IMAGE_VERSION = -3,    // wrong version, or a header that is cut short
    ARCHIVE_WRONG_CLASS = -4,          // the archive class differs, or an object's class id is not registered
    ARCHIVE_FILE_MISSING = -5,         // a file cannot be opened (or, when writing, written)
    ARCHIVE_GRAPH_NOT_WRITABLE = -6,   // writing only: the object graph cannot be laid out as an image
};

constexpr u16 kArchiveImageVersion = 11;
constexpr u16 kArchivePointerFileVersion = 2;
constexpr u32 kArchiveHeaderSize = 32;
// The width of a pointer word, and of the virtual-table word an object starts with.
constexpr u32 kArchivePointerWord = sizeof(void*);

// The image file header.
struct SArchiveFileHeader {
    u32 classId;
    u16 version;
    u16 versionHigh;  // must be 0
    u32 imageSize;

    void Read(const unsigned char* p) {
        classId = Host::LoadLE32(p);
        version = Host::LoadLE16(p + 4);
        versionHigh = Host::LoadLE16(p + 6);
        imageSize = Host::LoadLE32(p + 8);
    }
    // The reserved bytes are written as zero.
    void Write(unsigned char* p) const {
        for (u32 i = 0; i < kArchiveHeaderSize; ++i) p[i] = 0;
        Host::StoreLE32(p, classId);
        Host::StoreLE16(p + 4, version);
        Host::StoreLE16(p + 6, versionHigh);
        Host::StoreLE32(p + 8, imageSize);
    }
};

// The pointer file header.
struct SPointerFileHeader {
    u32 classId;
    u16 version;
    u16 versionHigh;  // must be 0
    u32 pointerCount;
    u32 vclassCount;
    u32 lockableCount;

    void Read(const unsigned char* p) {
        classId = Host::LoadLE32(p);
        version = Host::LoadLE16(p + 4);
        versionHigh = Host::LoadLE16(p + 6);
        pointerCount = Host::LoadLE32(p + 8);
        vclassCount = Host::LoadLE32(p + 12);
        lockableCount = Host::LoadLE32(p + 16);
    }
    void Write(unsigned char* p) const {
        for (u32 i = 0; i < kArchiveHeaderSize; ++i) p[i] = 0;
        Host::StoreLE32(p, classId);
        Host::StoreLE16(p + 4, version);
        Host::StoreLE16(p + 6, versionHigh);
        Host::StoreLE32(p + 8, pointerCount);
        Host::StoreLE32(p + 12, vclassCount);
        Host::StoreLE32(p + 16, lockableCount);
    }
    // Bytes of the whole file the counts announce.
    u64 FileSize() const {
        return kArchiveHeaderSize + 4ull * pointerCount + 4ull * vclassCount + 8ull * lockableCount;
    }
};

// Image offset of a pointer word.
struct SPointerFileEntry {
    u32 offset;
};
// Image offset of an object's virtual-table word (which holds the class id in the file).
struct SVClassFileEntry {
    u32 offset;
};
// A block inside the image that stands for a separate allocation (growable-array data).
struct SLockablePointerFileEntry {
    u32 offset;
    u32 size;
};

}  // namespace NOX
