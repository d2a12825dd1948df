/*
 * Wraps one of the device's frame buffers as a texture object that only points at it. Initialize
 * picks the surface by type, and the device later replaces the pointer through
 * SetNativeSurfacePointer. Code that needs the address must use GetNativeSurfacePointer, since the
 * GetNativeSurface override answers null. Locking fails with -1, and attribute, name and device
 * events do nothing.
 */
#include "Engine/Render/CWIIDisplayBuffer.h"

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CRenderDevice.h"

namespace NOX {

namespace {

// Keeps the allocator alive as long as the class name below.
GMem s_NameHolder;

}  // namespace

// Defined after s_NameHolder on purpose: reverse destruction order releases the name first.
const GString CWIIDisplayBuffer::s_sWIIDisplayBufferName("WIIDisplayBuffer");

// Registers the same class id twice, once for creating the object and once for serialization, and
// passes over a registry that does not exist.
void CWIIDisplayBuffer::Register() {
    if (TRegistry<ITexture>* registry = TRegistry<ITexture>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* serial = TSingleton<CSerializationRegistry>::GetInstance()) {
        serial->Register<CWIIDisplayBuffer>(kClassId);
    }
}

ITexture* CWIIDisplayBuffer::Create() { return NOX_NEW CWIIDisplayBuffer(); }

CWIIDisplayBuffer::CWIIDisplayBuffer()
    : m_pNativeSurface(nullptr), m_uiFlags(4), m_uiWidth(0), m_uiHeight(0), m_uiType(eDISPLAYBUFFER_FRONT) {}

CWIIDisplayBuffer::~CWIIDisplayBuffer() { Uninitialize(); }

int CWIIDisplayBuffer::Initialize(eDISPLAYBUFFER_TYPE type, eTEXTUREFORMAT, unsigned int width, unsigned int height,
                                  CRenderDevice* device) {
    m_uiWidth = width;
    m_uiHeight = height;
    m_uiType = type;
    // Without a device the size and type are still stored and the surface pointer stays as it was,
    // null on a new object.
    if (device) {
        u32 index = device->GetFrameBufferIndex();
        // Every type other than eDISPLAYBUFFER_BACK takes the shown buffer. The index is read
        // once, so the pointer goes stale when the device moves on, until the device sets it
        // again.
        m_pNativeSurface = type == eDISPLAYBUFFER_BACK ? device->GetDrawFrameBuffer(index)
                                                        : device->GetShowFrameBuffer(index);
    }
    return 1;
}

unsigned int CWIIDisplayBuffer::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IDisplayBuffer::Serialize(archive);
    if (archive.IsWalking()) {
        // The frame buffer a stored display buffer stood for means nothing in an image.
        total += archive.ReserveRawMemory(0, m_pNativeSurface);
        // Flags, width, height and type follow in a fixed order that stored images depend on; a
        // new field changes the layout.
        total += archive >> m_uiFlags;
        total += archive >> m_uiWidth;
        total += archive >> m_uiHeight;
        total += archive >> m_uiType;
    }
    return SERIALIZE_END(archive, total, start, this);
}

int CWIIDisplayBuffer::LockSurface(SLockedRect*, eTEXTURELOCK, unsigned int, unsigned int) { return -1; }
int CWIIDisplayBuffer::UnlockSurface(unsigned int, unsigned int) { return -1; }
void CWIIDisplayBuffer::SetAttribute(eTEXTUREATTRIBUTE, GVariant) {}
void CWIIDisplayBuffer::SetName(const GString&) {}
void CWIIDisplayBuffer::SetCurrentRenderingSubTexture(unsigned int) {}
GVariant CWIIDisplayBuffer::GetAttribute(eTEXTUREATTRIBUTE) { return GVariant(); }

// One id, made on first use from the class name, serves all display buffers, front and back alike.
const CObjectId& CWIIDisplayBuffer::GetId() const {
    static const CObjectId id = [] {
        CObjectId made;
        made.SetName(s_sWIIDisplayBufferName);
        return made;
    }();
    return id;
}

void CWIIDisplayBuffer::OnResetDevice(CRenderDevice*) {}
void CWIIDisplayBuffer::OnLostDevice(CRenderDevice*) {}
void CWIIDisplayBuffer::OnDestroyDevice(CRenderDevice*) {}
// Nothing to release, as the frame buffer belongs to the device.
void CWIIDisplayBuffer::Uninitialize() {}

}  // namespace NOX
