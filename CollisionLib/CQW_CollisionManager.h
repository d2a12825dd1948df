// The race's registry of what a segment can collide with: the track's adjacency maps and
// box obstacles, each under a 32-bit obstacle id whose high 16 bits are its kind and low
// 16 bits its slot. Slots are taken in order and never given back; the manager owns and
// destroys everything in them.
#pragma once
#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_BBoxObstacle.h"
#include "CollisionLib/CQW_BSphereObstacle.h"
#include "Core/GMatrix.h"
#include "Core/GMem.h"
#include "Core/GVector3.h"

struct CQW_ColliInfo;

class CQW_CollisionManager {
public:
    static constexpr int kSlots = 32;
    // Obstacle kinds (the high half of an id). The game creates boxes and maps only; the
    // generic kind has no obstacle class and answers every query as a tarmac surface.
    enum EKind { kSphere = 0, kBox = 1, kGeneric = 2, kAdjMap = 3 };

    static unsigned int MakeId(unsigned int kind, unsigned int slot) { return (kind << 16) | slot; }
    static unsigned int GetKind(unsigned int id) { return id >> 16; }
    static unsigned int GetSlot(unsigned int id) { return id & 0xFFFFu; }

    CQW_CollisionManager();
    ~CQW_CollisionManager();
    CQW_CollisionManager(const CQW_CollisionManager&) = delete;
    CQW_CollisionManager& operator=(const CQW_CollisionManager&) = delete;

    // Takes the next box slot and writes its id. The orientation matrix stays the
    // caller's and must outlive the manager. Returns the box, or null when all 32 box
    // slots are taken (the id then names slot 32, which answers no query).
    CQW_BBoxObstacle* AddBBoxObstacle(NOX::GVector3& centre, NOX::GMatrix* orientation, float* halfExtents,
                                      unsigned int* id);
    // Takes the next map slot, writes its id and loads the map. On failure (the file, or
    // all 32 slots taken) the slot stays free and null is returned; the id is written all
    // the same, so the caller must check the map.
    CQW_AdjMap* AddADJObstacle(const char* path, unsigned int* id);

    // Tests the query's segment against the obstacle: maps with their SegmentCollision
    // (cuts as given), spheres and boxes at the given centre. 0 for an id that names
    // nothing. The triangle and the flag are not used.
    int SegmentDetectAllCollisions(unsigned int id, CQW_ColliInfo* ci, float cutStart, float cutEnd,
                                   const NOX::GVector3& centre, int* triangle, bool flag);

    // The number of terrain names: a map's string count, 1 for the generic kind, else 0.
    int GetNumOfTerrainType(unsigned int id) const;
    // Writes terrain name index of the obstacle into out (outSize bytes, terminated): a
    // map's string ("BORDER" for -1), "TARMAC" for the generic kind; otherwise nothing.
    void GetTerrainTypeName(unsigned int id, int index, char* out, unsigned int outSize) const;

    // The obstacle an id names, or null.
    CQW_AdjMap* GetADJObstacle(unsigned int id) const;
    CQW_BBoxObstacle* GetBBoxObstacle(unsigned int id) const;
    CQW_BSphereObstacle* GetBSphereObstacle(unsigned int id) const;

    int GetNumBBoxObstacles() const { return m_iNumBoxes; }
    int GetNumADJObstacles() const { return m_iNumMaps; }

private:
    NOX::GMem m_oMem;  // the allocator outlives the obstacles
    CQW_BSphereObstacle* m_apSpheres[kSlots];
    int m_iNumSpheres;
    CQW_BBoxObstacle* m_apBoxes[kSlots];
    int m_iNumBoxes;
    CQW_AdjMap* m_apMaps[kSlots];
    int m_iNumMaps;
};
