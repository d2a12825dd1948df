/*
 * Turns the stored colours, blend factors, flags and optional texture of an unlit material into
 * render states and TEV stages. Loading, copying and SelectTechniqueByName fix the state.
 * BeginMaterial then branches on it: first on whether there is a texture, then on how many texture
 * maps that texture takes, then on the vertex-colour flag. Render states are queued and flushed
 * before the direct GX calls, so a state the draw needs has to be written before that flush.
 */
#include "Engine/Materials/CWIIGenericMaterial.h"

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "UnknownMaterial";

GXColor ToGX(const GColor& c) { return GXColor{c.r, c.g, c.b, c.a}; }

}  // namespace

// The prototype constructor has an empty body, so the fresh id, the default name and the pipeline
// type are set here on top of it.
CWIIGenericMaterial::CWIIGenericMaterial() : CWIIGenericMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIIGenericMaterial::CWIIGenericMaterial(SSerializationPrototype p) : TWIIMaterialClass(p) {}

unsigned int CWIIGenericMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += WalkShared(archive);
        // Settling waits until the whole shared part is in, and happens only on reading: a walk
        // for another purpose leaves the live values alone.
        if (archive.IsReading()) SettleLoadedShared();
    }
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int SWIIGenericFlags::Walk(GArchive& archive) {
    unsigned int total = archive >> bUVShift;
    total += archive >> bUVShiftTimeAnimated;
    total += archive >> bVertexColorWithMaterial;
    // Starts at the first reserved byte and covers the whole array, so the 3 must follow the
    // array's size.
    total += archive.DeserializeMemory(aucReserved[0], 3);
    return total;
}

// The reserved bytes are not settled and stay as they were read.
void SWIIGenericFlags::Settle() {
    CMaterial::SettleLoadedFlag(bUVShift);
    CMaterial::SettleLoadedFlag(bUVShiftTimeAnimated);
    CMaterial::SettleLoadedFlag(bVertexColorWithMaterial);
}

bool CWIIGenericMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    return HasAnyUsage(vertices, {DECLUSAGE_POSITION, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD});
}

int CWIIGenericMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    // The base part goes over before the class check, so a destination of another class has
    // received it even though the result is 0.
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    CopySharedTo(static_cast<CWIIGenericMaterial&>(destination));
    return 1;
}

int CWIIGenericMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    // Without a device there is nothing to program, but the pass count is still 1.
    if (!device) return 1;

    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
    WriteMaterialState(*device, eRSB_SRCBLEND, m_eSrcBlend);
    WriteMaterialState(*device, 41, m_uiSrcBlendConstant);
    WriteMaterialState(*device, eRSB_DESTBLEND, m_eDstBlend);
    WriteMaterialState(*device, 42, m_uiDstBlendConstant);
    WriteMaterialState(*device, eRSM_TEXTURE, 0);
    // Vertex lighting off: colour channel 0 passes the vertex colours.
    WriteMaterialState(*device, eRSM_LIGHTING, 0);
    // This flush carries a null texture; the real one is bound separately further down.
    device->FlushRenderStates();

    GXSetNumChans(1);
    // One stage is the default, which the multi-stage paths below override. A stage given a, b, c,
    // d yields d + (1 - c) * a + c * b, for colour and alpha separately.
    GXSetNumTevStages(1);
    if (!m_pTexture) {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        if (m_bVertexColor) {
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO,
                           GX_CC_ZERO, GX_CC_ZERO, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        } else {
            // With b and c zero the stage gives C0 + C1: diffuse red 200 and ambient red 40 make
            // 240. Alpha is the diffuse alpha alone.
            GXSetTevColor(GX_TEVREG0, ToGX(m_Diffuse));
            GXSetTevColor(GX_TEVREG1, ToGX(m_Ambient));
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_C0, GX_CC_ZERO,
                           GX_CC_ZERO, GX_CC_C1, GX_CA_A0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        }
        return 1;
    }

    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetNumTexGens(1);
    // Reaches the device at the next flush.
    WriteMaterialState(*device, eRSM_TEXTURE, reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(m_pTexture)));
    const u32 maps = WIIBindTexture(m_pTexture, GX_TEXMAP0);
    // Texture map 0 no longer holds what the immediate draw bound.
    CRenderDevice::ResetImmediateTextureCache();
    // The stored shift is used as it stands unless both flags are set; the scroll offset then
    // replaces it.
    float u = m_fUShift, v = m_fVShift;
    // A scrolling texture follows the engine's clock, the one every frame's t comes from.
    if (m_Flags.bUVShift && m_Flags.bUVShiftTimeAnimated) WIIScrollOffset(m_fUShift, m_fVShift, device->GetTime(), u, v);
    WIISetTexCoord0(m_Flags.bUVShift, u, v);

    if (maps == 2) {
        if (m_bVertexColor) {
            WIISetPalette32Stages();  // the last stage multiplies by the vertex colour
            return 1;
        }
        GXSetTevColor(GX_TEVREG0, ToGX(m_Diffuse));
        GXSetTevColor(GX_TEVREG1, ToGX(m_Ambient));
        WIISetTwoMapStages(GXColor{255, 255, 0, 0}, GXColor{0, 0, 255, 255});
        // Stage 2 follows the two-map stages and takes their result as CPREV, giving CPREV x
        // diffuse + ambient. The count must include it, or the material's colours would never be
        // applied.
        GXSetNumTevStages(3);
        WIISetTevStage(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C0,
                       GX_CC_C1, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        return 1;
    }

    // Swap modes persist in the graphics processor, so a single-map draw resets them rather than
    // inherit those of an earlier draw.
    WIIResetSwapModes();
    if (m_bVertexColor) {
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    } else if (m_Flags.bVertexColorWithMaterial) {
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetNumTevStages(2);
        // C1 holds the diffuse colour here, not the ambient one as in the other branches, and
        // ambient takes no part. Stage 0 gives texture x vertex colour and stage 1 multiplies that
        // by C1: a white texel, vertex red 128 and diffuse red 128 give about 64.
        GXSetTevColor(GX_TEVREG1, ToGX(m_Diffuse));
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        WIISetTevStage(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C1,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_A1, GX_CA_ZERO);
    } else {
        GXSetTevColor(GX_TEVREG0, ToGX(m_Diffuse));
        GXSetTevColor(GX_TEVREG1, ToGX(m_Ambient));
        // Texture x diffuse + ambient: texture red 255, diffuse 100 and ambient 40 give 140, and a
        // black texel still shows the 40. The ambient alpha is not used.
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1,
                       GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    }
    return 1;
}

void CWIIGenericMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    // Clearing this one flag also stops scrolling, since BeginMaterial wants both; the animated
    // flag and the shift values are kept.
    m_Flags.bUVShift = false;
    if (name == "VertexColor") {
        m_bVertexColor = true;
        // BeginMaterial goes untextured on a null texture, so returning to a textured technique
        // takes a new texture as well as the name.
        ReleaseTexture();
    } else if (name == "Material") {
        m_bVertexColor = false;
        ReleaseTexture();
    } else if (name == "TexturedVertexColor") {
        m_bVertexColor = true;
    } else if (name == "TexturedMaterial") {
        m_bVertexColor = false;
    } else if (name == "TexturedVertexColorUVShift") {
        m_bVertexColor = true;
        m_Flags.bUVShift = true;
    } else if (name == "TexturedMaterialUVShift") {
        m_bVertexColor = false;
        m_Flags.bUVShift = true;
    } else if (name == "TexturedVertexColorMaterialUVShift") {
        m_Flags.bVertexColorWithMaterial = true;  // the vertex-colour flag keeps its value
        m_Flags.bUVShift = true;
    }
}

}  // namespace NOX
