#include "Engine/Materials/CWIIGenericLightingMaterial.h"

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

CWIIGenericLightingMaterial::CWIIGenericLightingMaterial()
    : CWIIGenericLightingMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIIGenericLightingMaterial::CWIIGenericLightingMaterial(SSerializationPrototype p)
    : IGenericLightingMaterial(p),
      m_pTexture(nullptr),
      m_Ambient(0, 0, 0, 255),
      m_Diffuse(255, 255, 255, 255),
      m_eCullMode(eCULL_NONE),
      m_bAlphaAsSpecular(false),
      m_bVertexColor(false),
      m_bUVShift(false),
      m_bUVShiftTimeAnimated(false),
      m_eSrcBlend(eBLEND_SRCALPHA),
      m_eDstBlend(eBLEND_INVSRCALPHA),
      m_uiSrcBlendConstant(0xFFFFFFFFu),
      m_uiDstBlendConstant(0xFFFFFFFFu),
      m_fUShift(0.0f),
      m_fVShift(0.0f),
      m_uiPad(0) {}

CWIIGenericLightingMaterial::~CWIIGenericLightingMaterial() { Release(m_pTexture); }

CMaterial* CWIIGenericLightingMaterial::Create() { return NOX_NEW CWIIGenericLightingMaterial; }

void CWIIGenericLightingMaterial::Register() {
    if (TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIIGenericLightingMaterial>(kClassId);
    }
}

unsigned int CWIIGenericLightingMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_pTexture;  // a texture shared by several materials is read once
        total += archive >> m_Ambient;
        total += archive >> m_Diffuse;
        total += archive.DeserializeEnum(m_eCullMode);
        total += archive >> m_bAlphaAsSpecular;
        total += archive >> m_bVertexColor;
        total += archive >> m_bUVShift;
        total += archive >> m_bUVShiftTimeAnimated;
        total += archive.DeserializeEnum(m_eSrcBlend);
        total += archive.DeserializeEnum(m_eDstBlend);
        total += archive >> m_uiSrcBlendConstant;
        total += archive >> m_uiDstBlendConstant;
        total += archive >> m_fUShift;
        total += archive >> m_fVShift;
        total += archive >> m_uiPad;
        if (archive.IsReading()) {
            SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
            SettleLoadedFlag(m_bAlphaAsSpecular);
            SettleLoadedFlag(m_bVertexColor);
            SettleLoadedFlag(m_bUVShift);
            SettleLoadedFlag(m_bUVShiftTimeAnimated);
            SettleLoadedEnum(m_eSrcBlend, eBLEND_COUNT, eBLEND_SRCALPHA);
            SettleLoadedEnum(m_eDstBlend, eBLEND_COUNT, eBLEND_INVSRCALPHA);
            AddRefIfNotNull(m_pTexture);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIIGenericLightingMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int,
                                                      unsigned int) const {
    if (!vertices) return false;
    static const unsigned int kUsages[] = {DECLUSAGE_POSITION, DECLUSAGE_NORMAL, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD};
    for (unsigned int usage : kUsages) {
        if (vertices->Has(usage, 0)) return true;
    }
    return false;
}

int CWIIGenericLightingMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    CWIIGenericLightingMaterial& target = static_cast<CWIIGenericLightingMaterial&>(destination);
    AddRefIfNotNull(m_pTexture);
    Release(target.m_pTexture);
    target.m_pTexture = m_pTexture;
    target.m_Ambient = m_Ambient;
    target.m_Diffuse = m_Diffuse;
    target.m_eCullMode = m_eCullMode;
    target.m_bAlphaAsSpecular = m_bAlphaAsSpecular;
    target.m_bVertexColor = m_bVertexColor;
    target.m_bUVShift = m_bUVShift;
    target.m_bUVShiftTimeAnimated = m_bUVShiftTimeAnimated;
    target.m_eSrcBlend = m_eSrcBlend;
    target.m_eDstBlend = m_eDstBlend;
    target.m_uiSrcBlendConstant = m_uiSrcBlendConstant;
    target.m_uiDstBlendConstant = m_uiDstBlendConstant;
    target.m_fUShift = m_fUShift;
    target.m_fVShift = m_fVShift;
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
    if (!m_pTexture) {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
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
    if (m_bUVShift) {
        float u = m_fUShift, v = m_fVShift;
        // A scrolling texture follows the engine's clock, the one every frame's t comes from.
        if (m_bUVShiftTimeAnimated) WIIScrollOffset(m_fUShift, m_fVShift, device->GetTime(), u, v);
        WIISetTexCoord0(true, u, v);
    }
    if (maps == 2) {
        WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
        WIISetPalette32Stages();
        return 1;
    }
    WIIResetSwapModes();
    WIISetLightingChannel(m_bVertexColor, m_Ambient, m_Diffuse, lightMask);
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO,
                   GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    return 1;
}

