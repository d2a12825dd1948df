/*
 * Hands out obstacle ids and routes queries by them. Adding fills the next slot of the kind's
 * array and raises its count; a lookup splits the id again and accepts a slot only below that
 * count. Queries go through these lookups, so an id of the wrong kind or an unfilled slot ends as
 * null or 0 rather than as a bad array access.
 */
#include "CollisionLib/CQW_CollisionManager.h"

#include <cstdio>

#include "CollisionLib/AdjStringTable.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"

CQW_CollisionManager::CQW_CollisionManager()
    : m_apSpheres{}, m_iNumSpheres(0), m_apBoxes{}, m_iNumBoxes(0), m_apMaps{}, m_iNumMaps(0) {}

CQW_CollisionManager::~CQW_CollisionManager() {
    // The walk covers all slots, not just the filled ones, and so relies on the constructor having
    // set the arrays to null.
    for (int i = 0; i < kSlots; ++i) {
        NOX::NOX_SAFE_DELETE(m_apSpheres[i]);
        NOX::NOX_SAFE_DELETE(m_apBoxes[i]);
        NOX::NOX_SAFE_DELETE(m_apMaps[i]);
    }
}

CQW_BBoxObstacle* CQW_CollisionManager::AddBBoxObstacle(NOX::GVector3& centre, NOX::GMatrix* orientation,
                                                        float* halfExtents, unsigned int* id) {
    // The id is made from the count before the box is stored, so it matches the index used below:
    // the third box gets slot 2 and id 0x10002.
    if (id) *id = MakeId(kBox, static_cast<unsigned int>(m_iNumBoxes));
    if (m_iNumBoxes >= kSlots) {
        NOX::CLog::OnConsole("CQW_CollisionManager: no room for a box obstacle beyond %d\n", kSlots);
        return nullptr;
    }
    CQW_BBoxObstacle* box = NOX_NEW CQW_BBoxObstacle(centre, orientation, halfExtents);
    if (!box) return nullptr;
    m_apBoxes[m_iNumBoxes++] = box;
    return box;
}

CQW_AdjMap* CQW_CollisionManager::AddADJObstacle(const char* path, unsigned int* id) {
    if (id) *id = MakeId(kAdjMap, static_cast<unsigned int>(m_iNumMaps));
    if (m_iNumMaps >= kSlots) {
        NOX::CLog::OnConsole("CQW_CollisionManager: no room for a map beyond %d\n", kSlots);
        return nullptr;
    }
    CQW_AdjMap* map = NOX_NEW CQW_AdjMap;
    if (!map) return nullptr;
    // The map is stored only once it has loaded. After a failure the id written above names a slot
    // that the next successful call will fill, so an id kept without checking the result would
    // come to name a different map.
    if (map->Load(path) != 0) {
        NOX::NOX_SAFE_DELETE(map);
        return nullptr;
    }
    m_apMaps[m_iNumMaps++] = map;
    return map;
}

CQW_AdjMap* CQW_CollisionManager::GetADJObstacle(unsigned int id) const {
    const unsigned int slot = GetSlot(id);
    // The count is compared as unsigned because the slot is; it starts at 0 and only grows, so the
    // cast keeps its value.
    return GetKind(id) == kAdjMap && slot < static_cast<unsigned int>(m_iNumMaps) ? m_apMaps[slot] : nullptr;
}

CQW_BBoxObstacle* CQW_CollisionManager::GetBBoxObstacle(unsigned int id) const {
    const unsigned int slot = GetSlot(id);
    return GetKind(id) == kBox && slot < static_cast<unsigned int>(m_iNumBoxes) ? m_apBoxes[slot] : nullptr;
}

CQW_BSphereObstacle* CQW_CollisionManager::GetBSphereObstacle(unsigned int id) const {
    const unsigned int slot = GetSlot(id);
    return GetKind(id) == kSphere && slot < static_cast<unsigned int>(m_iNumSpheres) ? m_apSpheres[slot] : nullptr;
}

int CQW_CollisionManager::SegmentDetectAllCollisions(unsigned int id, CQW_ColliInfo* ci, float cutStart, float cutEnd,
                                                     const NOX::GVector3& centre, int*, bool) {
    // When the id names nothing, the query record is not touched and may still hold an earlier
    // hit, so the caller must go by the returned value.
    switch (GetKind(id)) {
        case kAdjMap:
            if (CQW_AdjMap* map = GetADJObstacle(id)) return map->SegmentCollision(ci, cutStart, cutEnd, nullptr);
            return 0;
        case kBox:
            if (CQW_BBoxObstacle* box = GetBBoxObstacle(id)) return box->DetectSegmentCollision(ci, centre);
            return 0;
        case kSphere:
            if (CQW_BSphereObstacle* sphere = GetBSphereObstacle(id)) return sphere->DetectSegmentCollision(ci, centre);
            return 0;
        default:
            return 0;
    }
}

int CQW_CollisionManager::GetNumOfTerrainType(unsigned int id) const {
    // The generic kind has no map, so it must be answered before the lookup, which would give null
    // and a count of 0.
    if (GetKind(id) == kGeneric) return 1;
    const CQW_AdjMap* map = GetADJObstacle(id);
    return map ? map->GetNumStrings() : 0;
}

void CQW_CollisionManager::GetTerrainTypeName(unsigned int id, int index, char* out, unsigned int outSize) const {
    int length = 0;
    if (GetKind(id) == kGeneric) {
        // A short buffer gets a cut but terminated name: 4 bytes hold "TAR".
        if (outSize > 0) std::snprintf(out, outSize, "%s", "TARMAC");
        return;
    }
    if (const CQW_AdjMap* map = GetADJObstacle(id)) GetStringFromBuf(map->GetStringTable(), index, out, outSize, length);
}
