#include "Engine/Materials/CWIISkinningLightingMaterial.h"

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "UnknownMaterial";
// What GetSpecularPower answers (bits 0x358637BD).
constexpr float kSpecularPower = 1.0e-6f;

}  // namespace

CWIISkinningLightingMaterial::CWIISkinningLightingMaterial()
    : ISkinningLightingMaterial(kDefaultName),
      m_pTexture(nullptr),
      m_Ambient(0, 0, 0, 255),
      m_Diffuse(255, 255, 255, 255),
      m_eCullMode(eCULL_NONE),
      m_bAlphaAsSpecular(false),
      m_bVertexColor(false),
      m_aucPad{0, 0},
      m_eSrcBlend(eBLEND_SRCALPHA),
      m_eDstBlend(eBLEND_INVSRCALPHA),
      m_uiSrcBlendConstant(0xFFFFFFFFu),
      m_uiDstBlendConstant(0xFFFFFFFFu),
      m_uiPad(0) {
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIISkinningLightingMaterial::CWIISkinningLightingMaterial(SSerializationPrototype p)
    : ISkinningLightingMaterial(p),
      m_pTexture(nullptr),
      m_Ambient(0, 0, 0, 255),
      m_Diffuse(255, 255, 255, 255),
      m_eCullMode(eCULL_NONE),
      m_bAlphaAsSpecular(false),
      m_bVertexColor(false),
      m_aucPad{0, 0},
      m_eSrcBlend(eBLEND_SRCALPHA),
      m_eDstBlend(eBLEND_INVSRCALPHA),
      m_uiSrcBlendConstant(0xFFFFFFFFu),
      m_uiDstBlendConstant(0xFFFFFFFFu),
      m_uiPad(0) {}

CWIISkinningLightingMaterial::~CWIISkinningLightingMaterial() { Release(m_pTexture); }

CMaterial* CWIISkinningLightingMaterial::Create() { return NOX_NEW CWIISkinningLightingMaterial; }

void CWIISkinningLightingMaterial::Register() {
    if (TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIISkinningLightingMaterial>(kClassId);
    }
}

unsigned int CWIISkinningLightingMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_pTexture;  // a texture shared by several materials is read once
        total += archive >> m_Ambient;
        total += archive >> m_Diffuse;
        total += archive.DeserializeEnum(m_eCullMode);
        total += archive >> m_bAlphaAsSpecular;
        total += archive >> m_bVertexColor;
        total += archive.DeserializeMemory(m_aucPad[0], 2);
        total += archive.DeserializeEnum(m_eSrcBlend);
        total += archive.DeserializeEnum(m_eDstBlend);
        total += archive >> m_uiSrcBlendConstant;
        total += archive >> m_uiDstBlendConstant;
        total += archive >> m_uiPad;
        if (archive.IsReading()) {
            SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
            SettleLoadedFlag(m_bAlphaAsSpecular);
            SettleLoadedFlag(m_bVertexColor);
            SettleLoadedEnum(m_eSrcBlend, eBLEND_COUNT, eBLEND_SRCALPHA);
            SettleLoadedEnum(m_eDstBlend, eBLEND_COUNT, eBLEND_INVSRCALPHA);
            AddRefIfNotNull(m_pTexture);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIISkinningLightingMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int,
                                                       unsigned int) const {
    if (!vertices) return false;
    static const unsigned int kUsages[] = {DECLUSAGE_POSITION,    DECLUSAGE_NORMAL,       DECLUSAGE_COLOR,
                                           DECLUSAGE_BLENDWEIGHT, DECLUSAGE_BLENDINDICES, DECLUSAGE_TEXCOORD};
    for (unsigned int usage : kUsages) {
        if (vertices->Has(usage, 0)) return true;
    }
    return false;
}

int CWIISkinningLightingMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    CWIISkinningLightingMaterial& target = static_cast<CWIISkinningLightingMaterial&>(destination);
    AddRefIfNotNull(m_pTexture);
    Release(target.m_pTexture);
    target.m_pTexture = m_pTexture;
    target.m_Ambient = m_Ambient;
    target.m_Diffuse = m_Diffuse;
    target.m_eCullMode = m_eCullMode;
    target.m_bAlphaAsSpecular = m_bAlphaAsSpecular;
    target.m_bVertexColor = m_bVertexColor;
    target.m_eSrcBlend = m_eSrcBlend;
    target.m_eDstBlend = m_eDstBlend;
    target.m_uiSrcBlendConstant = m_uiSrcBlendConstant;
    target.m_uiDstBlendConstant = m_uiDstBlendConstant;
    return 1;
}

int CWIISkinningLightingMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    if (!device) return 1;

    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    if (m_bAlphaAsSpecular) {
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
            WIISetPalette32Stages();
        } else {
            WIIResetSwapModes();
            WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                           GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        }
    } else {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO,
                       GX_CC_ZERO, GX_CC_ZERO, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    }
    return 1;
}

int CWIISkinningLightingMaterial::EndMaterial(const CRenderDeviceStateContext&) { return 1; }
int CWIISkinningLightingMaterial::BeginPass(const unsigned int&, const CRenderDeviceStateContext&) { return 1; }
int CWIISkinningLightingMaterial::EndPass() { return 1; }
int CWIISkinningLightingMaterial::LoadEffect(const GString&) { return 1; }

void CWIISkinningLightingMaterial::SetTexture(const ITexture* texture, unsigned int) {
    AddRefIfNotNull(texture);
    Release(m_pTexture);
    m_pTexture = texture;
    TakeFreshCfgID();
}

void CWIISkinningLightingMaterial::SetAmbient(const GColor& color, unsigned int) {
    m_Ambient = color;
    TakeFreshCfgID();
}

void CWIISkinningLightingMaterial::SetDiffuse(const GColor& color, unsigned int) {
    m_Diffuse = color;
    TakeFreshCfgID();
}

void CWIISkinningLightingMaterial::SetSpecular(const GColor&, unsigned int) {}
void CWIISkinningLightingMaterial::SetSpecularPower(const float&, unsigned int) {}

void CWIISkinningLightingMaterial::SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eSrcBlend = factor;
    m_uiSrcBlendConstant = constant;
}

void CWIISkinningLightingMaterial::SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eDstBlend = factor;
    m_uiDstBlendConstant = constant;
}

void CWIISkinningLightingMaterial::SetCullMode(eCullMode mode, unsigned int) { m_eCullMode = mode; }

GColor CWIISkinningLightingMaterial::GetSpecular(unsigned int) const { return GColor(0, 0, 0, 0); }

float CWIISkinningLightingMaterial::GetSpecularPower(unsigned int) const { return kSpecularPower; }

void CWIISkinningLightingMaterial::SetEmissive(const GColor&, unsigned int) {}

void CWIISkinningLightingMaterial::SetAlphaAsSpecular(bool on) { m_bAlphaAsSpecular = on; }

void CWIISkinningLightingMaterial::SetUVShift(float, float, unsigned int) {}

void CWIISkinningLightingMaterial::GetUVShift(float&, float&, unsigned int) const {}

void CWIISkinningLightingMaterial::SetUVShiftTimeAnimated(bool) {}

void CWIISkinningLightingMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    struct Technique {
        const char* name;
        bool vertexColor;
        bool textured;
    };
    static const Technique kTechniques[] = {
        {"VertexColor", true, false},
        {"Material", false, false},
        {"TexturedVertexColor", true, true},
        {"TexturedMaterial", false, true},
    };
    for (const Technique& t : kTechniques) {
        if (name != t.name) continue;
        m_bVertexColor = t.vertexColor;
        if (!t.textured) Release(m_pTexture);
        return;
    }
}

GColor CWIISkinningLightingMaterial::GetEmissive(unsigned int) const { return GColor(0, 0, 0, 0); }

}  // namespace NOX
