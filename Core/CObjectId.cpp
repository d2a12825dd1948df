/*
 * Manages an id's hash and its name string, which is either owned or the one shared string.
 * OwnName is the gate for writing: it swaps the shared string for a fresh one first, so a change
 * to one loaded id never shows in the others.
 */
#include "Core/CObjectId.h"

#include "Core/GArchive.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"

namespace NOX {

// Defined before the string so that it is constructed first and destroyed last.
GMem CObjectId::m_safetyGMem;
GString CObjectId::m_sSerializationString;

CObjectId::CObjectId() : m_uiHash(0), m_pName(NOX_NEW GString()), m_uiReserved(0) {}

CObjectId::CObjectId(const CObjectId& other)
    : m_uiHash(other.m_uiHash), m_pName(NOX_NEW GString(other.GetName())), m_uiReserved(0) {}

CObjectId& CObjectId::operator=(const CObjectId& other) {
    m_uiHash = other.m_uiHash;
    if (this != &other) {
        if (GString* name = OwnName()) *name = other.GetName();
    }
    return *this;
}

CObjectId::~CObjectId() {
    if (!HasSharedName()) NOX_SAFE_DELETE(m_pName);
}

GString* CObjectId::OwnName() {
    if (HasSharedName()) {
        GString* fresh = NOX_NEW GString();
        if (!fresh) return nullptr;
        m_pName = fresh;
    }
    return m_pName;
}

void CObjectId::SetName(const GString& name) {
    m_uiHash = Hash64(name.c_str());
    // The argument may be this id's own string, as in SetName(GetName()); the text is then already
    // in place and only the hash is refreshed.
    if (&name == m_pName) return;
    if (GString* own = OwnName()) *own = name;
}

bool CObjectId::IsEqual(const char* text) const { return Hash64(text) == m_uiHash; }

unsigned int CObjectId::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(CObjectId));
    if (!archive.IsWalking()) return size;
    unsigned int total = archive >> m_uiHash;
    total += archive >> m_pName;
    total += archive >> m_uiReserved;
    // Only the hash identifies a loaded id.
    if (archive.IsReading()) m_pName = &m_sSerializationString;
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX
