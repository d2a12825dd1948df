/*
 * Draws two layered textures in one pass by programming two texture stages, the first handing its
 * result to the second through register 0. BeginMaterial gets the device from StartSetUp, writes
 * and flushes the render states, picks the stage inputs by technique, swaps constants in for a
 * missing texture and only then programs the stages. Setters whose value the set-up reads take a
 * fresh configuration id, since BeginMaterial skips a set-up whose id the device already holds.
 * Serialize and Copy carry the same fields, so a field added to the class belongs in both.
 */
#include "Engine/Materials/CWIIDualPassMaterial.h"

#include "Core/GArchive.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

const char* const kDefaultName = "UnknownMaterial";
// The second texture's palette slot: past the two that a first texture with 32-bit
// palette entries takes, so that two palettised textures each keep their own palette.
constexpr u32 kSecondPaletteSlot = GX_TLUT2;

// Archives store these numbers through m_uiTechnique, so renumbering them would change how stored
// materials draw. The range check in BeginMaterial also relies on 1 to 4 being contiguous.
enum eTechnique : u32 {
    TECHNIQUE_NONE = 0,
    TECHNIQUE_TEXTURED_MATERIAL = 1,
    TECHNIQUE_TEXTURED_VERTEX_COLOR = 2,
    TECHNIQUE_TEXTURED_MATERIAL_UVSHIFT = 3,
    TECHNIQUE_TEXTURED_VERTEX_COLOR_UVSHIFT = 4,
};

// The inputs of one stage: colour a, b, c, d and alpha a, b, c, d.
struct StageInputs {
    // A stage computes d + (1 - c) * a + c * b for each component, so c mixes from a to b and d is
    // added on top. With a = 0.2, b = 0.8, c = 0.25 and d = 0 the result is 0.15 + 0.2 = 0.35.
    GXTevColorArg color[4];
    GXTevAlphaArg alpha[4];
};

// What a stage reads of a texture that is not there: the first texture reads as opaque
// white (the constant alpha selection of its stage is 1), the second as nothing.
void WithoutTexture(StageInputs& in, bool first) {
    // Only inputs that read the texture are replaced; registers and rasterised colour stay. A
    // missing first texture thus turns texel times vertex colour into 1 times vertex colour. A
    // missing second one makes the mixing factor or the added texel 0, so stage 1 passes on the
    // colour of stage 0.
    for (GXTevColorArg& c : in.color) {
        if (c == GX_CC_TEXC || c == GX_CC_TEXA) c = first ? GX_CC_ONE : GX_CC_ZERO;
    }
    for (GXTevAlphaArg& a : in.alpha) {
        if (a == GX_CA_TEXA) a = first ? GX_CA_KONST : GX_CA_ZERO;
    }
}

GXColor ToGX(const GColor& c) { return GXColor{c.r, c.g, c.b, c.a}; }

// The techniques, by their exact names, and what each sets.
struct Technique {
    const char* name;
    bool vertexColor;
    u32 number;
};
// BeginMaterial branches on the number and not on vertexColor, so a new row needs a number that
// its range check admits and its switch handles.
const Technique kTechniques[] = {
    {"TexturedVertexColor", true, TECHNIQUE_TEXTURED_VERTEX_COLOR},
    {"TexturedMaterial", false, TECHNIQUE_TEXTURED_MATERIAL},
    {"TexturedVertexColorUVShift", true, TECHNIQUE_TEXTURED_VERTEX_COLOR_UVSHIFT},
    {"TexturedMaterialUVShift", false, TECHNIQUE_TEXTURED_MATERIAL_UVSHIFT},
};

}  // namespace

// The prototype constructor sets the fields but draws no id, so a material meant for drawing takes
// its id and name here.
CWIIDualPassMaterial::CWIIDualPassMaterial() : CWIIDualPassMaterial(SSerializationPrototype()) {
    TakeFreshCfgID();
    SetName(kDefaultName);
}

// The textures have to start as null because the destructor hands both pointers to Release, even
// if nothing was ever loaded or set.
CWIIDualPassMaterial::CWIIDualPassMaterial(SSerializationPrototype p)
    : TWIIMaterialClass(p),
      m_bVertexColor(false),
      m_bAlphaAsSpecular(false),
      m_bUVShiftTimeAnimated(false),
      m_ucPad(0),
      m_eCullMode(eCULL_NONE),
      m_uiTechnique(TECHNIQUE_NONE),
      m_aeSrcBlend{eBLEND_INVSRCALPHA, eBLEND_SRCALPHA},
      m_auiSrcBlendConstant{0x00FFFFFFu, 0x00FFFFFFu},
      m_aeDstBlend{eBLEND_SRCALPHA, eBLEND_INVSRCALPHA},
      m_auiDstBlendConstant{0xFFFFFFFFu, 0xFFFFFFFFu},
      m_fUShift(0.0f),
      m_fVShift(0.0f),
      m_apTextures{nullptr, nullptr},
      m_uiPad(0) {}

CWIIDualPassMaterial::~CWIIDualPassMaterial() {
    Release(m_apTextures[0]);
    Release(m_apTextures[1]);
}

unsigned int CWIIDualPassMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    // The walk follows the order of the fields in the class, pads included, because a material in
    // an archive is used where it lies. Moving a field means moving it in both places, and
    // archives already written would no longer match.
    if (archive.IsWalking()) {
        total += WalkColours(archive);
        total += archive >> m_bVertexColor;
        total += archive >> m_bAlphaAsSpecular;
        total += archive >> m_bUVShiftTimeAnimated;
        total += archive >> m_ucPad;
        total += archive.DeserializeEnum(m_eCullMode);
        total += archive >> m_uiTechnique;
        total += archive.DeserializeMemory(m_aeSrcBlend[0], 2);
        total += archive.DeserializeMemory(m_auiSrcBlendConstant[0], 2);
        total += archive.DeserializeMemory(m_aeDstBlend[0], 2);
        total += archive.DeserializeMemory(m_auiDstBlendConstant[0], 2);
        total += archive >> m_fUShift;
        total += archive >> m_fVShift;
        // Each texture shared by several materials is read once.
        total += archive >> m_apTextures[0];
        total += archive >> m_apTextures[1];
        total += archive >> m_uiPad;
        // Loaded bytes may hold values that the types do not allow, so they are settled before
        // anything reads them as bool or enumeration. A flag byte of 2 becomes true, and a cull
        // mode of 7 becomes eCULL_NONE.
        if (archive.IsReading()) {
            SettleLoadedFlag(m_bVertexColor);
            SettleLoadedFlag(m_bAlphaAsSpecular);
            SettleLoadedFlag(m_bUVShiftTimeAnimated);
            SettleLoadedEnum(m_eCullMode, 4, eCULL_NONE);
            for (int i = 0; i < 2; ++i) {
                // An unknown source or destination factor falls back to its half of ordinary
                // transparency, source alpha against one minus source alpha.
                SettleLoadedEnum(m_aeSrcBlend[i], eBLEND_COUNT, eBLEND_SRCALPHA);
                SettleLoadedEnum(m_aeDstBlend[i], eBLEND_COUNT, eBLEND_INVSRCALPHA);
            }
            // Each material holds its own reference to a texture it shares with others, matching
            // the Release in the destructor. This happens in reading only, since other walks gain
            // no new pointer.
            AddRefIfNotNull(m_apTextures[0]);
            AddRefIfNotNull(m_apTextures[1]);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

bool CWIIDualPassMaterial::HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int, unsigned int) const {
    // Or a second set of texture coordinates, for the second layer.
    return HasAnyUsage(vertices, {DECLUSAGE_POSITION, DECLUSAGE_COLOR, DECLUSAGE_TEXCOORD}) || (vertices && vertices->Has(DECLUSAGE_TEXCOORD, 1));
}

int CWIIDualPassMaterial::Copy(CMaterial& destination) const {
    // Copying onto itself counts as success and leaves the texture references alone.
    if (&destination == this) return 1;
    CWIIDualPassMaterial* copy = CopyLayersTo(destination);
    // A null result means the destination is of another class, and none of the fields below exist
    // in it.
    if (!copy) return 0;
    CWIIDualPassMaterial& target = *copy;
    // The base part of the copy includes the configuration id, and equal ids stand for equal
    // set-ups. Any field that BeginMaterial reads must therefore be copied as well, or the device
    // could keep the set-up of one material for the other.
    for (int i = 0; i < 2; ++i) {
        target.m_aeSrcBlend[i] = m_aeSrcBlend[i];
        target.m_auiSrcBlendConstant[i] = m_auiSrcBlendConstant[i];
        target.m_aeDstBlend[i] = m_aeDstBlend[i];
        target.m_auiDstBlendConstant[i] = m_auiDstBlendConstant[i];
    }
    target.m_bVertexColor = m_bVertexColor;
    target.m_bAlphaAsSpecular = m_bAlphaAsSpecular;
    target.m_bUVShiftTimeAnimated = m_bUVShiftTimeAnimated;
    target.m_ucPad = m_ucPad;
    target.m_eCullMode = m_eCullMode;
    target.m_uiTechnique = m_uiTechnique;
    target.m_fUShift = m_fUShift;
    target.m_fVShift = m_fVShift;
    return 1;
}

int CWIIDualPassMaterial::BeginMaterial(const CRenderDeviceStateContext&) {
    CRenderDevice* device = StartSetUp();
    // One pass is reported here as well, since the caller still has to draw with the set-up that
    // the device holds.
    if (!device) return 1;

    const ITexture* first = m_apTextures[0];
    const ITexture* second = m_apTextures[1];
    WriteMaterialState(*device, eRSM_CULLMODE, m_eCullMode);
    // The cast gives null for a missing texture and for one that is not two-dimensional, so the
    // state then holds 0.
    WriteMaterialState(*device, eRSM_TEXTURE, reinterpret_cast<uintptr_t>(dynamic_cast<const ITexture2d*>(first)));
    // Vertex lighting off: the rasterised colour is the vertex colour.
    WriteMaterialState(*device, eRSM_LIGHTING, 0);

    GXSetNumChans(1);
    GXSetNumTevStages(2);
    GXSetNumTexGens(2);
    // The identity matrices pass the mesh's two coordinate sets through unchanged, set 0 to
    // coordinate 0 and set 1 to coordinate 1.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    WIIBindTexture(first, GX_TEXMAP0);
    WIIBindTexture(second, GX_TEXMAP1, kSecondPaletteSlot);
    // The texture maps no longer hold what the immediate draw bound.
    CRenderDevice::ResetImmediateTextureCache();
    WIIResetSwapModes();

    // Without a technique chosen the material draws as "TexturedMaterial", rather than
    // with whatever stages the previous material left.
    u32 technique = m_uiTechnique;
    // Serialize does not check the technique number, so this test also catches a stray loaded one:
    // 0 and 7 both draw as 1. The member itself is left as it was.
    if (technique < TECHNIQUE_TEXTURED_MATERIAL || technique > TECHNIQUE_TEXTURED_VERTEX_COLOR_UVSHIFT) {
        technique = TECHNIQUE_TEXTURED_MATERIAL;
    }

    eBlendFactor source = eBLEND_SRCALPHA, destination = eBLEND_INVSRCALPHA;
    // The flag changes the blending of two techniques only. TexturedVertexColor becomes opaque,
    // while TexturedMaterial swaps the two factors, because its final alpha then says how much of
    // the frame shows through. The two UVShift techniques keep ordinary transparency.
    if (m_bAlphaAsSpecular && technique == TECHNIQUE_TEXTURED_VERTEX_COLOR) {
        source = eBLEND_ONE;
        destination = eBLEND_ZERO;
    } else if (m_bAlphaAsSpecular && technique == TECHNIQUE_TEXTURED_MATERIAL) {
        source = eBLEND_INVSRCALPHA;
        destination = eBLEND_SRCALPHA;
    }
    WriteMaterialState(*device, eRSB_BLENDENABLE, 1);
    WriteMaterialState(*device, eRSB_SRCBLEND, source);
    WriteMaterialState(*device, eRSB_DESTBLEND, destination);
    device->FlushRenderStates();

    // Stage 0 leaves its colour and alpha in register 0 (C0, A0), which stage 1 reads.
    StageInputs stage0, stage1;
    GXTexCoordID secondCoord = GX_TEXCOORD1;
    switch (technique) {
        case TECHNIQUE_TEXTURED_VERTEX_COLOR:
            // Texel times vertex colour, in colour and alpha. Stage 1 then mixes towards the
            // second texture by that texture's alpha and keeps the alpha of stage 0.
            stage0 = {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}};
            stage1 = {{GX_CC_C0, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0}};
            break;
        case TECHNIQUE_TEXTURED_VERTEX_COLOR_UVSHIFT:
            // Stage 0 puts the first texture's bare alpha in A0, because stage 1 uses it as the
            // mask for the second texture. The vertex alpha is therefore fetched only in stage 1,
            // as the final alpha.
            stage0 = {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}};
            stage1 = {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_A0, GX_CC_C0}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}};
            break;
        case TECHNIQUE_TEXTURED_MATERIAL_UVSHIFT:
            stage0 = {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO}};
            stage1 = {{GX_CC_C0, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0}};
            secondCoord = GX_TEXCOORD0;  // the second texture on the first texture's coordinates
            break;
        default:  // TECHNIQUE_TEXTURED_MATERIAL
            // Register 0 carries the diffuse colour into stage 0 and that stage's result out of
            // it, since a stage reads its inputs before it writes. With diffuse 0.5, texel 0.6 and
            // ambient 0.1 the colour is 0.5 * 0.6 + 0.1 = 0.4. The alpha of both colours goes
            // unread.
            GXSetTevColor(GX_TEVREG0, ToGX(m_aDiffuse[0]));
            GXSetTevColor(GX_TEVREG1, ToGX(m_aAmbient[0]));
            stage0 = {{GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA}};
            stage1 = {{GX_CC_C0, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO}, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0}};
            if (m_bAlphaAsSpecular) {
                // The first texture's alpha times one minus the second's.
                stage1.alpha[0] = GX_CA_A0;
                stage1.alpha[2] = GX_CA_TEXA;
                stage1.alpha[3] = GX_CA_ZERO;
            }
            break;
    }
    // This has to follow the switch, as it edits the inputs chosen there. The constant selection
    // gives GX_CA_KONST its value of 1.
    if (!first) {
        WithoutTexture(stage0, true);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    }
    if (!second) WithoutTexture(stage1, false);
    // The last argument sends the result to register 0, where the C0 and A0 inputs of stage 1 find
    // it.
    WIISetTevStage(GX_TEVSTAGE0, first ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, first ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                   GX_COLOR0A0, stage0.color[0], stage0.color[1], stage0.color[2], stage0.color[3], stage0.alpha[0],
                   stage0.alpha[1], stage0.alpha[2], stage0.alpha[3], true, GX_TEVREG0);
    WIISetTevStage(GX_TEVSTAGE1, second ? secondCoord : static_cast<GXTexCoordID>(GX_TEXCOORD_NULL), second ? GX_TEXMAP1 : GX_TEXMAP_NULL,
                   GX_COLOR0A0, stage1.color[0], stage1.color[1], stage1.color[2], stage1.color[3], stage1.alpha[0],
                   stage1.alpha[1], stage1.alpha[2], stage1.alpha[3]);
    return 1;
}

