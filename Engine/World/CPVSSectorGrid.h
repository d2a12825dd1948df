// The sectors of a potentially-visible-set world, searched in array order, and the
// rectangle of the whole grid (carried, copied and stored; nothing reads it). Copies are
// deep: every sector's slice bit sets are copied.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/World/CPVSSector.h"

namespace NOX {

class GArchive;

class CPVSSectorGrid {
public:
    // A square of 200000 units centred on the origin, no sectors.
    CPVSSectorGrid() : m_fLeft(-100000.0f), m_fFar(100000.0f), m_fWidth(200000.0f), m_fDepth(200000.0f) {}

    // The grid's rectangle.
    float GetLeft() const { return m_fLeft; }
    float GetFar() const { return m_fFar; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }

    const CGrowableArray<CPVSSector>& GetSectorArray() const { return m_Sectors; }
    unsigned int GetSectorCount() const { return static_cast<unsigned int>(m_Sectors.size()); }
    const CPVSSector& GetSector(unsigned int i) const { return m_Sectors[i]; }
    CPVSSector& GetSector(unsigned int i) { return m_Sectors[i]; }
    // Appends a copy of the sector (the builders of grids: tools and tests); false
    // without memory. A sector without slices is kept but can never hold the camera.
    bool AddSector(const CPVSSector& sector);
    void RemoveAllSectors() { m_Sectors.clear(); }

    // The walk of the grid's record: the sector array (each sector's slices).
    unsigned int Serialize(GArchive& archive);

private:
    float m_fLeft;
    float m_fFar;
    float m_fWidth;
    float m_fDepth;
    CGrowableArray<CPVSSector> m_Sectors;
};

}  // namespace NOX
