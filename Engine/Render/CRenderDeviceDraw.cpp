// The render device's draw calls: the immediate draw of 2D arrays (the menus' shapes,
// texts and pictures), the same from one vertex and one index buffer (debug shapes,
// sectors, lines), and the indexed draw from the current vertex streams and index
// buffer that meshes use once their material has set the graphics processor up.
#include "Core/CLog.h"
#include "Core/GVector2.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

ITexture2d* s_pLastTextureUP = nullptr;
bool s_bLastPal32Bit = false;

namespace {

// The 2D immediate draw's depth: every vertex lies just in front of z = 0.
constexpr float kImmediateDepth = 0.00001f;

// Vertices one GXBegin can announce.
constexpr u32 kMaxDrawVertices = 0xFFFF;

GXColor ToGX(const GColor& c) { return GXColor{c.r, c.g, c.b, c.a}; }

// The attributes a stream set up in its last SetStream; 0 for a buffer of another kind.
u32 AttributeMaskOf(const IVertexBuffer* stream) {
    if (stream->GetClassId() != CWIIVertexBuffer::kClassId) return 0;
    return static_cast<const CWIIVertexBuffer*>(stream)->GetAttributeMask();
}

// How many times each vertex index follows itself in the command stream for the sum of
// the streams' attribute masks (one index per attribute); 0 for a sum the draw cannot
// lay out.
u32 CopiesPerVertex(u32 maskSum) {
    switch (maskSum) {
        case 3: case 5: case 9: return 2;
        case 7: case 11: case 13: return 3;
        case 15: case 27: case 29: return 4;
        case 31: return 5;
        default: return 0;
    }
}

// The 16-bit indices of an index buffer and their count; null for a buffer of another kind.
const u16* IndexDataOf(const IIndexBuffer* indices, u32& count) {
    count = 0;
    if (!indices || indices->GetClassId() != CWIIIndexBuffer16::kClassId) return nullptr;
    const CExtMemBytes& data = static_cast<const CWIIIndexBuffer16*>(indices)->GetData();
    if (!data.begin()) return nullptr;
    count = indices->GetNumElements();
    return reinterpret_cast<const u16*>(data.begin());
}

// An indexed draw's primitive, through the half-scale normal matrix when its normals are
// read at twice their length; the end goes back to slot 0, which every other draw uses.
void BeginWithNormalMatrix(u32 primitive, u32 count, bool halfScaleNormal) {
    if (halfScaleNormal) GXSetCurrentMtx(CRenderDevice::kHalfScaleNormalMatrix);
    GXBegin(primitive, GX_VTXFMT1, static_cast<u16>(count));
}

void EndWithNormalMatrix(bool halfScaleNormal) {
    GXEnd();
    if (halfScaleNormal) GXSetCurrentMtx(GX_PNMTX0);
}

void WriteIndex(u16 index, u32 copies) {
    for (u32 c = 0; c < copies; ++c) GXPosition1x16(index);
}

}  // namespace

void CRenderDevice::ResetImmediateTextureCache() {
    s_pLastTextureUP = nullptr;
    s_bLastPal32Bit = false;
}

void CRenderDevice::ResetDrawCaches() {
    m_uiLastMaterial = 0;
    ResetImmediateTextureCache();
}

bool CRenderDevice::BindImmediateTexture(ITexture2d* texture, bool useCache, eTEXTUREFILTER magFilter,
                                         eTEXTUREFILTER minFilter, eTEXTUREFILTER mipFilter, eTEXTUREADDRESS wrapS,
                                         eTEXTUREADDRESS wrapT) {
    if (useCache) {
        if (texture == s_pLastTextureUP) return s_bLastPal32Bit;
        s_pLastTextureUP = texture;
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    }
    bool twoMaps = false;
    if (CWIITexture2d* t = WIIPrepareTexture(texture)) {
        // A value without a graphics counterpart keeps the texture's own.
        const int min = GXMinFilterOf(minFilter, mipFilter);
        const int mag = GXMagFilterOf(magFilter);
        t->SetSamplerFilters(min >= 0 ? static_cast<u32>(min) : t->GetMinFilter(),
                             mag >= 0 ? static_cast<u32>(mag) : t->GetMagFilter());
        const int s = GXWrapModeOf(wrapS);
        const int tt = GXWrapModeOf(wrapT);
        t->SetSamplerWrapModes(s >= 0 ? static_cast<u32>(s) : t->GetWrapS(),
                               tt >= 0 ? static_cast<u32>(tt) : t->GetWrapT());
        twoMaps = WIILoadTexture(t, GX_TEXMAP0) == 2;
    }
    if (useCache) s_bLastPal32Bit = twoMaps;
    return twoMaps;
}

