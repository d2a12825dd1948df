/*
 * Serialises a graphics library into one record stream in memory: a format tag, then resources,
 * pages and textures, each section a label, a count and that many records. Every entry is first
 * copied into a fixed-layout struct, and a field table describes that struct to the record writer.
 * The caller's bytes are replaced only once the whole stream has been written.
 */
#include "tools/texwrite/GfxLibWriter.h"

#include <cstddef>
#include <cstring>

#include "IOLib/CRWStruct.h"
#include "IOLib/CRecordWriter.h"

namespace TexWrite {

namespace {

// The three records as the player reads them (their field tables are the format's).
struct SResource {
    char szName[260];
    char bStatic;
};
struct SPage {
    char szName[260];
    int32_t iResNr, iSizeX, iSizeY;
};
struct STexture {
    int32_t dwID, iTexNr, aiX[2], aiY[2];
    char bRot;
};

// The tables tie each field's name and kind to its offset, with the number of elements last (2 for
// the aiX and aiY pairs). A field added to a struct needs a row here and a higher field count in
// the matching SStruct below.
const CRWStruct::SField kResourceFields[] = {
    {"szName", CRWStruct::eKind_String, offsetof(SResource, szName), nullptr, 1},
    {"bStatic", CRWStruct::eKind_Bool, offsetof(SResource, bStatic), nullptr, 1},
};
const CRWStruct::SField kPageFields[] = {
    {"szName", CRWStruct::eKind_String, offsetof(SPage, szName), nullptr, 1},
    {"iResNr", CRWStruct::eKind_Int, offsetof(SPage, iResNr), nullptr, 1},
    {"iSizeX", CRWStruct::eKind_Int, offsetof(SPage, iSizeX), nullptr, 1},
    {"iSizeY", CRWStruct::eKind_Int, offsetof(SPage, iSizeY), nullptr, 1},
};
const CRWStruct::SField kTextureFields[] = {
    {"dwID", CRWStruct::eKind_Int, offsetof(STexture, dwID), nullptr, 1},
    {"iTexNr", CRWStruct::eKind_Int, offsetof(STexture, iTexNr), nullptr, 1},
    {"aiX", CRWStruct::eKind_Int, offsetof(STexture, aiX), nullptr, 2},
    {"aiY", CRWStruct::eKind_Int, offsetof(STexture, aiY), nullptr, 2},
    {"bRot", CRWStruct::eKind_Bool, offsetof(STexture, bRot), nullptr, 1},
};
const CRWStruct::SStruct kResource = {static_cast<int>(sizeof(SResource)), 2, kResourceFields};
const CRWStruct::SStruct kPage = {static_cast<int>(sizeof(SPage)), 4, kPageFields};
// The size is the whole struct's, padding included: the fields of STexture take 25 bytes, but with
// 4-byte alignment sizeof gives 28.
const CRWStruct::SStruct kTexture = {static_cast<int>(sizeof(STexture)), 5, kTextureFields};

// Fits a name into its fixed field and refuses one that leaves no room for the ending zero: 259
// characters pass, 260 do not. Clearing the field first keeps stray memory out of the bytes after
// the name.
bool CopyName(char (&out)[260], const std::string& name) {
    std::memset(out, 0, sizeof out);
    if (name.size() >= sizeof out) return false;
    std::memcpy(out, name.c_str(), name.size());
    return true;
}

}  // namespace

bool BuildGfxLibrary(const GfxLibrary& library, std::string& bytes, int format) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    bool ok = writer.WriteTag();
    // Once a write fails, ok stays false and the && skips every later write, so the loops run on
    // without adding to the stream.
    ok = ok && writer.WriteStr("NumRes") && writer.WriteInt(static_cast<int>(library.resources.size()));
    for (const LibResource& r : library.resources) {
        SResource record{};
        if (!CopyName(record.szName, r.name)) return false;
        record.bStatic = r.isStatic ? 1 : 0;
        ok = ok && writer.Write(&record, &kResource);
    }
    ok = ok && writer.WriteStr("NumTex") && writer.WriteInt(static_cast<int>(library.pages.size()));
    for (const LibPage& p : library.pages) {
        SPage record{};
        if (!CopyName(record.szName, p.name)) return false;
        record.iResNr = p.resource;
        record.iSizeX = p.width;
        record.iSizeY = p.height;
        ok = ok && writer.Write(&record, &kPage);
    }
    // Labels and types cross over here: pages were counted under "NumTex", and the library's
    // textures go under "NumSpr".
    ok = ok && writer.WriteStr("NumSpr") && writer.WriteInt(static_cast<int>(library.textures.size()));
    for (const LibTexture& t : library.textures) {
        STexture record{};
        record.dwID = t.id;
        record.iTexNr = t.page;
        // Edges are stored in pairs by axis, not as a corner and a size: a rectangle from 16 to 48
        // across gives aiX = {16, 48}.
        record.aiX[0] = t.left;
        record.aiX[1] = t.right;
        record.aiY[0] = t.top;
        record.aiY[1] = t.bottom;
        record.bRot = t.turned ? 1 : 0;
        ok = ok && writer.Write(&record, &kTexture);
    }
    if (!ok) return false;
    // The length is passed explicitly because binary records contain zero bytes, which would cut a
    // plain C string short.
    bytes.assign(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
    return true;
}

}  // namespace TexWrite
