/*
 * Describes a depth surface by size, format and flags, with no memory behind it. Register makes
 * the class creatable by its id and known to serialization; a new object then gets its values from
 * the sized Initialize or from an archive through Serialize. Locking and the other two Initialize
 * forms answer -1, while attribute, name and device events are accepted and ignored. The bit
 * counts are worked out from the stored format on each call.
 */
#include "Engine/Render/CWIIDepthStencil.h"

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/TextureFormatInfo.h"

namespace NOX {

namespace {

// Keeps the allocator alive as long as the class name below.
GMem s_NameHolder;

}  // namespace

// Must stay defined after s_NameHolder: objects of one source file are destroyed in reverse order,
// so the name goes while the holder still exists.
const GString CWIIDepthStencil::s_sDepthStencilName("WIIDepthStencil");

void CWIIDepthStencil::Register() {
    // Each registry is looked up on its own, so a missing one is skipped and the other still gets
    // the class.
    if (TRegistry<ITexture>* registry = TRegistry<ITexture>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* serial = TSingleton<CSerializationRegistry>::GetInstance()) {
        serial->Register<CWIIDepthStencil>(kClassId);
    }
}

ITexture* CWIIDepthStencil::Create() { return NOX_NEW CWIIDepthStencil(); }

// Until Initialize or an archive sets other values, the object reports a 0 by 0 surface in D16,
// that is 16 depth bits and no stencil.
CWIIDepthStencil::CWIIDepthStencil()
    : m_pNativeSurface(nullptr), m_uiFlags(0x1000000), m_uiWidth(0), m_uiHeight(0), m_uiFormat(eTEXTUREFORMAT_D16) {}

CWIIDepthStencil::~CWIIDepthStencil() { Uninitialize(); }

int CWIIDepthStencil::Initialize(unsigned int width, unsigned int height, unsigned int, eTEXTUREFORMAT format,
                                 eMultisampleType, CRenderDevice*) {
    m_uiWidth = width;
    m_uiHeight = height;
    m_uiFormat = static_cast<u32>(format);
    m_pNativeSurface = nullptr;
    return 1;
}

int CWIIDepthStencil::Initialize(const ITexture*, eTEXTUREFORMAT) { return -1; }
int CWIIDepthStencil::Initialize(CRenderDevice*) { return -1; }

// The order of the fields is the order in the archive, so changing it here breaks images already
// written. The byte counts are summed into the total handed to SERIALIZE_END, and an archive that
// is not walking gets only the base class part.
unsigned int CWIIDepthStencil::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IDepthStencil::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive.ReserveRawMemory(0, m_pNativeSurface);
        total += archive >> m_uiFlags;
        total += archive >> m_uiWidth;
        total += archive >> m_uiHeight;
        total += archive >> m_uiFormat;
    }
    return SERIALIZE_END(archive, total, start, this);
}

void CWIIDepthStencil::Dump() const { (void)GetDepthBits(); }

int CWIIDepthStencil::LockSurface(SLockedRect*, eTEXTURELOCK, unsigned int, unsigned int) { return -1; }
int CWIIDepthStencil::UnlockSurface(unsigned int, unsigned int) { return -1; }
void CWIIDepthStencil::SetAttribute(eTEXTUREATTRIBUTE, GVariant) {}
void CWIIDepthStencil::SetName(const GString&) {}
void CWIIDepthStencil::SetCurrentRenderingSubTexture(unsigned int) {}

// A format read from an archive may be any word: only the table's own formats have bits.
int CWIIDepthStencil::GetDepthBits() const { return GetTextureFormatBits(static_cast<int>(m_uiFormat)); }

GVariant CWIIDepthStencil::GetAttribute(eTEXTUREATTRIBUTE) { return GVariant(); }

// The id is built on the first call and shared by every instance, so it names the class and cannot
// tell two depth stencils apart.
const CObjectId& CWIIDepthStencil::GetId() const {
    static const CObjectId id = [] {
        CObjectId made;
        made.SetName(s_sDepthStencilName);
        return made;
    }();
    return id;
}

void CWIIDepthStencil::OnResetDevice(CRenderDevice*) {}
void CWIIDepthStencil::OnLostDevice(CRenderDevice*) {}
void CWIIDepthStencil::OnDestroyDevice(CRenderDevice*) {}
void CWIIDepthStencil::Uninitialize() {}

// Counts only the depth part, unlike GetDepthBits, which takes the whole texel from the format
// table. D24X4S4, for example, gives 24 here and 4 in GetStencilBufferBits; the X bits are counted
// in neither.
unsigned int CWIIDepthStencil::GetDepthBufferBits() const {
    switch (m_uiFormat) {
        case eTEXTUREFORMAT_D16_LOCKABLE: return 16;
        case eTEXTUREFORMAT_D32: return 32;
        case eTEXTUREFORMAT_D15S1: return 15;
        case eTEXTUREFORMAT_D24S8: return 24;
        case eTEXTUREFORMAT_D24X8: return 24;
        case eTEXTUREFORMAT_D24X4S4: return 24;
        case eTEXTUREFORMAT_D32F_LOCKABLE: return 32;
        case eTEXTUREFORMAT_D24FS8: return 24;
        case eTEXTUREFORMAT_D16: return 16;
        default: return 0;
    }
}

// Depth formats without a stencil part, such as D24X8 or D32, reach the default and give 0.
unsigned int CWIIDepthStencil::GetStencilBufferBits() const {
    switch (m_uiFormat) {
        case eTEXTUREFORMAT_D15S1: return 1;
        case eTEXTUREFORMAT_D24S8: return 8;
        case eTEXTUREFORMAT_D24X4S4: return 4;
        case eTEXTUREFORMAT_D24FS8: return 8;
        default: return 0;
    }
}

}  // namespace NOX