int CWIIGenericLightingMaterial::EndMaterial(const CRenderDeviceStateContext&) { return 1; }
int CWIIGenericLightingMaterial::BeginPass(const unsigned int&, const CRenderDeviceStateContext&) { return 1; }
int CWIIGenericLightingMaterial::EndPass() { return 1; }
int CWIIGenericLightingMaterial::LoadEffect(const GString&) { return 1; }

void CWIIGenericLightingMaterial::SetTexture(const ITexture* texture, unsigned int) {
    AddRefIfNotNull(texture);
    Release(m_pTexture);
    m_pTexture = texture;
    TakeFreshCfgID();
}

void CWIIGenericLightingMaterial::SetAmbient(const GColor& color, unsigned int) {
    m_Ambient = color;
    TakeFreshCfgID();
}

void CWIIGenericLightingMaterial::SetDiffuse(const GColor& color, unsigned int) {
    m_Diffuse = color;
    TakeFreshCfgID();
}

void CWIIGenericLightingMaterial::SetSpecular(const GColor&, unsigned int) {}
void CWIIGenericLightingMaterial::SetSpecularPower(const float&, unsigned int) {}

void CWIIGenericLightingMaterial::SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eSrcBlend = factor;
    m_uiSrcBlendConstant = constant;
}

void CWIIGenericLightingMaterial::SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eDstBlend = factor;
    m_uiDstBlendConstant = constant;
}

void CWIIGenericLightingMaterial::SetCullMode(eCullMode mode, unsigned int) { m_eCullMode = mode; }

GColor CWIIGenericLightingMaterial::GetSpecular(unsigned int) const { return GColor(0, 0, 0, 0); }

float CWIIGenericLightingMaterial::GetSpecularPower(unsigned int) const { return kSpecularPower; }

void CWIIGenericLightingMaterial::SetEmissive(const GColor&, unsigned int) {}

void CWIIGenericLightingMaterial::SetAlphaAsSpecular(bool on) { m_bAlphaAsSpecular = on; }

void CWIIGenericLightingMaterial::SetUVShift(float u, float v, unsigned int) {
    m_fUShift = u;
    m_fVShift = v;
}

void CWIIGenericLightingMaterial::GetUVShift(float& u, float& v, unsigned int) const {
    u = m_fUShift;
    v = m_fVShift;
}

void CWIIGenericLightingMaterial::SetUVShiftTimeAnimated(bool on) { m_bUVShiftTimeAnimated = on; }

void CWIIGenericLightingMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    m_bUVShift = false;
    struct Technique {
        const char* name;
        bool vertexColor;
        bool textured;
        bool shift;
    };
    static const Technique kTechniques[] = {
        {"VertexColor", true, false, false},
        {"Material", false, false, false},
        {"TexturedVertexColor", true, true, false},
        {"TexturedMaterial", false, true, false},
        {"TexturedVertexColorUVShift", true, true, true},
        {"TexturedMaterialUVShift", false, true, true},
    };
    for (const Technique& t : kTechniques) {
        if (name != t.name) continue;
        m_bVertexColor = t.vertexColor;
        m_bUVShift = t.shift;
        if (!t.textured) Release(m_pTexture);
        return;
    }
}

GColor CWIIGenericLightingMaterial::GetEmissive(unsigned int) const { return GColor(0, 0, 0, 0); }

}  // namespace NOX
