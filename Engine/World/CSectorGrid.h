// The sectors of a sectorized world: a rectangle of the whole grid (carried, not read)
// and the sectors in array order. Each frame the world asks which sectors the frustum
// sees and merges their node sets.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/World/CSector.h"

namespace NOX {

class CFrustum;
class CRenderDevice;
struct GVector3;

class CSectorGrid {
public:
    // An empty grid, the rectangle all 0.
    CSectorGrid();

    // ORs into out the node set of every sector whose flat box (its rectangle at y = 0,
    // 0.0001 thick) is not wholly outside the frustum; a box that touches the frustum
    // counts. Bytes of a sector's set beyond out's size are left out. True when at least
    // one sector counted. The position is not used.
    bool IsVisible(const CFrustum& frustum, const GVector3& position, CBitArray& out) const;
    // Draws every sector's outline in array order. 1.
    int Render(CRenderDevice* device, const float& time, const float& step);

    // A new sector at the end with that rectangle and no nodes; null without memory.
    CSector* AddSector(float left, float farZ, float width, float depth);
    unsigned int GetSectorCount() const { return static_cast<unsigned int>(m_aSectors.size()); }
    CSector& GetSector(unsigned int i) { return m_aSectors[i]; }
    const CSector& GetSector(unsigned int i) const { return m_aSectors[i]; }

    void SetRect(float left, float farZ, float width, float depth);
    float GetLeft() const { return m_fLeft; }
    float GetFar() const { return m_fFar; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }

    // The grid's walk in world archives: the rectangle is carried, the sector array is
    // written as zeros, and a loaded grid has no sectors.
    unsigned int Serialize(GArchive& archive);

    CSectorGrid(const CSectorGrid&) = delete;
    CSectorGrid& operator=(const CSectorGrid&) = delete;

private:
    float m_fLeft;
    float m_fFar;
    float m_fWidth;
    float m_fDepth;
    CGrowableArray<CSector> m_aSectors;
};

}  // namespace NOX
