// The identity of an engine object: the 64-bit hash of its name, and the name itself.
// Ids are compared by hash alone. An id read from an archive keeps only its hash: its
// name is the one shared, empty serialization string, never freed nor written to.
#pragma once
#include "Core/GMem.h"
#include "Core/GString.h"
#include "Platform/Types.h"

namespace NOX {

class GArchive;

class CObjectId {
public:
    // Hash 0 (not the hash of the empty text) and an empty name of its own.
    CObjectId();
    CObjectId(const CObjectId& other);
    // Copies the hash and the name text; an id holding the shared serialization string
    // first takes a string of its own.
    CObjectId& operator=(const CObjectId& other);
    ~CObjectId();

    // The hash becomes Hash64 of the text, and the text is copied into the id's string.
    void SetName(const GString& name);
    // Does the text hash to this id?
    bool IsEqual(const char* text) const;
    // Ids are the same when their hashes are, whatever text they hold.
    bool operator==(const CObjectId& other) const { return m_uiHash == other.m_uiHash; }
    bool operator!=(const CObjectId& other) const { return m_uiHash != other.m_uiHash; }
    u64 GetHash() const { return m_uiHash; }
    const GString& GetName() const { return m_pName ? *m_pName : m_sSerializationString; }
    bool HasSharedName() const { return !m_pName || m_pName == &m_sSerializationString; }

    // The id's step of the archive walk: the hash, the name (walked once), the reserved
    // word; when loading, the name then becomes the shared serialization string.
    unsigned int Serialize(GArchive& archive);

    // Keeps the allocator and the memory lock alive as long as the ids of the program.
    static GMem m_safetyGMem;
    // The name of every id read from an archive; empty.
    static GString m_sSerializationString;

private:
    // The string this id may write to, allocated when it still shares the serialization string.
    GString* OwnName();

    u64 m_uiHash;
    GString* m_pName;  // owned, or the shared serialization string
    u32 m_uiReserved;
};

}  // namespace NOX
