/*
 * Draws particles as one texture times the vertex colours, blended into the frame. SetTexture, the
 * blend setters and loading fill the few fields there are, and BeginMaterial turns them into
 * render states and TEV stages, choosing its path by whether a texture is set and how many texture
 * maps it takes. The material owns one reference to its texture, so each place that stores the
 * pointer has to pair an added reference with a later release. The rest of the particle interface
 * is answered with empty bodies or fixed values.
 */
#include "Engine/Materials/CWIIParticleMaterial.h"

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "ParticleMaterial";

}  // namespace

CWIIParticleMaterial::CWIIParticleMaterial() : CWIIParticleMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
    SetPipelineType(eMATERIALPIPELINE_1);
}

// The default factors give ordinary transparency, source x alpha + frame x (1 - alpha): a particle
// of alpha 0.25 contributes a quarter of its colour and leaves three quarters of the frame's.
CWIIParticleMaterial::CWIIParticleMaterial(SSerializationPrototype p)
    : TWIIMaterialClass(p),
      m_pTexture(nullptr),
      m_eSrcBlend(eBLEND_SRCALPHA),
      m_uiSrcBlendConstant(0),
      m_eDstBlend(eBLEND_INVSRCALPHA),
      m_uiDstBlendConstant(0),
      m_uiPad(0) {}

CWIIParticleMaterial::~CWIIParticleMaterial() { Release(m_pTexture); }

unsigned int CWIIParticleMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_pTexture;  // a texture shared by several materials is read once
        total += archive.DeserializeEnum(m_eSrcBlend);
        total += archive >> m_uiSrcBlendConstant;
        total += archive.DeserializeEnum(m_eDstBlend);
        total += archive >> m_uiDstBlendConstant;
        // Not used for drawing, yet it has its place in the archive; dropping it would shift
        // whatever is read next.
        total += archive >> m_uiPad;
        if (archive.IsReading()) {
            // The fallbacks passed here match the constructor's defaults; keep the two in step.
            SettleLoadedEnum(m_eSrcBlend, eBLEND_COUNT, eBLEND_SRCALPHA);
            SettleLoadedEnum(m_eDstBlend, eBLEND_COUNT, eBLEND_INVSRCALPHA);
            // The reference taken here is the one the destructor gives back.
            AddRefIfNotNull(m_pTexture);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

int CWIIParticleMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    // The base part has already been copied when this check fails.
    if (destination.GetClassId() != kClassId) return 0;
    CWIIParticleMaterial& target = static_cast<CWIIParticleMaterial&>(destination);
    // Source and target each end up with a reference of their own, so either can be destroyed
    // first.
    AddRefIfNotNull(m_pTexture);
    Release(target.m_pTexture);
    target.m_pTexture = m_pTexture;
    return 1;
}

int CWIIParticleMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    if (!device) return 1;

    // Fixed, because SetCullMode stores nothing.
    WriteMaterialState(*device, eRSM_CULLMODE, eCULL_NONE);
    WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
    WriteMaterialState(*device, eRSB_SRCBLEND, m_eSrcBlend);
    WriteMaterialState(*device, 41, 0xFFFFFFFFu);
    WriteMaterialState(*device, eRSB_DESTBLEND, m_eDstBlend);
    WriteMaterialState(*device, 42, 0xFFFFFFFFu);
    WriteMaterialState(*device, eRSM_TEXTURE, 0);
    // Vertex lighting off: colour channel 0 passes the vertex colours.
    WriteMaterialState(*device, eRSM_LIGHTING, 0);
    device->FlushRenderStates();

    GXSetNumChans(1);
    GXSetNumTevStages(1);
    if (!m_pTexture) {
        // Opaque white, whatever the vertex colours.
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, 255});
        // The stage below adds C1, and TEV registers keep their values between draws, so an
        // earlier material's colour would tint the white unless this were zero.
        GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 0});
        // Gives C0 + C1, that is 255 + 0, with alpha 255. Blending stays on, so under the default
        // factors the particle replaces the frame's colour.
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL, GX_CC_C0, GX_CC_ZERO, GX_CC_ZERO,
                       GX_CC_C1, GX_CA_A0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        return 1;
    }

    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetNumTexGens(1);
    // Reaches the device at the next flush.
    WriteMaterialState(*device, eRSM_TEXTURE, reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(m_pTexture)));
    const u32 maps = WIIBindTexture(m_pTexture, GX_TEXMAP0);
    // Texture map 0 no longer holds what the immediate draw bound.
    CRenderDevice::ResetImmediateTextureCache();
    // The identity matrix passes the mesh's coordinates through and replaces any shift another
    // material left on coordinate 0.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    if (maps == 2) {
        // Sets up more than the single stage counted above.
        WIISetPalette32Stages();  // the last stage multiplies by the vertex colour
        return 1;
    }
    WIIResetSwapModes();
    // Colour and alpha are both texture x vertex, so vertex alpha fades a particle: texture alpha
    // 255 with vertex alpha 64 gives 64, about a quarter.
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO,
                   GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    return 1;
}

// There is no effect to load, so any name and mode give 1.
int CWIIParticleMaterial::LoadEffect(const GString&, eCreateEffectMode) { return 1; }

void CWIIParticleMaterial::SetTexture(const ITexture* texture, unsigned int) {
    // The new reference comes before the release. If the same texture is set again and this
    // material holds its last reference, the count goes 1, 2, 1; the other order would drop it to
    // 0 and leave a dangling pointer.
    AddRefIfNotNull(texture);
    Release(m_pTexture);
    m_pTexture = texture;
    TakeFreshCfgID();
}

void CWIIParticleMaterial::SetAmbient(const GColor&, unsigned int) {}
void CWIIParticleMaterial::SetDiffuse(const GColor&, unsigned int) {}
void CWIIParticleMaterial::SetSpecular(const GColor&, unsigned int) {}
void CWIIParticleMaterial::SetSpecularPower(const float&, unsigned int) {}
void CWIIParticleMaterial::SetCullMode(eCullMode, unsigned int) {}

void CWIIParticleMaterial::SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eSrcBlend = factor;
    m_uiSrcBlendConstant = constant;
}

void CWIIParticleMaterial::SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eDstBlend = factor;
    m_uiDstBlendConstant = constant;
}

// Alpha is 0 too, so a caller must not take this for an opaque black.
GColor CWIIParticleMaterial::GetAmbient(unsigned int) const { return GColor(0, 0, 0, 0); }
GColor CWIIParticleMaterial::GetDiffuse(unsigned int) const { return GColor(0, 0, 0, 0); }
GColor CWIIParticleMaterial::GetSpecular(unsigned int) const { return GColor(0, 0, 0, 0); }
float CWIIParticleMaterial::GetSpecularPower(unsigned int) const { return -1.0f; }

void CWIIParticleMaterial::SetPositionPalette(const GVector4*) {}
void CWIIParticleMaterial::SetScalePalette(const GVector4*) {}
void CWIIParticleMaterial::SetColorPalette(const GVector4*) {}
void CWIIParticleMaterial::SetNumberOfPalette(unsigned int) {}

// The name is not looked up: the draw path keeps depending on the texture.
void CWIIParticleMaterial::SelectTechniqueByName(const GString&) { TakeFreshCfgID(); }

}  // namespace NOX
