#include "Engine/Materials/CWIISphereEnvMaterial.h"

#include <cstring>

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "UnknownMaterial";
// The environment texture's palette slot: past the two that a base texture with 32-bit
// palette entries takes, so that a palettised base keeps its own palette.
constexpr u32 kEnvPaletteSlot = GX_TLUT2;

// Texture coordinate 1 from the vertex normals turned by the camera, mapped onto the
// sphere map: (0.5 nx + 0.5, -0.5 ny + 0.5) of the unit normal.
void SetSphereCoordinates(const GMatrix& camera) {
    // The camera's world matrix in the graphics processor's layout (its row r is the
    // engine's column r), as the device loads the world transform.
    Mtx view;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) view[r][c] = camera(c, r);
    }
    Mtx normals;
    if (!C_MTXInvXpose(view, normals)) C_MTXIdentity(normals);  // a degenerate camera: the normals unturned
    GXLoadTexMtxImm(normals, GX_TEXMTX0, GX_MTX3x4);
    Mtx scale, translation, post;
    C_MTXScale(scale, 0.5f, -0.5f, 0.0f);
    C_MTXTrans(translation, 0.5f, 0.5f, 1.0f);
    C_MTXConcat(translation, scale, post);
    GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_TRUE, GX_PTTEXMTX0);
}

// The techniques, by their exact names, and what each sets.
struct Technique {
    const char* name;
    bool vertexColor;
    u32 mode;
};
const Technique kTechniques[] = {
    {"TexturedVertexColor", true, 2},
    {"TexturedMaterial_Normals", false, CWIISphereEnvMaterial::kEnvModeNormals},
    {"TexturedMaterial_CameraSpacePosition", false, 4},
    {"TexturedMaterial_CameraSpaceReflectionVector", false, 5},
};

}  // namespace

CWIISphereEnvMaterial::CWIISphereEnvMaterial() : CWIISphereEnvMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
}

CWIISphereEnvMaterial::CWIISphereEnvMaterial(SSerializationPrototype p)
    : TWIIMaterialClass(p),
      m_bVertexColor(false),
      m_bUseAlphaTextureForEnvIntensity(false),
      m_aucPad{0, 0},
      m_EnvIntensity(255, 255, 255, 255),
      m_eCullMode(eCULL_NONE),
      m_uiEnvMode(0),
      m_apTextures{nullptr, nullptr} {}

CWIISphereEnvMaterial::~CWIISphereEnvMaterial() {
    Release(m_apTextures[0]);
    Release(m_apTextures[1]);
}

unsigned int CWIISphereEnvMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        total += WalkColours(archive);
        total += archive >> m_bVertexColor;
        total += archive >> m_bUseAlphaTextureForEnvIntensity;
        total += archive.DeserializeMemory(m_aucPad[0], 2);
        total += archive >> m_EnvIntensity;
        total += archive.DeserializeEnum(m_eCullMode);
        total += archive >> m_uiEnvMode;
        total += archive >> m_apTextures[0];  // a texture shared by several materials is read once
        // The environment comes from the world after loading, never from the image.
        total += archive.ReserveRawMemory(0, m_apTextures[1]);
        if (archive.IsReading()) {
            SettleLoadedFlag(m_bVertexColor);
            SettleLoadedFlag(m_bUseAlphaTextureForEnvIntensity);
            SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
            AddRefIfNotNull(m_apTextures[0]);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIISphereEnvMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    // Or a second set of texture coordinates, for the second layer.
    return HasAnyUsage(vertices, {DECLUSAGE_POSITION, DECLUSAGE_NORMAL, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD}) || (vertices && vertices->Has(DECLUSAGE_TEXCOORD, 1));
}

int CWIISphereEnvMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CWIISphereEnvMaterial* copy = CopyLayersTo(destination);
    if (!copy) return 0;
    CWIISphereEnvMaterial& target = *copy;
    for (int i = 0; i < 2; ++i) {
        target.m_aucPad[i] = m_aucPad[i];
    }
    target.m_bVertexColor = m_bVertexColor;
    target.m_bUseAlphaTextureForEnvIntensity = m_bUseAlphaTextureForEnvIntensity;
    target.m_EnvIntensity = m_EnvIntensity;
    target.m_eCullMode = m_eCullMode;
    target.m_uiEnvMode = m_uiEnvMode;
    return 1;
}

int CWIISphereEnvMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    if (!device) return 1;

    // Blending that replaces the frame's colour; the material's own cull mode.
    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
    WriteMaterialState(*device, eRSB_SRCBLEND, eBLEND_ONE);
    WriteMaterialState(*device, eRSB_DESTBLEND, eBLEND_ZERO);
    WriteMaterialState(*device, eRSM_TEXTURE, 0);
    WriteMaterialState(*device, eRSM_LIGHTING, 1);
    device->FlushRenderStates();

    GXSetNumChans(1);
    GXSetNumTevStages(1);
    const u32 lightMask = device->GetLightMask();
    const ITexture* base = m_apTextures[0];
    const ITexture* environment = m_apTextures[1];
    u32 stages = 1;
    if (base) {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        // Reaches the device at the next flush.
        WriteMaterialState(*device, eRSM_TEXTURE, reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(base)));
        const u32 maps = WIIBindTexture(base, GX_TEXMAP0);
        GXSetNumTexGens(1);
        if (maps == 2) {
            WIISetLightingChannel(m_bVertexColor, m_aAmbient[0], m_aDiffuse[0], lightMask);
            WIISetPalette32Stages();
            stages = 3;
        } else {
            WIIResetSwapModes();
            WIISetLightingChannel(m_bVertexColor, m_aAmbient[0], m_aDiffuse[0], lightMask);
            WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
                           GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        }
    } else {
        WriteMaterialState(*device, eRSM_TEXTURE, 0);
        GXSetNumTexGens(0);
        WIIResetSwapModes();
        WIISetLightingChannel(m_bVertexColor, m_aAmbient[0], m_aDiffuse[0], lightMask);
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO,
                       GX_CC_ZERO, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    }
    // Only the normals mode has an environment stage: the others count no stage and no
    // coordinate they would not program.
    if (!environment || m_uiEnvMode != kEnvModeNormals) {
        if (base) CRenderDevice::ResetImmediateTextureCache();
        return 1;
    }

    GXSetNumTevStages(stages + 1);
    GXSetNumTexGens(2);
    SetSphereCoordinates(device->GetTransform(eTRANSFORM_CAMERA));
    const u32 map = stages == 3 ? GX_TEXMAP2 : GX_TEXMAP1;
    WIIBindTexture(environment, map, kEnvPaletteSlot);
    // The texture maps no longer hold what the immediate draw bound.
    CRenderDevice::ResetImmediateTextureCache();

    const GXTevStageID stage = static_cast<GXTevStageID>(stages);
    GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
    if (m_bUseAlphaTextureForEnvIntensity) {
        // Previous colour + environment x previous alpha; alpha 1.
        GXSetTevKAlphaSel(stage, GX_TEV_KASEL_1);
        WIISetTevStage(stage, GX_TEXCOORD1, map, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV,
                       GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    } else {
        // Previous colour + environment x intensity; previous alpha.
        GXSetTevKColor(GX_KCOLOR1, GXColor{m_EnvIntensity.r, m_EnvIntensity.g, m_EnvIntensity.b, m_EnvIntensity.a});
        GXSetTevKColorSel(stage, GX_TEV_KCSEL_K1);
        WIISetTevStage(stage, GX_TEXCOORD1, map, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV,
                       GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    return 1;
}

void CWIISphereEnvMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    const Technique* t = FindTechnique(kTechniques, name);
    if (!t) return;
    m_bVertexColor = t->vertexColor;
    m_uiEnvMode = t->mode;
}

void CWIISphereEnvMaterial::SetUseAlphaTextureForEnvIntensity(bool on) { m_bUseAlphaTextureForEnvIntensity = on; }

void CWIISphereEnvMaterial::SetEnvIntensity(float intensity) {
    // Truncated toward zero as a 32-bit integer, then its low byte: 1.5 gives 382, 126.
    // Out of the integer's range the value is the integer's limit, not undefined.
    const float scaled = intensity * 255.0f;
    s32 whole;
    if (!(scaled > -2147483648.0f)) {
        whole = scaled != scaled ? 0 : -2147483647 - 1;
    } else if (scaled >= 2147483648.0f) {
        whole = 2147483647;
    } else {
        whole = static_cast<s32>(scaled);
    }
    const u8 b = static_cast<u8>(static_cast<u32>(whole) & 0xFFu);
    m_EnvIntensity = GColor(b, b, b, b);
}

float CWIISphereEnvMaterial::GetEnvIntensity() const { return static_cast<float>(m_EnvIntensity.r) / 255.0f; }

}  // namespace NOX
