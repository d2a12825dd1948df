// The vector-graphics character of the movies. Its definition gives bounds, fill and
// line styles and the outline's records; the first placed object that shows it turns
// them into at most 20 filled contours of 50 points and 20 stroked lines of 100 points,
// each one triangle strip (CQW_ZSubPoly), and frees the records. A contour is not
// triangulated: its points go out in zigzag order, which fills a convex contour exactly.
//
// Drawn under its placed object's combined transform, with the object's colour
// transform applied to the vertex colours (recomputed only when it changes). Its hit
// tests answer on the strips' edges (or on the records while they exist) and on the
// bounds.
#pragma once
#include "QuibPlayer/Display/CQW_ZCharacter.h"

namespace NOX {
class CRenderDevice;
}
class CQW_ZFillStyle;
class CQW_ZLineStyle;
class CQW_ZShapeRecord;
class CQW_ZSubPoly;
class CQW_ZTexture;
struct CQW_ZLine;
struct CQW_ZPolygon;

class CQW_ZShape : public CQW_ZCharacter {
public:
    static constexpr u16 kMaxPolygons = 20;
    static constexpr u16 kMaxLines = 20;

    // Kind 4, no styles, no records; draws on that device.
    CQW_ZShape(CQW_ZCharacterMng* owner, u16 id, NOX::CRenderDevice* device);
    ~CQW_ZShape() override;

    // Tessellates on first use (the strips outlive Uninit), then marks it initialised.
    void Init() override;
    bool IsFrameNeeded() override { return false; }
    bool IsDrawNeeded() override { return true; }
    void Frame(CQW_ZPlacedObj*, float) override {}
    void Draw(CQW_ZPlacedObj* obj) override;
    bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) override;
    // Inside the bounds (limits included) once the point is taken back through the matrix.
    bool IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) override;
    void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) override;
    void GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) override;

    // Another picture for the textured strips; null detaches them for good.
    void ChangeTexture(const CQW_ZTexture* texture);
    // The library goes: its textures leave the fill styles (a shape not yet tessellated)
    // and the strips, which are drawn untextured from then on.
    void ForgetTextures(const CQW_ZTextureLib& library) override;
    // The game asks for smoothed textures on pictures it scales: enabled, the bitmap
    // fills are sampled bilinearly; disabled, each strip keeps its texture's own filter
    // (nearest unless the texture is marked for linear filtering).
    void EnableFiltering(bool on) { m_bFiltering = on ? 1 : 0; }
    bool IsFilteringEnabled() const { return m_bFiltering != 0; }

    // What the definition tag gives; the shape owns the arrays from then on.
    void SetBounds(float left, float top, float right, float bottom);
    void SetFillStyles(u16 count, CQW_ZFillStyle* styles);
    void SetLineStyles(u16 count, CQW_ZLineStyle* styles);
    void SetRecords(u16 count, CQW_ZShapeRecord** records);

    // The tessellation's steps, in calling order.
    void PolygonInit();
    u16 PolygonFill(CQW_ZPolygon* polygons, u16 max);
    void SubPolyCreation(const CQW_ZPolygon* polygons, u16 count);
    void LineInit();
    u16 LinesFill(CQW_ZLine* lines, u16 max);
    void DeleteStylesAndRecord();

    float GetLeft() const { return m_fLeft; }
    float GetTop() const { return m_fTop; }
    float GetRight() const { return m_fRight; }
    float GetBottom() const { return m_fBottom; }
    u16 GetFillStyleCount() const { return m_usFillStyleCount; }
    const CQW_ZFillStyle* GetFillStyles() const { return m_poFillStyles; }
    u16 GetLineStyleCount() const { return m_usLineStyleCount; }
    const CQW_ZLineStyle* GetLineStyles() const { return m_poLineStyles; }
    u16 GetRecordCount() const { return m_usRecordCount; }
    CQW_ZShapeRecord* const* GetRecords() const { return m_ppoRecords; }
    u16 GetPolygonCount() const { return m_usPolygonCount; }
    u16 GetLineCount() const { return m_usLineCount; }
    CQW_ZSubPoly* GetPolygonSubPoly(u16 i) const { return i < m_usPolygonCount ? m_ppoPolygons[i] : nullptr; }
    CQW_ZSubPoly* GetLineSubPoly(u16 i) const { return i < m_usLineCount ? m_ppoLines[i] : nullptr; }

private:
    // The records' outline walked with a pen from (0, 0): every edge under the matrix.
    bool RecordsIntersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                             const NOX::GVector2& direction, NOX::GVector2* out) const;
    void FreeSubPolys();

    float m_fLeft, m_fTop, m_fRight, m_fBottom;
    u16 m_usFillStyleCount;
    CQW_ZFillStyle* m_poFillStyles;
    u16 m_usLineStyleCount;
    CQW_ZLineStyle* m_poLineStyles;
    u16 m_usRecordCount;
    CQW_ZShapeRecord** m_ppoRecords;
    u16 m_usPolygonCount;
    u16 m_usLineCount;
    u8 m_bFiltering = 0;
    CQW_ZSubPoly** m_ppoPolygons;
    CQW_ZSubPoly** m_ppoLines;
    NOX::CRenderDevice* m_poRenderDevice;
};
