/*
 * Holds the sectors, gathers the nodes of those a frustum touches, and carries the grid through
 * archives. AddSector appends a sector whose node set the caller then fills; IsVisible later reads
 * each rectangle and node set to build the frame's set. The grid's own rectangle plays no part in
 * that test.
 */
#include "Engine/World/CSectorGrid.h"

#include <new>

#include "Core/GVector3.h"
#include "Engine/Base/ArchiveBlankField.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CFrustum.h"

namespace NOX {

CSectorGrid::CSectorGrid() : m_fLeft(0.0f), m_fFar(0.0f), m_fWidth(0.0f), m_fDepth(0.0f) {}

void CSectorGrid::SetRect(float left, float farZ, float width, float depth) {
    m_fLeft = left;
    m_fFar = farZ;
    m_fWidth = width;
    m_fDepth = depth;
}

CSector* CSectorGrid::AddSector(float left, float farZ, float width, float depth) {
    const unsigned long before = m_aSectors.size();
    m_aSectors.resize(before + 1);
    // An unchanged size is the sign that the array could not grow.
    if (m_aSectors.size() == before) return nullptr;
    CSector& sector = m_aSectors[before];
    sector.SetRect(left, farZ, width, depth);
    return &sector;
}

bool CSectorGrid::IsVisible(const CFrustum& frustum, const GVector3&, CBitArray& out) const {
    unsigned int visible = 0;
    for (unsigned long i = 0; i < m_aSectors.size(); ++i) {
        const CSector& sector = m_aSectors[i];
        // For left -8, far 16, width 16 and depth 8 the centre is (0, 0, 12) and the half size 8
        // by 4, so the box spans x -8 to 8 and z 8 to 16.
        const GVector3 centre(sector.GetLeft() + 0.5f * sector.GetWidth(), 0.0f,
                              sector.GetFar() - 0.5f * sector.GetDepth());
        const GVector3 half(0.5f * sector.GetWidth(), 0.00005f, 0.5f * sector.GetDepth());
        const GVector3 corners[2] = {centre - half, centre + half};
        CAABoundingBox box;
        box.Fit(corners, 2);
        if (box.CalculateCollision(frustum) == CFrustum::kOutside) continue;
        const CBitArray& nodes = sector.GetNodes();
        // A set longer than the frame's (its world lost nodes since) adds nothing beyond it.
        const unsigned int bytes = nodes.size() < out.size() ? nodes.size() : out.size();
        // Bits are only added, so the caller must clear the set beforehand; a node shared by two
        // visible sectors still ends up as one bit.
        for (unsigned int k = 0; k < bytes; ++k) out.SetByte(k, static_cast<u8>(out.GetByte(k) | nodes.GetByte(k)));
        ++visible;
    }
    return visible != 0;
}

int CSectorGrid::Render(CRenderDevice* device, const float& time, const float& step) {
    // No frustum test here: sectors out of view are submitted too.
    for (unsigned long i = 0; i < m_aSectors.size(); ++i) m_aSectors[i].Render(device, time, step);
    return 1;
}

unsigned int CSectorGrid::Serialize(GArchive& archive) {
    if (!archive.IsWalking()) return static_cast<unsigned int>(sizeof(*this));
    unsigned int total = archive.AlignReadingPosition(*this);
    total += archive >> m_fLeft;
    total += archive >> m_fFar;
    total += archive >> m_fWidth;
    total += archive >> m_fDepth;
    total += ArchiveBlankField(archive, m_aSectors);
    // In a loaded image the array's words are whatever the file held: never freed, never
    // followed, replaced by an empty array (the image's bytes are not an array to destroy).
    if (archive.IsReading()) new (&m_aSectors) CGrowableArray<CSector>();
    // Skips what the fields above did not account for, so the walk covers exactly the object's
    // size; total must not exceed it, as the subtraction is unsigned.
    archive.AdvanceReadingPosition(static_cast<u32>(sizeof(*this)) - total);
    return static_cast<unsigned int>(sizeof(*this));
}

}  // namespace NOX
