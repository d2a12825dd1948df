/*
 * Turns a contour or a widened line into vertex arrays and draws them as one triangle strip. An
 * Init comes first: it sizes the arrays through Allocate and fills them, and until then the zero
 * vertex count makes Draw return at once. Base colours and raw texture coordinates are kept as
 * sources, from which the transformed colours and the page coordinates are worked out again when
 * the colour transform or the texture changes. The strip owns its arrays, but only points to the
 * texture, its page and the device.
 */
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"

#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Shapes/CQW_ZPolygon.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"

namespace {

// One channel under a colour transform: above 255 it saturates, below 0 it wraps (the
// console kept the low byte).
u8 Channel(u8 c, s16 mult, s16 add) {
    // Multipliers are in 256ths: 200 with a multiplier of 128 and an addition of 10 gives 110. A
    // result of 300 becomes 255, while -10 becomes 246.
    const s32 v = add + ((static_cast<s32>(c) * mult) >> 8);
    return v > 255 ? 255 : static_cast<u8>(v & 0xFF);
}

template <class T>
void FreeArray(T*& p) {
    // The pointer comes in by reference so that it is null afterwards: Free runs both before each
    // allocation and in the destructor, and must not delete an array twice.
    NOX::NoxDeleteA(p, NOX::gmem, __FILE__, __LINE__, __func__);
    p = nullptr;
}

}  // namespace

CQW_ZSubPoly::CQW_ZSubPoly(NOX::CRenderDevice* device)
    : m_ePrimitiveType(static_cast<NOX::eMeshPrimitiveType>(0)), m_poPositions(nullptr), m_poTexCoords(nullptr),
      m_poMappedTexCoords(nullptr), m_poBaseColors(nullptr), m_poTransformedColors(nullptr),
      m_oCachedCXForm(CQW_ZCXForm::Identity()), m_uiVertexCount(0), m_uiPrimitiveCount(0), m_poTexture(nullptr),
      m_poEngineTexture(nullptr), m_poRenderDevice(device), m_eFilter(NOX::eTEXTUREFILTER_POINT), m_uiRecolours(0) {}

CQW_ZSubPoly::~CQW_ZSubPoly() { Free(); }

void CQW_ZSubPoly::Free() {
    FreeArray(m_poPositions);
    FreeArray(m_poTexCoords);
    FreeArray(m_poMappedTexCoords);
    FreeArray(m_poBaseColors);
    FreeArray(m_poTransformedColors);
    m_uiVertexCount = 0;
    m_uiPrimitiveCount = 0;
}

bool CQW_ZSubPoly::Allocate(u32 n, bool texCoords) {
    Free();
    if (n == 0) return false;
    m_poPositions = NOX::NoxNewA<NOX::GVector2>(n, __FILE__, __LINE__, __func__, 8);
    m_poTexCoords = texCoords ? NOX::NoxNewA<NOX::GVector2>(n, __FILE__, __LINE__, __func__, 8) : nullptr;
    m_poMappedTexCoords = NOX::NoxNewA<NOX::GVector2>(n, __FILE__, __LINE__, __func__, 8);
    m_poBaseColors = NOX::NoxNewA<NOX::GColor>(n, __FILE__, __LINE__, __func__, 4);
    m_poTransformedColors = NOX::NoxNewA<NOX::GColor>(n, __FILE__, __LINE__, __func__, 4);
    // Missing raw coordinates count as a failure only when they were asked for; a line strip
    // leaves them null on purpose.
    if (!m_poPositions || (texCoords && !m_poTexCoords) || !m_poMappedTexCoords || !m_poBaseColors ||
        !m_poTransformedColors) {
        Free();
        return false;
    }
    m_uiVertexCount = n;
    // Each vertex after the second adds a triangle, so 50 points give 48. The test keeps a single
    // vertex from wrapping the unsigned count.
    m_uiPrimitiveCount = n >= 2 ? n - 2 : 0;
    m_ePrimitiveType = NOX::eMESHPRIMITIVE_TRIANGLESTRIP;
    return true;
}

void CQW_ZSubPoly::TakeTexture(const CQW_ZTexture* texture) {
    m_poTexture = texture;
    // A null texture leaves the page and filter alone, which on a new strip are no page and
    // nearest filtering.
    if (!texture) return;
    m_poEngineTexture = texture->GetPageTexture();
    m_eFilter = texture->IsLinearFiltering() ? NOX::eTEXTUREFILTER_LINEAR : NOX::eTEXTUREFILTER_POINT;
}

