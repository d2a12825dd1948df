/*
 * Draws lit meshes by having the hardware light colour channel 0 and multiplying the result by an
 * optional texture. SelectTechniqueByName picks where the material colour comes from and may let
 * the texture go; BeginMaterial then reads both choices. It flushes the render states first, then
 * programs the texture, the lighting channel and the TEV stages through one of three paths:
 * two-map texture, single-map texture or none. Each path sets the lighting channel itself, so a
 * new path must do so too.
 */
#include "Engine/Materials/CWIISkinningLightingMaterial.h"

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "UnknownMaterial";

// The techniques, by their exact names, and what each sets.
struct Technique {
    const char* name;
    bool vertexColor;
    bool textured;
};
// BeginMaterial never sees the textured column: it acts only by releasing the texture when false.
const Technique kTechniques[] = {
    {"VertexColor", true, false},
    {"Material", false, false},
    {"TexturedVertexColor", true, true},
    {"TexturedMaterial", false, true},
};

}  // namespace

CWIISkinningLightingMaterial::CWIISkinningLightingMaterial()
    : TWIIMaterialClass(kDefaultName), m_uiPad(0) {
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIISkinningLightingMaterial::CWIISkinningLightingMaterial(SSerializationPrototype p) : TWIIMaterialClass(p), m_uiPad(0) {}

unsigned int CWIISkinningLightingMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += WalkShared(archive);
        total += archive >> m_uiPad;
        // Runs after the last field has been read, and only on reading, so other walks change
        // nothing.
        if (archive.IsReading()) SettleLoadedShared();
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIISkinningLightingMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    // One matching element is enough; the mesh need not have all of these.
    return HasAnyUsage(vertices, {DECLUSAGE_POSITION, DECLUSAGE_NORMAL, DECLUSAGE_COLOR, DECLUSAGE_BLENDWEIGHT, DECLUSAGE_BLENDINDICES, DECLUSAGE_TEXCOORD});
}

int CWIISkinningLightingMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    // The cast relies on the class id check just above. The base part was copied before that
    // check, so a mismatch returns 0 with that much done.
    CopySharedTo(static_cast<CWIISkinningLightingMaterial&>(destination));
    return 1;
}

int CWIISkinningLightingMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    if (!device) return 1;

    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    if (m_bAlphaAsSpecular) {
        // With blending off the factors have no effect, so they are not written and the device
        // keeps its earlier ones.
        WriteMaterialState(*device, eRSB_BLENDENABLE, 0);
    } else {
        WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
        WriteMaterialState(*device, eRSB_SRCBLEND, m_eSrcBlend);
        WriteMaterialState(*device, 41, m_uiSrcBlendConstant);
        WriteMaterialState(*device, eRSB_DESTBLEND, m_eDstBlend);
        WriteMaterialState(*device, 42, m_uiDstBlendConstant);
    }
    WriteMaterialState(*device, eRSM_LIGHTING, 1);
    device->FlushRenderStates();

    GXSetNumChans(1);
    GXSetNumTevStages(1);
    // Selects the hardware lights that the lighting channel adds up in whichever path follows.
    const u32 lightMask = device->GetLightMask();
    if (m_pTexture) {
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        // Reaches the device at the next flush.
        WriteMaterialState(*device, eRSM_TEXTURE,
                           reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(m_pTexture)));
        const u32 maps = WIIBindTexture(m_pTexture, GX_TEXMAP0);
        // Texture map 0 no longer holds what the immediate draw bound.
        CRenderDevice::ResetImmediateTextureCache();
        if (maps == 2) {
            WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
            // Needs more than the one stage set above; its last stage multiplies by the channel
            // colour, which is the lit colour here.
            WIISetPalette32Stages();
        } else {
            WIIResetSwapModes();
            WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
            // Texture x lit colour: texture red 200 under a lit red of 128 gives about 100. Alpha
            // is texture alpha x channel alpha.
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                           GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        }
    } else {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
        // Only input a is non-zero, so the lit colour and its alpha pass through unchanged.
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO,
                       GX_CC_ZERO, GX_CC_ZERO, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    }
    return 1;
}

void CWIISkinningLightingMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    const Technique* t = FindTechnique(kTechniques, name);
    // An unknown name keeps the colour source and the texture, though the fresh id has been taken
    // by then.
    if (!t) return;
    m_bVertexColor = t->vertexColor;
    // The textured techniques do not supply a texture: if none is set, BeginMaterial still draws
    // untextured.
    if (!t->textured) ReleaseTexture();
}

}  // namespace NOX
