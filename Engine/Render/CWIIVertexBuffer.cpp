/*
 * Keeps one interleaved vertex array in external memory and lets the graphics processor read it in
 * place. Init makes room for the array, or Serialize claims a loaded block for it; callers then
 * edit the bytes between a lock and an unlock, and SetStream points the processor at each element
 * of the declaration. The const and non-const lock calls share Lock and Unlock, which hold the
 * access table only for the time of the edit. When the heap has no room, Init and Copy empty the
 * buffer concerned, so that its vertex count does not promise bytes it lacks.
 */
#include "Engine/Render/CWIIVertexBuffer.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/ResourceFileFormat.h"
#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"

namespace NOX {

namespace {

// The graphics component type of a stored type. Bytes and shorts read as fractions
// (48-79) are given to the graphics processor as the bytes and shorts they are, with
// the fraction bits below; 32-bit integers, which it cannot read, go as floats.
GXCompType ComponentType(unsigned int type) {
    // The tests run in ascending order and each relies on those before it having failed: type 20
    // is not below 8 or 16 but is below 24, so it is GX_S16. A new range must go in at its numeric
    // place.
    if (type < 8) return GX_S8;
    if (type < 16) return GX_U8;
    if (type < 24) return GX_S16;
    if (type < 32) return GX_U16;
    if (type < DECLTYPE_BYTE1N) return GX_F32;
    if (type < DECLTYPE_UBYTE1N) return GX_S8;
    if (type < DECLTYPE_SHORT1N) return GX_U8;
    if (type < DECLTYPE_USHORT1N) return GX_S16;
    if (type < DECLTYPE_FLOAT1) return GX_U16;
    if (type < DECLTYPE_COLOR5650) return GX_F32;
    if (type <= DECLTYPE_COLOR5551) return GX_RGB565;
    if (type == DECLTYPE_COLOR4444) return GX_RGBA4;
    if (type == DECLTYPE_COLOR8888) return GX_RGBA8;
    return GX_F32;
}

// The fraction bits the graphics processor divides an integer component by: those the
// element's float codec scales by, so that both read the same value. Signed normals are
// the exception: the processor reads them with fixed fractions whatever is given here
// (HasHalfScaleNormal).
u8 FractionBits(unsigned int type) {
    // Unsigned bytes fall in this range too: 64 reads as 64/128 = 0.5, and an unsigned 255 as
    // 255/128, just under 2.
    if (type >= DECLTYPE_BYTE1N && type < DECLTYPE_SHORT1N) return 7;     // bytes: 1/128
    if (type >= DECLTYPE_SHORT1N && type < DECLTYPE_USHORT1N) return 15;  // signed shorts: 1/32768
    if (type >= DECLTYPE_USHORT1N && type < DECLTYPE_FLOAT1) return 16;   // unsigned shorts: 1/65536
    return 0;
}

// Only a CWIIArchive has ReportBadResource, so the archive's real type is tested and any other
// kind gets a console line instead.
void Report(GArchive& archive, u32 id, const char* reason) {
    if (CWIIArchive* wii = dynamic_cast<CWIIArchive*>(&archive)) {
        wii->ReportBadResource(id, reason);
    } else {
        CLog::OnConsole("CWIIVertexBuffer: resource %u: %s\n", id, reason);
    }
}

}  // namespace

// The two registrations are independent: when one registry is not there, the other is still tried.
// Both go by the same class id, the one GetClassId answers.
CWIIVertexBuffer::Registerer::Registerer() {
    if (TRegistry<IVertexBuffer>* registry = TRegistry<IVertexBuffer>::GetInstance()) {
        registry->Register(kClassId, &CWIIVertexBuffer::Create);
    }
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIIVertexBuffer>(kClassId);
    }
}

CWIIVertexBuffer::CWIIVertexBuffer() : m_Resource(RESOURCE_KIND_VERTICES), m_uiAttributeMask(0) {}

// A buffer destroyed while locked still gives its access table back; otherwise one of the limited
// number would stay taken.
CWIIVertexBuffer::~CWIIVertexBuffer() { ReleaseHeldEditor(); }

IVertexBuffer* CWIIVertexBuffer::Create() { return NOX_NEW CWIIVertexBuffer; }