void CQW_ZSubPoly::Init(const CQW_ZPolygon* polygon, unsigned int) {
    const u32 n = polygon->uiCount;
    if (!Allocate(n, true)) return;
    TakeTexture(polygon->poTexture);
    // With five points the order is 0, 4, 1, 3, 2, giving the triangles 0-4-1, 4-1-3 and 1-3-2.
    for (u32 v = 0; v < n; ++v) {
        // 0, n - 1, 1, n - 2, ...
        const u32 i = (v & 1) ? n - 1 - v / 2 : v / 2;
        m_poPositions[v] = polygon->aoPoints[i];
        m_poTexCoords[v] = polygon->aoTexCoords[i];
        m_poBaseColors[v] = polygon->aoColors[i].ToGColor();
        // A new strip's cached transform is the identity, so the colours under it start as a copy
        // of the base ones; a first Draw with the identity recomputes nothing and still finds
        // valid colours.
        m_poTransformedColors[v] = m_poBaseColors[v];
        m_poMappedTexCoords[v] = m_poTexture ? m_poTexture->GetMappingCoords(m_poTexCoords[v]) : NOX::GVector2(0.0f, 0.0f);
    }
}

void CQW_ZSubPoly::Init(const CQW_ZLine* line) {
    const u32 n = line->uiStripCount;
    if (!Allocate(n, false)) return;
    const NOX::GColor color = line->oColor.ToGColor();
    for (u32 v = 0; v < n; ++v) {
        m_poPositions[v] = line->aoStrip[v];
        m_poMappedTexCoords[v].Set(0.0f, 0.0f);
        m_poBaseColors[v] = color;
        m_poTransformedColors[v] = color;
    }
}

void CQW_ZSubPoly::Draw(bool apply, const CQW_ZCXForm& x, bool smooth) {
    if (!m_poRenderDevice || m_uiVertexCount == 0) return;
    const NOX::GColor* colors = m_poBaseColors;
    if (apply) {
        if (x != m_oCachedCXForm) {
            m_oCachedCXForm = x;
            // Starting from the base colours each time keeps successive transforms from piling up.
            for (u32 v = 0; v < m_uiVertexCount; ++v) {
                const NOX::GColor& c = m_poBaseColors[v];
                m_poTransformedColors[v] = NOX::GColor(Channel(c.r, x.sRedMult, x.sRedAdd),
                                                       Channel(c.g, x.sGreenMult, x.sGreenAdd),
                                                       Channel(c.b, x.sBlueMult, x.sBlueAdd),
                                                       Channel(c.a, x.sAlphaMult, x.sAlphaAdd));
            }
            ++m_uiRecolours;
        }
        colors = m_poTransformedColors;
    }
    // Smoothing takes the filter a texture marked for linear filtering has.
    const NOX::eTEXTUREFILTER filter = smooth ? NOX::eTEXTUREFILTER_LINEAR : m_eFilter;
    // The device binds a page once and keeps the filters of that bind for every draw of
    // the page that follows, across frames. Pictures share pages, so a strip drawn with
    // a filter other than its own binds its page afresh and leaves it unbound: the next
    // draw of that page binds it again with its own filter.
    const bool rebind = m_poEngineTexture && filter != m_eFilter;
    if (rebind) NOX::CRenderDevice::ResetImmediateTextureCache();
    // Without a page this passes zero, and the strip shows its vertex colours alone.
    m_poRenderDevice->SetRenderState(NOX::eRSM_TEXTURE,
                                     NOX::RenderStateValue(reinterpret_cast<uintptr_t>(m_poEngineTexture)));
    m_poRenderDevice->DrawIndexedPrimitiveUP(m_ePrimitiveType, m_poPositions, m_poMappedTexCoords, colors,
                                             m_uiVertexCount, m_uiPrimitiveCount, NOX::GColor(255, 255, 255, 255),
                                             filter, filter, filter, NOX::eTEXTUREADDRESS_CLAMP,
                                             NOX::eTEXTUREADDRESS_CLAMP);
    if (rebind) NOX::CRenderDevice::ResetImmediateTextureCache();
}

void CQW_ZSubPoly::ChangeTexture(const CQW_ZTexture* texture) {
    // This is what makes detaching permanent: DropTexture leaves the pointer null, so a later
    // texture is turned away here, as it is for line strips.
    if (!m_poTexture) return;
    // Detached, the strip draws untextured, as one whose library went.
    if (!texture) {
        DropTexture();
        return;
    }
    m_poTexture = texture;
    TakeTexture(texture);
    // The raw coordinates are mapped again because the new picture may sit elsewhere on its page.
    for (u32 v = 0; v < m_uiVertexCount && m_poTexCoords; ++v) {
        m_poMappedTexCoords[v] = texture->GetMappingCoords(m_poTexCoords[v]);
    }
}

void CQW_ZSubPoly::DropTexture() {
    m_poTexture = nullptr;
    m_poEngineTexture = nullptr;
    // The page coordinates return to the zeros that untextured strips are given in Init; the raw
    // ones stay allocated until Free.
    for (u32 v = 0; v < m_uiVertexCount && m_poMappedTexCoords; ++v) m_poMappedTexCoords[v].Set(0.0f, 0.0f);
}

bool CQW_ZSubPoly::LineIntersection(const NOX::GVector2& p, const NOX::GVector2& d, const NOX::GVector2& a,
                                    const NOX::GVector2& b, NOX::GVector2* out) {
    return CQW_ZCharacter::LineIntersection(p, d, a, b, out);
}
