// Builds a resource file (".res", docs/formats/res.md): records are added one by one,
// each getting the next id from 1, and the file is laid out in that order, every
// record's data right after the table, back to back.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GString.h"
#include "Platform/Types.h"

namespace NOX {

class CResourceFileWriter {
public:
    // classId: the class of the archive that will load the file.
    explicit CResourceFileWriter(u32 classId);
    ~CResourceFileWriter();

    // A record of kind 1 to 5 holding a copy of size bytes at data (null only with
    // size 0). Its key, or 0 when the kind is not a data kind, the ids are used up or
    // there is no memory.
    u32 AddData(u32 kind, const void* data, u32 size);
    // A record of kind 13 to 15 naming an outside file of the archive's directory
    // (loaded as kind - 12). 0 for another kind, an empty name or one that does not
    // fit the reader's limit.
    u32 AddOutsideFile(u32 kind, const char* name);
    // A record of a kind that carries nothing (0, 6 to 12).
    u32 AddEmpty(u32 kind);

    unsigned long GetCount() const { return m_Records.size(); }
    void Clear();
    // The whole file; empty when there is no memory or the file would pass 4 GiB.
    void GetFile(CGrowableArray<unsigned char>& out) const;

    CResourceFileWriter(const CResourceFileWriter&) = delete;
    CResourceFileWriter& operator=(const CResourceFileWriter&) = delete;

private:
    struct SRecord {
        u32 key;
        CGrowableArray<unsigned char>* bytes;  // the data, or the name with its zero; null for none
    };
    u32 Add(u32 kind, const void* bytes, u32 size);

    u32 m_uiClassId;
    CGrowableArray<SRecord> m_Records;
};

}  // namespace NOX