unsigned int CWIIVertexBuffer::GetClassId() const { return kClassId; }

const IVertexBuffer::Declaration* CWIIVertexBuffer::GetVertexDeclaration() const { return &m_Declaration; }

unsigned int CWIIVertexBuffer::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IVertexBuffer::Serialize(archive);
    if (archive.IsWalking()) {
        const bool reading = archive.IsReading();
        // While loading, the pointer field holds a resource key, not an address. The id must be
        // taken from it before SerializeExtMem puts the claimed block there, as the reports below
        // need it.
        const u32 id = reading ? ResourceKeyId(static_cast<u32>(reinterpret_cast<uintptr_t>(m_Resource.m_pData))) : 0;
        total += SerializeExtMem(archive, m_Resource, m_Data.begin(), m_Data.size());
        total += archive >> m_Data;
        total += archive >> m_uiAttributeMask;
        if (reading) {
            // The block claimed is this buffer's from now on.
            m_Data.Adopt(m_Resource.m_pData, m_Resource.m_uiSize);
            // With the reference reset, m_Data alone names the block, so it has a single owner.
            m_Resource = SWIIExtMemSer(RESOURCE_KIND_VERTICES);
            // The archive is asked again because the saved flag tells only how the walk began; the
            // loaded fields are checked only if it is still reading.
            if (!archive.IsReading()) {
                m_uiNumElements = 0;  // the image went corrupt under the walk
            } else if (!CheckLoadedDeclaration()) {
                Report(archive, id, "the vertex declaration is not valid");
            } else if (static_cast<u64>(m_uiNumElements) * m_uiElementSize > m_Data.size()) {
                // The product is formed in 64 bits so that it cannot wrap: 0x10000000 vertices of
                // 32 bytes make 0x200000000, where 32 bits would give 0 and pass. A count of zero
                // passes even without data.
                Report(archive, id, m_Data.begin() ? "the block is smaller than the vertices" : "no vertex data");
                MakeEmpty();
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

int CWIIVertexBuffer::SetStream(unsigned int) const {
    // Cleared before the data test, so a buffer without data ends with an empty mask and not that
    // of an earlier call.
    m_uiAttributeMask = 0;
    unsigned char* data = const_cast<unsigned char*>(m_Data.begin());
    if (!data) return 0;
    const unsigned int n = CountDeclarationElements(m_Declaration.begin(), m_Declaration.size());
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = m_Declaration[i];
        GXAttr attribute;
        GXCompCnt count;
        u32 mask;
        switch (e.m_uiUsage) {
            case DECLUSAGE_POSITION:
                attribute = GX_VA_POS, count = GX_POS_XYZ, mask = MASK_POSITION;
                break;
            case DECLUSAGE_NORMAL:
                attribute = GX_VA_NRM, count = GX_NRM_XYZ, mask = MASK_NORMAL;
                break;
            case DECLUSAGE_COLOR:
                attribute = GX_VA_CLR0, count = GX_CLR_RGBA, mask = MASK_COLOR;
                break;
            case DECLUSAGE_TEXCOORD:
                // The processor has eight texture coordinate attributes, so a higher set is passed
                // over. Set 2 becomes GX_VA_TEX0 + 2 with mask 8 << 2 = 32.
                if (e.m_uiUsageIndex > 7) continue;
                attribute = GX_VA_TEX0 + e.m_uiUsageIndex, count = GX_TEX_ST, mask = MASK_TEXCOORD0 << e.m_uiUsageIndex;
                break;
            case DECLUSAGE_TANGENT:
                attribute = GX_VA_NBT, count = GX_NRM_NBT, mask = MASK_TANGENT;
                break;
            case DECLUSAGE_BINORMAL:
                attribute = GX_VA_NBT, count = GX_NRM_NBT, mask = MASK_BINORMAL;
                break;
            default:
                continue;  // blend weights and indices stay with the processor
        }
        GXSetVtxDesc(attribute, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT1, attribute, count, ComponentType(e.m_uiType), FractionBits(e.m_uiType));
        // The array starts at the element's offset in the first vertex and steps by whole
        // vertices: for offset 12 and a 32-byte vertex, index 3 reads from byte 12 + 3 x 32 = 108.
        // The stride is passed as one byte, which holds at most 255.
        GXSetArray(attribute, data + e.m_uiOffset, static_cast<u8>(m_uiElementSize));
        m_uiAttributeMask |= mask;
    }
    return 0;
}

bool CWIIVertexBuffer::HasHalfScaleNormal() const {
    // SetStream programs every normal element, the last one's array winning.
    bool half = false;
    const unsigned int n = CountDeclarationElements(m_Declaration.begin(), m_Declaration.size());
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = m_Declaration[i];
        if (e.m_uiUsage != DECLUSAGE_NORMAL) continue;
        // Assigned, not accumulated: with a signed byte normal followed by a float one, the answer
        // is false.
        half = (e.m_uiType >= DECLTYPE_BYTE1N && e.m_uiType < DECLTYPE_UBYTE1N) ||
               (e.m_uiType >= DECLTYPE_SHORT1N && e.m_uiType < DECLTYPE_USHORT1N);
    }
    return half;
}

int CWIIVertexBuffer::Init(unsigned int count, const SVertexElement* declaration) {
    // The access table of a lock would point into storage that may move.
    Unlock();
    if (!IVertexBuffer::Init(count, declaration)) {
        m_Data.Resize(0);
        return 0;
    }
    const u64 bytes = static_cast<u64>(count) * m_uiElementSize;
    // The range test must come before the cast: 0x8000000 vertices of 40 bytes need 0x140000000
    // bytes, which cut to 32 bits would ask for only 0x40000000.
    if (bytes > 0xFFFFFFFFull || !m_Data.Resize(static_cast<u32>(bytes))) {
        CLog::OnConsole("CWIIVertexBuffer: no room for %u vertices of %u bytes\n", count, m_uiElementSize);
        MakeEmpty();
        m_Data.Resize(0);
        return 0;
    }
    return 1;
}

void* CWIIVertexBuffer::Lock() const {
    unsigned char* data = const_cast<unsigned char*>(m_Data.begin());
    if (!data || !AcquireEditor(data)) return nullptr;
    // Set only once the table is held, so a refused lock does not change it.
    m_pLockedData = data;
    return data;
}

void CWIIVertexBuffer::Unlock() const {
    ReleaseHeldEditor();
    // The processor reads memory, not the CPU's cache, so edits must be written back before a
    // draw. The whole array is flushed, whatever was changed, and the call does not wait for the
    // flush to finish.
    if (m_Data.begin()) DCFlushRangeNoSync(const_cast<unsigned char*>(m_Data.begin()), m_Data.size());
}

// The mode is ignored: each lock takes a table, and each unlock flushes, through the const pair as
// well.
void* CWIIVertexBuffer::LockData(eLOCKMODE) { return Lock(); }
const void* CWIIVertexBuffer::LockData(eLOCKMODE) const { return Lock(); }
void CWIIVertexBuffer::UnlockData() { Unlock(); }
void CWIIVertexBuffer::UnlockData() const { Unlock(); }

int CWIIVertexBuffer::Copy(IVertexBuffer& target) const {
    if (!IVertexBuffer::Copy(target)) return 0;
    CWIIVertexBuffer* wii = dynamic_cast<CWIIVertexBuffer*>(&target);
    // A target of another class gets the interface's copy alone and still counts as a success; a
    // copy onto itself has no bytes to move.
    if (!wii || wii == this) return 1;
    const u32 bytes = m_Data.size();
    // Freeing first lets the heap use the old block's room when the larger one is asked for.
    if (bytes > wii->m_Data.capacity()) wii->m_Data.Free();  // nothing of it is kept
    if (!wii->m_Data.Resize(bytes)) {
        CLog::OnConsole("CWIIVertexBuffer: no room to copy %u bytes of vertices\n", bytes);
        wii->MakeEmpty();
        return 0;
    }
    // An empty source may have a null pointer, which memcpy must not be given even for zero bytes.
    if (bytes) std::memcpy(wii->m_Data.begin(), m_Data.begin(), bytes);
    return 1;
}

// Leaves the target as it is and reports success.
int CWIIVertexBuffer::Instance(IVertexBuffer&) const { return 1; }

}  // namespace NOX
