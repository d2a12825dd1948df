// How a shape's contour is filled: one colour, a linear or radial gradient, or a bitmap,
// each with the fill's matrix from the file and the mapping it gives (shape points to
// gradient space, or to texture coordinates). A gradient belongs to its fill style; a
// copy of the style copies it.
#pragma once
#include "Core/GMatrix2D.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/QW_RGB.h"

class CQW_ZCharacterMng;
class CQW_ZGradient;
class CQW_ZTexture;
struct CQW_ZPolygon;

class CQW_ZFillStyle {
public:
    enum EQW_FillStyleType : s32 {
        eFILL_NONE = -1,
        eFILL_SOLID = 0x00,
        eFILL_LINEAR_GRADIENT = 0x10,
        eFILL_RADIAL_GRADIENT = 0x12,
        eFILL_BITMAP = 0x40,
        eFILL_BITMAP_LAST = 0x43,
    };

    // Empty: type -1.
    CQW_ZFillStyle();
    CQW_ZFillStyle(const CQW_ZFillStyle& other);
    CQW_ZFillStyle& operator=(const CQW_ZFillStyle& other);
    ~CQW_ZFillStyle();

    void SetStyle(s32 type, const QW_RGB& color);
    // Takes the gradient; the mapping is the inverse of the matrix.
    void SetStyle(s32 type, const NOX::GMatrix2D& matrix, CQW_ZGradient* gradient);
    // A bitmap fill: 0xFFFF (or an id that names no bitmap yet) maps with the identity
    // and draws without a texture.
    void SetStyle(s32 type, const NOX::GMatrix2D& matrix, u16 bitmapId, CQW_ZCharacterMng* characters);

    // Colours (and for bitmaps maps) the polygon's points and marks where its strip
    // splits; a style of another type leaves the polygon without marks.
    void ApplyFillStyle(CQW_ZPolygon* polygon) const;

    s32 GetType() const { return m_eType; }
    const QW_RGB& GetColor() const { return m_oColor; }
    const CQW_ZGradient* GetGradient() const { return m_poGradient; }
    const CQW_ZTexture* GetTexture() const { return m_poTexture; }
    // The texture's library goes: the fill draws without a texture from then on.
    void DropTexture() { m_poTexture = nullptr; }
    const NOX::GMatrix2D& GetMatrix() const { return m_oMatrix; }
    const NOX::GMatrix2D& GetMapping() const { return m_oMapping; }

    static bool IsBitmap(s32 type) { return type >= eFILL_BITMAP && type <= eFILL_BITMAP_LAST; }

private:
    void FreeGradient();

    s32 m_eType;
    QW_RGB m_oColor;
    CQW_ZGradient* m_poGradient;
    const CQW_ZTexture* m_poTexture;
    NOX::GMatrix2D m_oMatrix;
    NOX::GMatrix2D m_oMapping;
};
