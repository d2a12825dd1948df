/*
 * Collects resource records in memory and lays them out as one file image. The three public adders
 * check the kind and pass the bytes to Add, which copies them and gives the record its key.
 * GetFile then writes the header, the table and the data in the order of adding, without changing
 * the records. The writer owns the copies until Clear.
 */
#include "Engine/Render/CResourceFileWriter.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "Engine/Render/ResourceFileFormat.h"

namespace NOX {

CResourceFileWriter::CResourceFileWriter(u32 classId) : m_uiClassId(classId) {}

CResourceFileWriter::~CResourceFileWriter() { Clear(); }

void CResourceFileWriter::Clear() {
    for (unsigned long i = 0; i < m_Records.size(); ++i) NOX_SAFE_DELETE(m_Records[i].bytes);
    m_Records.clear();
}

u32 CResourceFileWriter::Add(u32 kind, const void* bytes, u32 size) {
    // Ids follow the record's position: with three records held the next id is 4. Starting at 1
    // leaves 0 free as the failure result.
    const u32 id = static_cast<u32>(m_Records.size()) + 1;
    if (id > kResourceIdMax) return 0;
    SRecord record = {ResourceKey(id, kind), nullptr};
    if (bytes) {
        record.bytes = NOX_NEW CGrowableArray<unsigned char>;
        if (!record.bytes) return 0;
        record.bytes->resize(size);
        // A resize that finds no memory shows only in the size, so it is compared before the copy.
        if (record.bytes->size() != size) {
            NOX_SAFE_DELETE(record.bytes);
            return 0;
        }
        if (size) std::memcpy(record.bytes->begin(), bytes, size);
    }
    m_Records.push_back(record);
    // The record was not appended, so nothing else owns its bytes and they are freed here.
    if (m_Records.size() != id) {
        NOX_SAFE_DELETE(record.bytes);
        return 0;
    }
    return record.key;
}

u32 CResourceFileWriter::AddData(u32 kind, const void* data, u32 size) {
    if (kind < RESOURCE_KIND_TEXTURE || kind > RESOURCE_KIND_LAST_DATA || (!data && size)) return 0;
    // Add takes null as a record without bytes. An empty data record therefore passes this
    // address, and gets an array of size 0.
    static const unsigned char kNothing = 0;
    return Add(kind, data ? data : &kNothing, size);
}

u32 CResourceFileWriter::AddOutsideFile(u32 kind, const char* name) {
    if (kind < RESOURCE_KIND_FIRST_OUTSIDE || kind > RESOURCE_KIND_LAST_OUTSIDE || !name) return 0;
    // The terminating zero is counted and stored: "a" gives 2 and passes, "" gives 1 and is
    // refused.
    const size_t length = std::strlen(name) + 1;
    if (length < 2 || length > kResourceNameMax) return 0;
    return Add(kind, name, static_cast<u32>(length));
}

u32 CResourceFileWriter::AddEmpty(u32 kind) {
    if ((kind >= RESOURCE_KIND_TEXTURE && kind <= RESOURCE_KIND_LAST_DATA) || kind >= RESOURCE_KIND_FIRST_OUTSIDE) {
        return 0;
    }
    return Add(kind, nullptr, 0);
}

void CResourceFileWriter::GetFile(CGrowableArray<unsigned char>& out) const {
    out.clear();
    const u32 count = static_cast<u32>(m_Records.size());
    u64 size = kResourceFileHeaderSize + static_cast<u64>(count) * kResourceRecordSize;
    for (u32 i = 0; i < count; ++i) size += m_Records[i].bytes ? m_Records[i].bytes->size() : 0;
    // The total is summed in 64 bits because table offsets have only 32; a larger file is refused
    // before any offset could wrap.
    if (size > 0xFFFFFFFFull) return;
    out.resize(static_cast<unsigned long>(size));
    if (out.size() != size) {
        out.clear();
        return;
    }
    unsigned char* file = out.begin();
    SResourceFileHeader header = {m_uiClassId, kResourceFileVersion, 0, count};
    header.Write(file);
    // If the data start at S, records of 10, 0 and 6 bytes get offsets S, S+10 and S+10, and the
    // file ends at S+16.
    u32 at = kResourceFileHeaderSize + count * kResourceRecordSize;
    for (u32 i = 0; i < count; ++i) {
        const SRecord& record = m_Records[i];
        const u32 bytes = record.bytes ? static_cast<u32>(record.bytes->size()) : 0;
        SWIIResourceOffset entry = {record.key, at, bytes};
        entry.Write(file + kResourceFileHeaderSize + i * kResourceRecordSize);
        if (bytes) std::memcpy(file + at, record.bytes->begin(), bytes);
        at += bytes;
    }
}

}  // namespace NOX
