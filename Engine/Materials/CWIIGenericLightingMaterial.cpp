/*
 * Draws lit meshes in one pass, with or without a texture. BeginMaterial writes the blend, cull
 * and lighting states, then takes one of three paths: no texture, a texture that fills two texture
 * maps, or a plain one. In each path the lighting channel turns the material or vertex colours
 * into the rasterised colour that the stages use. SelectTechniqueByName steers this through the
 * vertex-colour flag, the shift flag and the presence of the texture.
 */
#include "Engine/Materials/CWIIGenericLightingMaterial.h"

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
    bool shift;
};
// The textured column is not stored in the material: selecting a row without it drops the texture,
// and BeginMaterial goes by the texture pointer.
const Technique kTechniques[] = {
    {"VertexColor", true, false, false},
    {"Material", false, false, false},
    {"TexturedVertexColor", true, true, false},
    {"TexturedMaterial", false, true, false},
    {"TexturedVertexColorUVShift", true, true, true},
    {"TexturedMaterialUVShift", false, true, true},
};

}  // namespace

CWIIGenericLightingMaterial::CWIIGenericLightingMaterial()
    : CWIIGenericLightingMaterial(SSerializationPrototype()) {
    // The prototype constructor it delegates to draws no id, so one is taken here.
    TakeFreshCfgID();
    SetName(kDefaultName);
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIIGenericLightingMaterial::CWIIGenericLightingMaterial(SSerializationPrototype p) : TWIIMaterialClass(p), m_uiPad(0) {}

unsigned int CWIIGenericLightingMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += WalkShared(archive);
        total += archive >> m_uiPad;
        // Settling waits until the whole record is read, and is skipped when writing because the
        // fields then already hold proper values.
        if (archive.IsReading()) SettleLoadedShared();
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIIGenericLightingMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    return HasAnyUsage(vertices, {DECLUSAGE_POSITION, DECLUSAGE_NORMAL, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD});
}

int CWIIGenericLightingMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    // The base part is copied before the class check, so a destination of another class receives
    // it even though the result is 0. The check is what makes the cast below valid.
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    CopySharedTo(static_cast<CWIIGenericLightingMaterial&>(destination));
    return 1;
}

int CWIIGenericLightingMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    if (!device) return 1;

    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
    if (m_bAlphaAsSpecular) {
        // Opaque: the alpha is not a transparency.
        WriteMaterialState(*device, eRSB_SRCBLEND, eBLEND_ONE);
        WriteMaterialState(*device, eRSB_DESTBLEND, eBLEND_ZERO);
    } else {
        WriteMaterialState(*device, eRSB_SRCBLEND, m_eSrcBlend);
        WriteMaterialState(*device, eRSB_DESTBLEND, m_eDstBlend);
    }
    WriteMaterialState(*device, eRSM_LIGHTING, 1);
    device->FlushRenderStates();

    GXSetNumChans(1);
    GXSetNumTevStages(1);
    const u32 lightMask = device->GetLightMask();
    // The texture pointer alone decides between the textured and untextured set-ups, whatever
    // technique was selected last.
    if (!m_pTexture) {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
        // With b, c and d at zero the colour is (1 - 0) * RASC, the lit colour unchanged. The
        // alpha reaches the output through d.
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO,
                       GX_CC_ZERO, GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        return 1;
    }

    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    // Reaches the device at the next flush.
    WriteMaterialState(*device, eRSM_TEXTURE, reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(m_pTexture)));
    const u32 maps = WIIBindTexture(m_pTexture, GX_TEXMAP0);
    // Texture map 0 no longer holds what the immediate draw bound.
    CRenderDevice::ResetImmediateTextureCache();
    if (m_Flags.bUVShift) {
        // Without animation the stored shift is itself the offset, so 0.25 moves the texture by a
        // quarter of its width. With animation WIIScrollOffset replaces u and v by values worked
        // out from the shift and the time.
        float u = m_fUShift, v = m_fVShift;
        // A scrolling texture follows the engine's clock, the one every frame's t comes from.
        if (m_Flags.bUVShiftTimeAnimated) WIIScrollOffset(m_fUShift, m_fVShift, device->GetTime(), u, v);
        WIISetTexCoord0(true, u, v);
    }
    // Such a texture takes stages of its own, so this path returns before the single-stage set-up
    // below can overwrite them.
    if (maps == 2) {
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
        WIISetPalette32Stages();
        return 1;
    }
    WIIResetSwapModes();
    WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
    // Texel times lit colour, in colour and alpha: a texel of 0.5 under a lit colour of 0.8 gives
    // 0.4.
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO,
                   GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    return 1;
}

void CWIIGenericLightingMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    // Cleared before the lookup, so an unknown name also turns the shift off, while the
    // vertex-colour flag and the texture stay as they were.
    m_Flags.bUVShift = false;
    const Technique* t = FindTechnique(kTechniques, name);
    if (!t) return;
    m_bVertexColor = t->vertexColor;
    m_Flags.bUVShift = t->shift;
    // The texture has to go because its presence is what selects the textured path. Returning to a
    // textured technique later needs SetTexture again.
    if (!t->textured) ReleaseTexture();
}

}  // namespace NOX
