#include "Engine/Materials/CWIIGenericMaterial.h"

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

GXColor ToGX(const GColor& c) { return GXColor{c.r, c.g, c.b, c.a}; }

}  // namespace

CWIIGenericMaterial::CWIIGenericMaterial() : CWIIGenericMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
    SetPipelineType(eMATERIALPIPELINE_1);
}

CWIIGenericMaterial::CWIIGenericMaterial(SSerializationPrototype p)
    : IGenericMaterial(p),
      m_pTexture(nullptr),
      m_Ambient(0, 0, 0, 255),
      m_Diffuse(255, 255, 255, 255),
      m_eCullMode(eCULL_NONE),
      m_bAlphaAsSpecular(false),
      m_bVertexColor(false),
      m_bUVShift(false),
      m_bUVShiftTimeAnimated(false),
      m_bVertexColorWithMaterial(false),
      m_aucReserved{0, 0, 0},
      m_eSrcBlend(eBLEND_SRCALPHA),
      m_eDstBlend(eBLEND_INVSRCALPHA),
      m_uiSrcBlendConstant(0xFFFFFFFFu),
      m_uiDstBlendConstant(0xFFFFFFFFu),
      m_fUShift(0.0f),
      m_fVShift(0.0f) {}

CWIIGenericMaterial::~CWIIGenericMaterial() { Release(m_pTexture); }

CMaterial* CWIIGenericMaterial::Create() { return NOX_NEW CWIIGenericMaterial; }

void CWIIGenericMaterial::Register() {
    if (TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CWIIGenericMaterial>(kClassId);
    }
}

unsigned int CWIIGenericMaterial::Serialize(GArchive& archive) {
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
        total += archive >> m_bVertexColorWithMaterial;
        total += archive.DeserializeMemory(m_aucReserved[0], 3);
        total += archive.DeserializeEnum(m_eSrcBlend);
        total += archive.DeserializeEnum(m_eDstBlend);
        total += archive >> m_uiSrcBlendConstant;
        total += archive >> m_uiDstBlendConstant;
        total += archive >> m_fUShift;
        total += archive >> m_fVShift;
        if (archive.IsReading()) {
            SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
            SettleLoadedFlag(m_bAlphaAsSpecular);
            SettleLoadedFlag(m_bVertexColor);
            SettleLoadedFlag(m_bUVShift);
            SettleLoadedFlag(m_bUVShiftTimeAnimated);
            SettleLoadedFlag(m_bVertexColorWithMaterial);
            SettleLoadedEnum(m_eSrcBlend, eBLEND_COUNT, eBLEND_SRCALPHA);
            SettleLoadedEnum(m_eDstBlend, eBLEND_COUNT, eBLEND_INVSRCALPHA);
            AddRefIfNotNull(m_pTexture);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIIGenericMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    if (!vertices) return false;
    static const unsigned int kUsages[] = {DECLUSAGE_POSITION, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD};
    for (unsigned int usage : kUsages) {
        if (vertices->Has(usage, 0)) return true;
    }
    return false;
}

int CWIIGenericMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    if (destination.GetClassId() != kClassId) return 0;
    CWIIGenericMaterial& target = static_cast<CWIIGenericMaterial&>(destination);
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
    target.m_bVertexColorWithMaterial = m_bVertexColorWithMaterial;
    for (int i = 0; i < 3; ++i) target.m_aucReserved[i] = m_aucReserved[i];
    target.m_eSrcBlend = m_eSrcBlend;
    target.m_eDstBlend = m_eDstBlend;
    target.m_uiSrcBlendConstant = m_uiSrcBlendConstant;
    target.m_uiDstBlendConstant = m_uiDstBlendConstant;
    target.m_fUShift = m_fUShift;
    target.m_fVShift = m_fVShift;
    return 1;
}

int CWIIGenericMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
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
    device->FlushRenderStates();

    GXSetNumChans(1);
    GXSetNumTevStages(1);
    if (!m_pTexture) {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        if (m_bVertexColor) {
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO,
                           GX_CC_ZERO, GX_CC_ZERO, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        } else {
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
    float u = m_fUShift, v = m_fVShift;
    // A scrolling texture follows the engine's clock, the one every frame's t comes from.
    if (m_bUVShift && m_bUVShiftTimeAnimated) WIIScrollOffset(m_fUShift, m_fVShift, device->GetTime(), u, v);
    WIISetTexCoord0(m_bUVShift, u, v);

    if (maps == 2) {
        if (m_bVertexColor) {
            WIISetPalette32Stages();  // the last stage multiplies by the vertex colour
            return 1;
        }
        GXSetTevColor(GX_TEVREG0, ToGX(m_Diffuse));
        GXSetTevColor(GX_TEVREG1, ToGX(m_Ambient));
        WIISetTwoMapStages(GXColor{255, 255, 0, 0}, GXColor{0, 0, 255, 255});
        GXSetNumTevStages(3);
        WIISetTevStage(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C0,
                       GX_CC_C1, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        return 1;
    }

    WIIResetSwapModes();
    if (m_bVertexColor) {
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    } else if (m_bVertexColorWithMaterial) {
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetNumTevStages(2);
        GXSetTevColor(GX_TEVREG1, ToGX(m_Diffuse));
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        WIISetTevStage(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C1,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_A1, GX_CA_ZERO);
    } else {
        GXSetTevColor(GX_TEVREG0, ToGX(m_Diffuse));
        GXSetTevColor(GX_TEVREG1, ToGX(m_Ambient));
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1,
                       GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    }
    return 1;
}

int CWIIGenericMaterial::EndMaterial(const CRenderDeviceStateContext&) { return 1; }
int CWIIGenericMaterial::BeginPass(const unsigned int&, const CRenderDeviceStateContext&) { return 1; }
int CWIIGenericMaterial::EndPass() { return 1; }
int CWIIGenericMaterial::LoadEffect(const GString&) { return 1; }

void CWIIGenericMaterial::SetTexture(const ITexture* texture, unsigned int) {
    AddRefIfNotNull(texture);
    Release(m_pTexture);
    m_pTexture = texture;
    TakeFreshCfgID();
}

void CWIIGenericMaterial::SetAmbient(const GColor& color, unsigned int) {
    m_Ambient = color;
    TakeFreshCfgID();
}

void CWIIGenericMaterial::SetDiffuse(const GColor& color, unsigned int) {
    m_Diffuse = color;
    TakeFreshCfgID();
}

void CWIIGenericMaterial::SetSpecular(const GColor&, unsigned int) {}
void CWIIGenericMaterial::SetSpecularPower(const float&, unsigned int) {}

void CWIIGenericMaterial::SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eSrcBlend = factor;
    m_uiSrcBlendConstant = constant;
}

void CWIIGenericMaterial::SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int) {
    m_eDstBlend = factor;
    m_uiDstBlendConstant = constant;
}

void CWIIGenericMaterial::SetCullMode(eCullMode mode, unsigned int) { m_eCullMode = mode; }

GColor CWIIGenericMaterial::GetSpecular(unsigned int) const { return GColor(0, 0, 0, 0); }

float CWIIGenericMaterial::GetSpecularPower(unsigned int) const { return kSpecularPower; }

void CWIIGenericMaterial::SetEmissive(const GColor&, unsigned int) {}

void CWIIGenericMaterial::SetAlphaAsSpecular(bool on) { m_bAlphaAsSpecular = on; }

void CWIIGenericMaterial::SetUVShift(float u, float v, unsigned int) {
    m_fUShift = u;
    m_fVShift = v;
}

void CWIIGenericMaterial::GetUVShift(float& u, float& v, unsigned int) const {
    u = m_fUShift;
    v = m_fVShift;
}

void CWIIGenericMaterial::SetUVShiftTimeAnimated(bool on) { m_bUVShiftTimeAnimated = on; }

void CWIIGenericMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    m_bUVShift = false;
    if (name == "VertexColor") {
        m_bVertexColor = true;
        Release(m_pTexture);
    } else if (name == "Material") {
        m_bVertexColor = false;
        Release(m_pTexture);
    } else if (name == "TexturedVertexColor") {
        m_bVertexColor = true;
    } else if (name == "TexturedMaterial") {
        m_bVertexColor = false;
    } else if (name == "TexturedVertexColorUVShift") {
        m_bVertexColor = true;
        m_bUVShift = true;
    } else if (name == "TexturedMaterialUVShift") {
        m_bVertexColor = false;
        m_bUVShift = true;
    } else if (name == "TexturedVertexColorMaterialUVShift") {
        m_bVertexColorWithMaterial = true;  // the vertex-colour flag keeps its value
        m_bUVShift = true;
    }
}

GColor CWIIGenericMaterial::GetEmissive(unsigned int) const { return GColor(0, 0, 0, 0); }

}  // namespace NOX
