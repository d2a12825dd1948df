/*
 * Grows the sector array by copies and passes it, sectors and slices included, through an archive
 * walk.
 */
#include "Engine/World/CPVSSectorGrid.h"

#include "Core/GArchive.h"

namespace NOX {

bool CPVSSectorGrid::AddSector(const CPVSSector& sector) {
    const unsigned long before = m_Sectors.size();
    m_Sectors.push_back(sector);
    // push_back returns no status here, so an unchanged size is what reports a failed append.
    return m_Sectors.size() != before;
}

unsigned int CPVSSectorGrid::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = 0;
    // Outside a walk total stays 0.
    if (archive.IsWalking()) total += archive >> m_Sectors;
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
