// A world whose opaque nodes are grouped by rectangular sectors of the ground plane.
// Each frame every sector is tested, as a flat box at y = 0, against the view frustum;
// the node sets of the sectors not outside it are merged, and each node of the merged
// set that its own bounding sphere shows inside the frustum is drawn once. Alpha nodes
// are not drawn by this world. A debug switch also draws every sector's outline in a
// second scene, "Target Rendering".
//
// Made by class id (0x83AA2F66) through the world manager, or read from a world archive.
// Sectors are built in code (AddSector, AddNodeToSector) once the world holds its
// nodes; an archive carries none: a loaded world starts with no sectors and an empty
// frame set, whatever its image holds in their place.
//
// What the drawing relies on, and the filling keeps: a sector's set names only nodes of
// the opaque list. Should the list shrink afterwards, the bits beyond it are passed over.
#pragma once
#include "Engine/Base/CBitArray.h"
#include "Engine/World/CSectorGrid.h"
#include "Engine/World/CWorld.h"

namespace NOX {

class CSectorizedWorld : public CWorld {
public:
    static constexpr u32 kClassId = 0x83AA2F66u;
    // The name of the scene the sector outlines are drawn in.
    static const char* const kTargetSceneName;

    // The world's defaults, no sectors, the switch off, an empty frame set.
    CSectorizedWorld() : m_ucDrawSectors(0) {}
    // The sectors go (each gives back its outline buffers), then the world's resources.
    ~CSectorizedWorld() override {}

    // The create function of the world registry: a new world, or null without memory.
    static CWorld* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The world record, then the grid's rectangle and the switch as stored; the sector
    // array and the frame set are written as zeros and start empty when loaded.
    unsigned int Serialize(GArchive& archive) override;
    // The frame's drawing (see CSectorizedWorld.cpp). 1; 0, with nothing drawn and no
    // callback, without a device, a current camera or a private camera.
    int Render(CRenderDevice* device, const float& time, const float& step) override;

    // --- Filling.
    // A new sector with that rectangle (x from left to left + width, z from farZ - depth
    // to farZ); its index, or -1 without memory.
    int AddSector(float left, float farZ, float width, float depth);
    // Puts the opaque node (its first place in the opaque list) into the sector. False
    // for a sector index out of range or a node the opaque list does not hold.
    bool AddNodeToSector(unsigned int sector, const CObject3d* node);
    // The same by place in the opaque list; false for a place beyond the list.
    bool AddNodeIndexToSector(unsigned int sector, unsigned int node);

    // Nonzero: Render also draws the sector outlines.
    void SetDrawSectors(bool draw) { m_ucDrawSectors = draw ? 1 : 0; }
    bool GetDrawSectors() const { return m_ucDrawSectors != 0; }

    CSectorGrid& GetGrid() { return m_Grid; }
    const CSectorGrid& GetGrid() const { return m_Grid; }
    // The union of the visible sectors' sets from the last Render.
    const CBitArray& GetFrameBits() const { return m_FrameBits; }

private:
    CSectorGrid m_Grid;
    u8 m_ucDrawSectors;
    CBitArray m_FrameBits;
};

}  // namespace NOX
