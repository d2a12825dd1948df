/*
 * Gives each scene node a run-unique number on top of its name id. Construction, copying and
 * loading draw from one counter, while assignment and the prototype constructor do not.
 */
#include "Core/CObject3dId.h"

#include "Core/GArchive.h"

namespace NOX {

namespace {
u32 s_uiUniqueIdCounter = 0;
}

CObject3dId::CObject3dId() : m_uiUniqueId(GenerateUniqueId()) {}

CObject3dId::CObject3dId(SSerializationPrototype) : m_uiUniqueId(0) {}

CObject3dId::CObject3dId(const CObject3dId& other) : CObjectId(other), m_uiUniqueId(GenerateUniqueId()) {}

CObject3dId& CObject3dId::operator=(const CObject3dId& other) {
    CObjectId::operator=(other);
    return *this;
}

u32 CObject3dId::GenerateUniqueId() { return ++s_uiUniqueIdCounter; }

u32 CObject3dId::GetLastUniqueId() { return s_uiUniqueIdCounter; }

unsigned int CObject3dId::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(CObject3dId));
    if (!archive.IsWalking()) return size;
    unsigned int total = CObjectId::Serialize(archive);
    total += archive.StepRunNumber(m_uiUniqueId);
    // Must follow the step above, which would otherwise overwrite the fresh number with the stored
    // one.
    if (archive.IsReading()) m_uiUniqueId = GenerateUniqueId();
    // Skips the bytes of the object not yet walked, such as tail padding.
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX
