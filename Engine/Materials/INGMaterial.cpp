/*
 * Keeps a material's colours, numbers and textures in two tables and finds each entry through a
 * shared description. An accessor asks the description for the record of a semantic or key, checks
 * the record's index against the table, and only then reads or writes there. SetParamsInfo has to
 * run before the table setters have any effect, because without a description every lookup fails.
 * Loading restores the tables but no description, so a loaded material reads as zero until
 * SetParamsInfo is called on it.
 */
#include "Engine/Materials/INGMaterial.h"

#include <cmath>

#include "Core/GArchive.h"
#include "Engine/Render/ITexture.h"

namespace NOX {

namespace {

// A value 0 to 1 as a colour byte: times 255, truncated toward zero (values outside the
// range give the nearest byte).
unsigned char ColorByte(float v) {
    // Truncation, not rounding: 0.5 gives 127.5 and so 127.
    const float scaled = v * 255.0f;
    // The range tests come before the cast because converting a float that does not fit an
    // unsigned char is undefined. The negated comparison sends NaN to 0, since every comparison
    // with NaN is false.
    if (!(scaled > 0.0f)) return 0;  // NaN too
    if (scaled >= 255.0f) return 255;
    return static_cast<unsigned char>(scaled);
}

}  // namespace

INGMaterial::INGMaterial(const char* name) : CMaterial(name), m_pParamsInfo(nullptr), m_eCullMode(eCULL_NONE) {}

INGMaterial::INGMaterial(SSerializationPrototype p) : CMaterial(p), m_pParamsInfo(nullptr), m_eCullMode(eCULL_NONE) {}

INGMaterial::~INGMaterial() {
    for (unsigned long i = 0; i < m_Textures.size(); ++i) Release(m_Textures[i]);
    Release(m_pParamsInfo);
}

unsigned int INGMaterial::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CMaterial::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these steps is the record's format and follows the order in which the
        // fields are declared.
        total += archive >> m_Textures;
        total += archive >> m_Values;
        total += archive.ReserveRawMemory(0, m_pParamsInfo);  // the description is not part of the image
        total += archive.DeserializeEnum(m_eCullMode);
        if (archive.IsReading()) {
            // The destructor releases every slot, so each loaded pointer needs a reference of this
            // material's own.
            for (unsigned long i = 0; i < m_Textures.size(); ++i) AddRefIfNotNull(m_Textures[i]);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

int INGMaterial::Copy(CMaterial& destination) const {
    if (&destination == this) return 1;
    CMaterial::Copy(destination);
    INGMaterial* target = dynamic_cast<INGMaterial*>(&destination);
    if (!target) return 0;
    target->m_Values = m_Values;
    target->m_eCullMode = m_eCullMode;
    // The new references are taken before the old ones are given back, so a texture that both
    // materials hold cannot reach a count of zero in between. The array assignment afterwards
    // copies bare pointers, which these loops have already accounted for.
    for (unsigned long i = 0; i < m_Textures.size(); ++i) AddRefIfNotNull(m_Textures[i]);
    for (unsigned long i = 0; i < target->m_Textures.size(); ++i) Release(target->m_Textures[i]);
    target->m_Textures = m_Textures;
    AddRefIfNotNull(m_pParamsInfo);
    Release(target->m_pParamsInfo);
    target->m_pParamsInfo = m_pParamsInfo;
    return 1;
}

void INGMaterial::SetParamsInfo(const CMaterialParamsInfo* info, unsigned int values, unsigned int textures) {
    // Taking the new reference first makes it harmless to pass the description already held.
    AddRefIfNotNull(info);
    Release(m_pParamsInfo);
    m_pParamsInfo = info;
    // The tables only grow: asking for 8 values when 12 exist leaves all 12, so loaded values
    // survive when a description is attached.
    if (m_Values.size() < values) m_Values.resize(values, 0.0f);
    if (m_Textures.size() < textures) m_Textures.resize(textures, nullptr);
}

// ---- textures

void INGMaterial::SetTexture(const ITexture* texture, unsigned int key) {
    const SMaterialParamRecord* record = m_pParamsInfo ? m_pParamsInfo->FindTexture(static_cast<s32>(key)) : nullptr;
    // A slot the table does not hold is no slot.
    if (!record || record->iIndex < 0 || static_cast<unsigned long>(record->iIndex) >= m_Textures.size()) return;
    // A reference to the slot itself, so that the assignment below changes the table.
    const Object*& slot = m_Textures[static_cast<unsigned long>(record->iIndex)];
    AddRefIfNotNull(texture);
    Release(slot);
    slot = texture;
}

const ITexture* INGMaterial::GetTexture(unsigned int key) const {
    const SMaterialParamRecord* record = m_pParamsInfo ? m_pParamsInfo->FindTexture(static_cast<s32>(key)) : nullptr;
    if (!record || record->iIndex < 0 || static_cast<unsigned long>(record->iIndex) >= m_Textures.size()) {
        return nullptr;
    }
    // Slots hold plain Object pointers; an empty slot, or an object that is not a texture, comes
    // back as null.
    return dynamic_cast<const ITexture*>(m_Textures[static_cast<unsigned long>(record->iIndex)]);
}

// ---- values

const float* INGMaterial::Values(s32 semantic, unsigned int count) const {
    // With 8 values, a colour at index 4 just fits (4 + 4 = 8) and one at index 5 is refused. The
    // negative test must come first: -1 cast to unsigned plus 4 would wrap to 3 and pass the size
    // check.
    const SMaterialParamRecord* record = m_pParamsInfo ? m_pParamsInfo->FindValue(semantic) : nullptr;
    // A record whose values would lie past the table is as good as none.
    if (!record || record->iIndex < 0 || static_cast<unsigned long>(record->iIndex) + count > m_Values.size()) {
        return nullptr;
    }
    // This points into the table itself, so it should not be kept across a SetParamsInfo call,
    // which may resize the table.
    return m_Values.begin() + record->iIndex;
}

float* INGMaterial::Values(s32 semantic, unsigned int count) {
    // Casting const away is sound here because this overload is only reached on a non-const
    // material.
    return const_cast<float*>(static_cast<const INGMaterial*>(this)->Values(semantic, count));
}

GColor INGMaterial::GetColor(s32 semantic) const {
    // All four channels are requested at once, so a colour is found whole or not at all.
    const float* v = Values(semantic, 4);
    if (!v) return GColor(0, 0, 0, 0);
    return GColor(ColorByte(v[0]), ColorByte(v[1]), ColorByte(v[2]), ColorByte(v[3]));
}

void INGMaterial::SetColor(s32 semantic, const GColor& color) {
    float* v = Values(semantic, 4);
    if (!v) return;
    v[0] = color.r / 255.0f;
    v[1] = color.g / 255.0f;
    v[2] = color.b / 255.0f;
    v[3] = color.a / 255.0f;
}

float INGMaterial::GetNumber(s32 semantic) const {
    const float* v = Values(semantic, 1);
    return v ? *v : 0.0f;
}

void INGMaterial::SetNumber(s32 semantic, float value) {
    if (float* v = Values(semantic, 1)) *v = value;
}

// The pass number is ignored by these accessors: all passes share one value per semantic.
void INGMaterial::SetAmbient(const GColor& color, unsigned int) { SetColor(SEMANTIC_AMBIENT, color); }
void INGMaterial::SetDiffuse(const GColor& color, unsigned int) { SetColor(SEMANTIC_DIFFUSE, color); }
void INGMaterial::SetSpecular(const GColor& color, unsigned int) { SetColor(SEMANTIC_SPECULAR, color); }
GColor INGMaterial::GetAmbient(unsigned int) const { return GetColor(SEMANTIC_AMBIENT); }
GColor INGMaterial::GetDiffuse(unsigned int) const { return GetColor(SEMANTIC_DIFFUSE); }
GColor INGMaterial::GetSpecular(unsigned int) const { return GetColor(SEMANTIC_SPECULAR); }
void INGMaterial::SetSpecularPower(const float& power, unsigned int) { SetNumber(SEMANTIC_SPECULAR_POWER, power); }
float INGMaterial::GetSpecularPower(unsigned int) const { return GetNumber(SEMANTIC_SPECULAR_POWER); }
void INGMaterial::SetSpecularIntensity(const float& v, unsigned int) { SetNumber(SEMANTIC_SPECULAR_INTENSITY, v); }
void INGMaterial::SetEnvReflectivity(const float& v, unsigned int) { SetNumber(SEMANTIC_ENV_REFLECTIVITY, v); }
float INGMaterial::GetSpecularIntensity(unsigned int) const { return GetNumber(SEMANTIC_SPECULAR_INTENSITY); }
float INGMaterial::GetEnvReflectivity(unsigned int) const { return GetNumber(SEMANTIC_ENV_REFLECTIVITY); }

// ---- blending and culling

void INGMaterial::SetSrcBlend(const eBlendFactor&, unsigned int, unsigned int) {}
void INGMaterial::SetDstBlend(const eBlendFactor&, unsigned int, unsigned int) {}
eBlendFactor INGMaterial::GetSrcBlend(unsigned int) const { return eBLEND_SRCALPHA; }
eBlendFactor INGMaterial::GetDstBlend(unsigned int) const { return eBLEND_INVSRCALPHA; }
u32 INGMaterial::GetSrcBlendFactor(unsigned int) const { return 0; }
u32 INGMaterial::GetDstBlendFactor(unsigned int) const { return 0; }
// The cull mode is a field outside the tables, so it works without a description.
void INGMaterial::SetCullMode(eCullMode mode, unsigned int) { m_eCullMode = mode; }
eCullMode INGMaterial::GetCullMode(unsigned int) const { return m_eCullMode; }

}  // namespace NOX
