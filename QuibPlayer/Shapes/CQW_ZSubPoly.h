// One strip of a tessellated shape, ready for the render device: positions in shape
// coordinates, texture coordinates and their place on the page texture, the base
// colours and the colours under the last colour transform it was drawn with (kept until
// the transform changes).
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Engine/Render/DrawTypes.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"

namespace NOX {
class CRenderDevice;
class ITexture2d;
}  // namespace NOX
class CQW_ZTexture;
struct CQW_ZLine;
struct CQW_ZPolygon;

class CQW_ZSubPoly {
public:
    // No arrays, the identity as cached transform, nearest filtering, the device.
    explicit CQW_ZSubPoly(NOX::CRenderDevice* device = nullptr);
    ~CQW_ZSubPoly();

    // The polygon's points in zigzag order (first, last, second, second to last...),
    // which fills a convex contour as one strip. The index is not used.
    void Init(const CQW_ZPolygon* polygon, unsigned int index);
    // The line's widened strip in its own order, in the line's colour, untextured.
    void Init(const CQW_ZLine* line);

    // Draws the strip (the caller has set the world transform): the base colours, or
    // with apply those under the transform, recomputed only when it changed. The texture
    // is sampled with the strip's own filter, or bilinearly when smooth is set.
    void Draw(bool apply, const CQW_ZCXForm& cxform, bool smooth = false);
    // A textured strip takes the texture (a null one detaches it for good).
    void ChangeTexture(const CQW_ZTexture* texture);
    // The texture's library goes: the strip lets go of the texture and its page and is
    // drawn untextured from then on (detached for good).
    void DropTexture();

    // The ray test of the characters, with the same arithmetic.
    static bool LineIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& a,
                                 const NOX::GVector2& b, NOX::GVector2* out);

    NOX::eMeshPrimitiveType GetPrimitiveType() const { return m_ePrimitiveType; }
    u32 GetVertexCount() const { return m_uiVertexCount; }
    u32 GetPrimitiveCount() const { return m_uiPrimitiveCount; }
    const NOX::GVector2* GetPositions() const { return m_poPositions; }
    const NOX::GVector2* GetTexCoords() const { return m_poTexCoords; }
    const NOX::GVector2* GetMappedTexCoords() const { return m_poMappedTexCoords; }
    const NOX::GColor* GetBaseColors() const { return m_poBaseColors; }
    const NOX::GColor* GetTransformedColors() const { return m_poTransformedColors; }
    const CQW_ZCXForm& GetCachedCXForm() const { return m_oCachedCXForm; }
    const CQW_ZTexture* GetTexture() const { return m_poTexture; }
    NOX::eTEXTUREFILTER GetFilter() const { return m_eFilter; }
    // How many times the transformed colours were computed.
    u32 GetRecolourCount() const { return m_uiRecolours; }

    CQW_ZSubPoly(const CQW_ZSubPoly&) = delete;
    CQW_ZSubPoly& operator=(const CQW_ZSubPoly&) = delete;

private:
    // Room for n vertices in every array: false without memory (nothing is then kept).
    bool Allocate(u32 n, bool texCoords);
    void Free();
    void TakeTexture(const CQW_ZTexture* texture);

    NOX::eMeshPrimitiveType m_ePrimitiveType;
    NOX::GVector2* m_poPositions;
    NOX::GVector2* m_poTexCoords;
    NOX::GVector2* m_poMappedTexCoords;
    NOX::GColor* m_poBaseColors;
    NOX::GColor* m_poTransformedColors;
    CQW_ZCXForm m_oCachedCXForm;
    u32 m_uiVertexCount;
    u32 m_uiPrimitiveCount;
    const CQW_ZTexture* m_poTexture;
    NOX::ITexture2d* m_poEngineTexture;
    NOX::CRenderDevice* m_poRenderDevice;
    NOX::eTEXTUREFILTER m_eFilter;
    u32 m_uiRecolours;
};
