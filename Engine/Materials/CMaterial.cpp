/*
 * Gives materials their shared base: identity, serialization, copying and the check that skips a
 * repeated set-up. Each set-up is known by a configuration id, which StartSetUp compares with the
 * one the device holds. WriteMaterialState is the path by which values reach the device's current
 * render-state level. The vertex, file and effect methods are plain defaults.
 */
#include "Engine/Materials/CMaterial.h"

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

u32 CMaterial::s_uiCfgID = 0;
CMaterial::RecordingQuery CMaterial::s_pfnRecordingQuery = nullptr;

CMaterial::CMaterial(const char* name)
    : m_ePipeline(eMATERIALPIPELINE_0), m_uiReserved(0), m_Id(), m_uiCfgID(GetUnusedCfgID()), m_uiReserved2(0) {
    m_Id.SetName(GString(name));
}

// Takes no id from the counter: a prototype keeps 0 until Serialize reads an image into it.
CMaterial::CMaterial(SSerializationPrototype)
    : m_ePipeline(eMATERIALPIPELINE_0), m_uiReserved(0), m_Id(), m_uiCfgID(0), m_uiReserved2(0) {}

CMaterial::~CMaterial() {}

u32 CMaterial::GetUnusedCfgID() {
    // Counted up before use, so the first id given out is 1.
    ++s_uiCfgID;
    // After a wrap the id 0 would stand for "no material" in the device.
    if (s_uiCfgID == 0) ++s_uiCfgID;
    return s_uiCfgID;
}

unsigned int CMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    // The order of these steps is the field order in the archive and must stay the same for
    // reading and writing.
    if (archive.IsWalking()) {
        total += archive.DeserializeEnum(m_ePipeline);
        total += archive >> m_uiReserved;
        total += archive >> m_Id;
        total += archive.StepRunNumber(m_uiCfgID);
        total += archive >> m_uiReserved2;
        if (archive.IsReading()) {
            // The set-up the image recorded is not the graphics processor's.
            m_uiCfgID = GetUnusedCfgID();
            SettleLoadedEnum(m_ePipeline, 2, eMATERIALPIPELINE_0);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CMaterial::HasAnyRequiredVElem(const IVertexBuffer*, unsigned int, unsigned int) const { return true; }

// Looks at usage index 0 only; null vertices or an empty list give false.
bool CMaterial::HasAnyUsage(const IVertexBuffer* vertices, std::initializer_list<unsigned int> usages) {
    if (!vertices) return false;
    for (unsigned int usage : usages) {
        if (vertices->Has(usage, 0)) return true;
    }
    return false;
}

bool CMaterial::HasAllRequiredVElem(const VertexBufferArray&, unsigned int, unsigned int) const { return true; }

int CMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    destination.m_ePipeline = m_ePipeline;
    destination.m_Id = m_Id;  // a destination holding the shared name gets a name of its own
    // The copy shares the id, so StartSetUp takes source and copy for the same set-up and skips
    // the second one.
    destination.m_uiCfgID = m_uiCfgID;
    return 1;
}

int CMaterial::CreateFromFile(const GString&, const GString&) { return -1; }

const void* CMaterial::GetEffect() const { return nullptr; }

void* CMaterial::GetEffect() { return nullptr; }

// Null tells the caller that there is nothing to do: either no device exists or it already holds
// this set-up.
CRenderDevice* CMaterial::StartSetUp() const {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    if (!device || device->GetLastMaterial() == m_uiCfgID) return nullptr;
    // A set-up recorded into a display list is not what the graphics processor holds.
    if (!IsRecording()) device->SetLastMaterial(m_uiCfgID);
    // While recording, the device is returned but its last material stays as it was, so the next
    // real set-up is not skipped.
    return device;
}

void WriteMaterialState(CRenderDevice& device, u32 key, uintptr_t value) {
    // The key indexes both arrays below, so one past the end is dropped.
    if (key >= kRenderStateCount) return;
    SRenderStateLevel& level = device.GetCurrentRenderStates();
    level.auiValues[key] = value;
    // Marked even when the value has not changed.
    level.aucDirty[key] = 1;
}

}  // namespace NOX
