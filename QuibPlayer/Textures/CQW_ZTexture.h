// A picture of a movie's graphics libraries as shapes use it: a rectangle of one page
// texture, reached through a mapping of the shape's unit square onto the page, with its
// filtering. The graphics libraries make and count them; a shape only reads them.
#pragma once
#include "Core/GMatrix2D.h"
#include "Core/GVector2.h"
#include "Platform/Types.h"

namespace NOX {
class ITexture2d;
}

class CQW_ZTexture {
public:
    CQW_ZTexture() : m_iReferences(0), m_bLinearFiltering(0), m_poPageTexture(nullptr), m_oMapping() {}

    // (s, t) on the page texture: (s m00 + t m10 + m30, s m01 + t m11 + m31).
    NOX::GVector2 GetMappingCoords(const NOX::GVector2& st) const {
        return NOX::GVector2(st.x * m_oMapping.m[0][0] + st.y * m_oMapping.m[1][0] + m_oMapping.m[3][0],
                             st.x * m_oMapping.m[0][1] + st.y * m_oMapping.m[1][1] + m_oMapping.m[3][1]);
    }

    // The id movies know the texture by, and the bookkeeping count of its users (the
    // screens' and bitmaps' holds; it never unloads anything).
    s32 GetId() const { return m_iId; }
    void SetId(s32 id) { m_iId = id; }
    s32 GetReferences() const { return m_iReferences; }
    void AddReference() { ++m_iReferences; }
    void DropReference() { --m_iReferences; }

    bool IsLinearFiltering() const { return m_bLinearFiltering != 0; }
    void SetLinearFiltering(bool linear) { m_bLinearFiltering = linear ? 1 : 0; }
    NOX::ITexture2d* GetPageTexture() const { return m_poPageTexture; }
    void SetPageTexture(NOX::ITexture2d* page) { m_poPageTexture = page; }
    const NOX::GMatrix2D& GetMapping() const { return m_oMapping; }
    void SetMapping(const NOX::GMatrix2D& mapping) { m_oMapping = mapping; }

private:
    s32 m_iId = 0;
    s32 m_iReferences;
    u8 m_bLinearFiltering;
    NOX::ITexture2d* m_poPageTexture;
    NOX::GMatrix2D m_oMapping;
};
