#include "QuibPlayer/Shapes/CQW_ZFillStyle.h"

#include <cmath>

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Shapes/CQW_ZGradient.h"
#include "QuibPlayer/Shapes/CQW_ZPolygon.h"
#include "QuibPlayer/Textures/CQW_ZBitmap.h"

namespace {

// A gradient coordinate cut toward zero to an integer; one beyond the 32-bit range
// (or not a number) has no integer part the ramp could use: 0.
s64 Truncate(float v) {
    if (!(std::fabs(v) < 2147483648.0f)) return 0;
    return static_cast<s64>(static_cast<s32>(v));
}

}  // namespace

CQW_ZFillStyle::CQW_ZFillStyle()
    : m_eType(eFILL_NONE), m_oColor{0, 0, 0, 0}, m_poGradient(nullptr), m_poTexture(nullptr), m_oMatrix(),
      m_oMapping() {}

CQW_ZFillStyle::CQW_ZFillStyle(const CQW_ZFillStyle& other) : CQW_ZFillStyle() { *this = other; }

CQW_ZFillStyle& CQW_ZFillStyle::operator=(const CQW_ZFillStyle& other) {
    if (this == &other) return *this;
    FreeGradient();
    m_eType = other.m_eType;
    m_oColor = other.m_oColor;
    m_poGradient = other.m_poGradient ? other.m_poGradient->Clone() : nullptr;
    m_poTexture = other.m_poTexture;
    m_oMatrix = other.m_oMatrix;
    m_oMapping = other.m_oMapping;
    return *this;
}

CQW_ZFillStyle::~CQW_ZFillStyle() { FreeGradient(); }

void CQW_ZFillStyle::FreeGradient() {
    NOX::NoxDelete(m_poGradient, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poGradient = nullptr;
}

void CQW_ZFillStyle::SetStyle(s32 type, const QW_RGB& color) {
    m_eType = type;
    m_oColor = color;
}

void CQW_ZFillStyle::SetStyle(s32 type, const NOX::GMatrix2D& matrix, CQW_ZGradient* gradient) {
    FreeGradient();
    m_eType = type;
    m_oMatrix = matrix;
    m_poGradient = gradient;
    m_oMapping = matrix;
    m_oMapping.Invert();
}

void CQW_ZFillStyle::SetStyle(s32 type, const NOX::GMatrix2D& matrix, u16 bitmapId, CQW_ZCharacterMng* characters) {
    m_eType = type;
    m_oMatrix = matrix;
    m_oMapping.SetIdentity();
    m_poTexture = nullptr;
    // The bitmap must be defined before the shape: it is looked up now. An id that names
    // no bitmap (or one of no size, whose pixels cannot be scaled to the unit square)
    // leaves the fill untextured.
    CQW_ZCharacter* character = bitmapId != 0xFFFF && characters ? characters->GetCharacter(bitmapId) : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_BITMAP) return;
    const CQW_ZBitmap* bitmap = static_cast<const CQW_ZBitmap*>(character);
    if (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) return;
    // Shape points to the bitmap's pixels, then pixels to its unit square.
    NOX::GMatrix2D toPixels = matrix;
    toPixels.Invert();
    NOX::GMatrix2D toUnit;
    toUnit.Set(1.0f / bitmap->GetWidth(), 0.0f, 0.0f, 0.0f, 1.0f / bitmap->GetHeight(), 0.0f, 0.0f, 0.0f, 1.0f);
    m_oMapping = toPixels * toUnit;
    m_poTexture = bitmap->GetZTexture();
}

void CQW_ZFillStyle::ApplyFillStyle(CQW_ZPolygon* polygon) const {
    const u32 n = polygon->uiCount;
    const NOX::GMatrix2D& m = m_oMapping;
    switch (m_eType) {
    case eFILL_SOLID:
        for (u32 i = 0; i < n; ++i) {
            polygon->aoColors[i] = m_oColor;
            polygon->aoTexCoords[i].Set(0.0f, 0.0f);
        }
        break;
    case eFILL_LINEAR_GRADIENT:
        for (u32 i = 0; i < n; ++i) {
            const NOX::GVector2& p = polygon->aoPoints[i];
            const s64 g = Truncate(p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[3][0]);
            // -16384 maps to 0 and 16384 to 255; beyond, the ramp wraps round.
            const u8 t = static_cast<u8>((((g + 16384) * 255) >> 15) & 0xFF);
            polygon->aoColors[i] = m_poGradient ? m_poGradient->GetColor(t) : QW_RGB{0, 0, 0, 0};
            polygon->aoTexCoords[i].Set(0.0f, 0.0f);
        }
        break;
    case eFILL_RADIAL_GRADIENT:
        for (u32 i = 0; i < n; ++i) {
            const NOX::GVector2& p = polygon->aoPoints[i];
            const float gx = p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[3][0];
            const float gy = p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[3][1];
            const float r = std::sqrt(gx * gx + gy * gy);
            // The ramp reaches 255 at distance 32768 and wraps beyond.
            const u8 t = static_cast<u8>((Truncate(255.0f * r) >> 15) & 0xFF);
            polygon->aoColors[i] = m_poGradient ? m_poGradient->GetColor(t) : QW_RGB{0, 0, 0, 0};
            polygon->aoTexCoords[i].Set(0.0f, 0.0f);
        }
        break;
    default:
        if (!IsBitmap(m_eType)) return;
        for (u32 i = 0; i < n; ++i) {
            const NOX::GVector2& p = polygon->aoPoints[i];
            polygon->aoTexCoords[i].Set(p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[3][0],
                                        p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[3][1]);
            polygon->aoColors[i] = QW_RGB{0xFF, 0xFF, 0xFF, 0xFF};
        }
        polygon->poTexture = m_poTexture;
        break;
    }
    for (u32 i = 0; i < n; ++i) {
        polygon->aucSplit0[i] = 0;
        polygon->aucSplit1[i] = 0;
    }
    if (n > 0) {
        polygon->aucSplit0[0] = 1;
        polygon->aucSplit0[n / 2] = 1;
    }
}