int CRenderDevice::DrawIndexedPrimitiveUP(eMeshPrimitiveType type, const GVector2* positions,
                                          const GVector2* texCoords, const GColor* colors, u32 vertexCount, u32,
                                          const GColor& modulate, eTEXTUREFILTER magFilter, eTEXTUREFILTER minFilter,
                                          eTEXTUREFILTER mipFilter, eTEXTUREADDRESS wrapS, eTEXTUREADDRESS wrapT) {
    FlushRenderStates();
    const u32 primitive = GXPrimitiveOf(type);
    // A primitive opened without vertices would leave the command stream waiting for them.
    if (!positions || vertexCount == 0 || primitive == kNoPrimitive) return 1;
    const u32 count = vertexCount < kMaxDrawVertices ? vertexCount : kMaxDrawVertices;

    ITexture2d* texture = m_pImmediateTexture;
    const bool textured = texture && texCoords;
    bool twoMaps = false;
    if (texture) twoMaps = BindImmediateTexture(texture, true, magFilter, minFilter, mipFilter, wrapS, wrapT);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    if (colors) {
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }
    if (textured) {
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    const GXColor m = ToGX(modulate);
    GXSetNumChans(1);
    if (textured && twoMaps) {
        GXSetNumTexGens(1);
        WIISetTwoMapStages(GXColor{m.r, m.g, 0, 0}, GXColor{0, 0, m.b, m.a});
        if (colors) {
            GXSetNumTevStages(3);
            WIISetTevStage(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV,
                           GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
        }
    } else {
        // One stage; a two-palette draw before may have left other swap tables.
        WIIResetSwapModes();
        GXSetTevColor(GX_TEVREG0, m);
        GXSetNumTevStages(1);
        if (textured) {
            GXSetNumTexGens(1);
            if (colors) {
                WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC,
                               GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
            } else {
                WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0,
                               GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
            }
        } else if (colors) {
            GXSetNumTexGens(0);
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_RASC,
                           GX_CC_C0, GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_A0, GX_CA_ZERO);
        } else {
            GXSetNumTexGens(0);
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_ZERO,
                           GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
        }
    }

    GXBegin(primitive, GX_VTXFMT1, static_cast<u16>(count));
    for (u32 i = 0; i < count; ++i) {
        GXPosition3f32(positions[i].x, positions[i].y, kImmediateDepth);
        if (colors) GXColor4u8(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        if (textured) GXTexCoord2f32(texCoords[i].x, texCoords[i].y);
    }
    GXEnd();
    // The stages are this draw's now, not the last material's.
    m_uiLastMaterial = 0;
    return 1;
}

int CRenderDevice::DrawIndexedPrimitiveUP(eMeshPrimitiveType type, u32 minIndex, u32 vertexCount,
                                          u32 primitiveCount, const IVertexBuffer* vertices,
                                          const IIndexBuffer* indices, const GColor& modulate,
                                          eTEXTUREFILTER magFilter, eTEXTUREFILTER minFilter,
                                          eTEXTUREFILTER mipFilter, eTEXTUREADDRESS wrapS, eTEXTUREADDRESS wrapT) {
    FlushRenderStates();
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    WIIResetSwapModes();
    if (ITexture2d* texture = m_pImmediateTexture) {
        BindImmediateTexture(texture, false, magFilter, minFilter, mipFilter, wrapS, wrapT);
        GXSetNumTexGens(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    } else {
        GXSetNumTexGens(0);
        GXSetTevColor(GX_TEVREG0, ToGX(modulate));
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_RASC, GX_CC_C0,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_CA_A0, GX_CA_ZERO);
    }

    m_aVertexStreams.clear();
    if (vertices) m_aVertexStreams.push_back(vertices);
    m_pIndexBuffer = indices;
    const int result = DrawIndexedPrimitive(type, 0, minIndex, vertexCount, 0, primitiveCount);
    // The caller's buffers are not the device's to keep: it holds no reference on them.
    m_aVertexStreams.clear();
    m_pIndexBuffer = nullptr;
    // Texture map 0 and the stages were programmed here.
    ResetDrawCaches();
    return result;
}

int CRenderDevice::DrawIndexedPrimitive(eMeshPrimitiveType type, int, u32 minIndex, u32 vertexCount, u32 startIndex,
                                        u32 primitiveCount) {
    GXClearVtxDesc();
    u32 maskSum = 0;
    u32 vertices = 0xFFFFFFFFu;  // the vertices every stream holds
    bool withTangents = false;
    bool halfScaleNormal = false;
    for (const IVertexBuffer* stream : m_aVertexStreams) {
        if (!stream) continue;
        stream->SetStream(0);
        u32 mask = AttributeMaskOf(stream);
        if (mask & CWIIVertexBuffer::MASK_NORMAL) {
            halfScaleNormal = static_cast<const CWIIVertexBuffer*>(stream)->HasHalfScaleNormal();
        }
        // Tangents and binormals have no place in the draw's layouts: the stream is
        // drawn without them.
        if (mask & (CWIIVertexBuffer::MASK_TANGENT | CWIIVertexBuffer::MASK_BINORMAL)) {
            withTangents = true;
            mask &= ~static_cast<u32>(CWIIVertexBuffer::MASK_TANGENT | CWIIVertexBuffer::MASK_BINORMAL);
        }
        maskSum += mask;
        const u32 n = stream->GetNumElements();
        if (n < vertices) vertices = n;
    }
    if (withTangents) GXSetVtxDesc(GX_VA_NBT, GX_NONE);

    const u32 primitive = GXPrimitiveOf(type);
    const u32 copies = CopiesPerVertex(maskSum);
    if (primitive == kNoPrimitive || copies == 0) return 1;

    if (m_pIndexBuffer) {
        u32 available = 0;
        const u16* data = IndexDataOf(m_pIndexBuffer, available);
        if (!data || primitiveCount == 0 || startIndex >= available) return 1;
        u32 count = IndexCountOf(type, primitiveCount);
        if (count > available - startIndex) count = available - startIndex;
        if (count > kMaxDrawVertices) count = kMaxDrawVertices;
        count = WholePrimitiveIndexCount(type, count);
        if (count == 0) return 1;
        const u16* first = data + startIndex;
        u32 highest = 0;
        for (u32 i = 0; i < count; ++i) {
            if (first[i] > highest) highest = first[i];
        }
        if (highest >= vertices) {
            CLog::OnConsole("CRenderDevice::DrawIndexedPrimitive: index %u past the %u vertices of the streams\n",
                            highest, vertices);
            return 1;
        }
        BeginWithNormalMatrix(primitive, count, halfScaleNormal);
        for (u32 i = 0; i < count; ++i) WriteIndex(first[i], copies);
        EndWithNormalMatrix(halfScaleNormal);
        return 1;
    }

    // No index buffer: the vertices in order, as 16-bit indices the streams hold.
    if (vertexCount == 0 || minIndex >= vertices || minIndex > 0xFFFFu) return 1;
    u32 count = vertexCount;
    if (count > vertices - minIndex) count = vertices - minIndex;
    if (count > 0x10000u - minIndex) count = 0x10000u - minIndex;
    if (count > kMaxDrawVertices) count = kMaxDrawVertices;
    count = WholePrimitiveIndexCount(type, count);
    if (count == 0) return 1;
    BeginWithNormalMatrix(primitive, count, halfScaleNormal);
    for (u32 i = 0; i < count; ++i) WriteIndex(static_cast<u16>(minIndex + i), copies);
    EndWithNormalMatrix(halfScaleNormal);
    return 1;
}

int CRenderDevice::ClearRenderTarget(u32, const GColor&, float, u32) { return -1; }

int CRenderDevice::SetInstanceBuffer(IVertexBuffer*, u32, u32, u32) { return 1; }

}  // namespace NOX
