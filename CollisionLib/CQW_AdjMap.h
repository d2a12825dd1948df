// A track's drivable surface: a triangle mesh in which every triangle knows its plane,
// its neighbours and its material, terrain and shade, loaded from an "ADJ_DATA" file
// (docs/formats/adjmap.md). It answers where a point stands, where a segment first meets
// the surface or a border, and how wide the track is at a point.
#pragma once
#include "CollisionLib/CQW_AdjMapFollower.h"
#include "CollisionLib/CQW_StcTriangle.h"
#include "Core/GMem.h"
#include "Core/GVector3.h"

struct CQW_AdjColliInfo;
struct CQW_ColliInfo;

class CQW_AdjMap {
public:
    typedef CQW_AdjMapFollower::AllowedFunc AllowedFunc;

    // Two names of 64 characters, each zero-terminated; the second is the material.
    struct SNamePair {
        char m_szName[64];
        char m_szMaterial[64];
    };

    CQW_AdjMap();
    ~CQW_AdjMap();
    CQW_AdjMap(const CQW_AdjMap&) = delete;
    CQW_AdjMap& operator=(const CQW_AdjMap&) = delete;

    // Reads the map through the engine's file API. 0 on success; -1 when the file is
    // missing, is no map, is shorter than it declares or names a triangle, edge, name
    // pair, terrain or string that it does not hold. A map that fails keeps what it held.
    int Load(const char* path);

    // 1 when the segment of the query meets the surface or a border, 0 otherwise; the hit
    // flag is cleared first. Without cuts and with a remembered position in the query the
    // walk goes from that triangle (a position that names no triangle falls back to the
    // whole map, and then remembers the triangle hit); without cuts and without one, every
    // triangle is tested and the hit nearest the start wins (its index goes to triangle).
    // With cuts the segment is shortened by cutStart at its start and cutEnd at its end
    // for a search of the whole map, and a remembered position is set to what it found.
    int SegmentCollision(CQW_ColliInfo* ci, float cutStart, float cutEnd, int* triangle) const;

    // The drivable room from the point along and against the direction: the distance to
    // the first border or refused triangle (allowed, by default TrackMaterial), or 1000.0
    // when there is none within 1000 units; the stops go to pointAlong and pointAgainst
    // when given. triangle is where to start looking (negative: anywhere) and receives the
    // triangle under the point; a point outside every triangle gives 1.0, 1.0 and -1.
    void GetTrackWidth(const NOX::GVector3& point, const NOX::GVector3& direction, float& widthAlong,
                       float& widthAgainst, int& triangle, AllowedFunc allowed, NOX::GVector3* pointAlong,
                       NOX::GVector3* pointAgainst) const;

    // The triangle whose ground-plane area holds (x, z), the last in index order when
    // several do; -1 for none.
    int FindTriangle(float x, float z) const;

    int GetNumTriangles() const { return m_iNumTriangles; }
    const CQW_StcTriangle& GetTriangle(int index) const { return m_pTriangles[index]; }
    int GetNumNamePairs() const { return m_iNumNamePairs; }
    // The material name of a name pair; the index must be below GetNumNamePairs().
    const char* GetMaterialName(int pair) const { return m_pNamePairs[pair].m_szMaterial; }
    const unsigned char* GetStringTable() const { return m_pStringTable; }
    unsigned int GetStringTableSize() const { return m_uiStringTableSize; }
    int GetNumStrings() const { return m_iNumStrings; }
    unsigned char GetKind() const { return m_ucKind; }
    // 1 or 0 for maps of kind 21 (the triangle's surface flag), -1 for other maps.
    int GetSurfaceFlag(int triangle) const;

private:
    struct SContent;

    void Free();
    void Adopt(SContent& content);
    int SearchAll(CQW_ColliInfo* ci) const;
    int WalkCollision(CQW_ColliInfo* ci, CQW_AdjColliInfo* info) const;
    void RecordTriangle(CQW_AdjColliInfo* info, int triangle) const;
    void SetSurfaceHit(CQW_ColliInfo* ci, int triangle) const;
    float WidthTo(int triangle, const NOX::GVector3& point, const NOX::GVector3& target, AllowedFunc allowed,
                  NOX::GVector3* stop) const;

    NOX::GMem m_oMem;  // the allocator outlives the map's tables
    SNamePair* m_pNamePairs;
    int m_iNumNamePairs;
    CQW_StcTriangle* m_pTriangles;
    int m_iNumTriangles;
    unsigned char* m_pStringTable;  // count and offsets in host order
    unsigned int m_uiStringTableSize;
    int m_iNumStrings;
    unsigned char m_ucKind;
};