void CWIIDualPassMaterial::SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int index) {
    // The index is unsigned, so this one comparison also turns away a negative argument converted
    // to it.
    if (index > 1) return;
    m_aeSrcBlend[index] = factor;
    m_auiSrcBlendConstant[index] = constant;
    TakeFreshCfgID();
}

void CWIIDualPassMaterial::SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int index) {
    if (index > 1) return;
    m_aeDstBlend[index] = factor;
    m_auiDstBlendConstant[index] = constant;
    TakeFreshCfgID();
}

eBlendFactor CWIIDualPassMaterial::GetSrcBlend(unsigned int index) const {
    return index <= 1 ? m_aeSrcBlend[index] : eBLEND_ZERO;
}

eBlendFactor CWIIDualPassMaterial::GetDstBlend(unsigned int index) const {
    return index <= 1 ? m_aeDstBlend[index] : eBLEND_ZERO;
}

u32 CWIIDualPassMaterial::GetSrcBlendFactor(unsigned int index) const {
    return index <= 1 ? m_auiSrcBlendConstant[index] : 0;
}

u32 CWIIDualPassMaterial::GetDstBlendFactor(unsigned int index) const {
    return index <= 1 ? m_auiDstBlendConstant[index] : 0;
}

void CWIIDualPassMaterial::SetAlphaAsSpecular(bool on) {
    // BeginMaterial reads the flag for both the blend factors and the alpha inputs of stage 1,
    // hence the fresh id.
    m_bAlphaAsSpecular = on;
    TakeFreshCfgID();
}

void CWIIDualPassMaterial::SetUVShift(float u, float v, unsigned int) {
    m_fUShift = u;
    m_fVShift = v;
}

void CWIIDualPassMaterial::GetUVShift(float& u, float& v, unsigned int) const {
    u = m_fUShift;
    v = m_fVShift;
}

void CWIIDualPassMaterial::SetUVShiftTimeAnimated(bool on) { m_bUVShiftTimeAnimated = on; }

void CWIIDualPassMaterial::SelectTechniqueByName(const GString& name) {
    TakeFreshCfgID();
    const Technique* t = FindTechnique(kTechniques, name);
    // An unknown name leaves the previous technique and vertex-colour flag in force.
    if (!t) return;
    m_bVertexColor = t->vertexColor;
    m_uiTechnique = t->number;
}

}  // namespace NOX
