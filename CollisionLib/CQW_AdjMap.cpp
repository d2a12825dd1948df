/*
 * Loads a triangle mesh from a file into tables the map owns, and answers segment, position and
 * width queries on it. Load fills a temporary holder, checks the indices in it and hands it over
 * in one step, so the queries can follow neighbours without testing them again. A segment query
 * either walks from a remembered triangle through CQW_AdjMapFollower or tests the whole mesh, and
 * both ways write to the query and to the remembered position. Width queries walk too, but also
 * stop at refused materials. Queries leave the map itself unchanged.
 */
#include "CollisionLib/CQW_AdjMap.h"

#include <cstring>

#include "CollisionLib/AdjMapFile.h"
#include "CollisionLib/AdjStringTable.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Platform/Host/ByteOrder.h"

using namespace AdjMapFile;

// What a load reads before it replaces the map's tables: the map keeps its old tables
// until the whole file has been read and found sound.
struct CQW_AdjMap::SContent {
    SNamePair* namePairs = nullptr;
    int numNamePairs = 0;
    CQW_StcTriangle* triangles = nullptr;
    int numTriangles = 0;
    unsigned char* stringTable = nullptr;
    unsigned int stringTableSize = 0;
    int numStrings = 0;
    unsigned char kind = kKindPlain;

    // A refused load leaves its tables here to be freed. After Adopt the pointers are null, so
    // nothing the map owns is released.
    ~SContent() {
        NOX::NOX_SAFE_DELETE_A(namePairs);
        NOX::NOX_SAFE_DELETE_A(triangles);
        NOX::NOX_SAFE_DELETE_A(stringTable);
    }
};

namespace {

// An empty block succeeds without a read, so a table of size zero may pass a null buffer.
bool ReadAll(void* buffer, unsigned long size, NOX::GFile* file) {
    return size == 0 || NOX::fread(buffer, 1, size, file) == size;
}

// Reads field by field at the file's offsets, so neither the struct's padding nor the host's byte
// order matters. Corners are pairs of floats 8 bytes apart: corner 2 starts 16 bytes past
// kOffCorners.
void DecodeTriangle(const unsigned char* p, CQW_StcTriangle& t) {
    for (int e = 0; e < 3; ++e) t.m_aNeighbours[e] = Host::LoadLE16(p + kOffNeighbours + 2 * e);
    t.m_vNormal.Set(Host::LoadLEFloat(p + kOffNormal), Host::LoadLEFloat(p + kOffNormal + 4),
                    Host::LoadLEFloat(p + kOffNormal + 8));
    t.m_fD = Host::LoadLEFloat(p + kOffPlaneD);
    t.m_uiFlags = Host::LoadLE32(p + kOffFlags);
    for (int c = 0; c < 3; ++c) {
        t.m_aCorners[c].Set(Host::LoadLEFloat(p + kOffCorners + 8 * c), Host::LoadLEFloat(p + kOffCorners + 8 * c + 4));
    }
    t.m_usShade = Host::LoadLE16(p + kOffShade);
}

// Converts the table's count and offsets to host order; false when they do not describe
// strings inside the table.
bool ConvertStringTable(unsigned char* table, unsigned int size, int& count) {
    // Refuses an empty table before its pointer, which is then null, is read.
    if (size < 2) return false;
    const unsigned int n = Host::LoadLE16(table);
    // The table opens with the count and n + 1 offsets, n + 2 words in all, so 3 strings need at
    // least 10 bytes.
    if (2ull * (n + 2) > size) return false;
    unsigned int previous = 0;
    for (unsigned int i = 0; i <= n; ++i) {
        const unsigned int offset = Host::LoadLE16(table + 2 + 2 * i);
        // Offsets may repeat or equal the table's size, but must not go down.
        if (offset < previous || offset > size) return false;
        previous = offset;
    }
    // The words are rewritten in place once all have been checked. A second pass would swap them
    // back on a big-endian host, so a table must come through here once.
    for (unsigned int i = 0; i <= n + 1; ++i) {
        const unsigned short word = Host::LoadLE16(table + 2 * i);
        std::memcpy(table + 2 * i, &word, sizeof word);
    }
    count = static_cast<int>(n);
    return true;
}

}  // namespace

CQW_AdjMap::CQW_AdjMap()
    : m_pNamePairs(nullptr),
      m_iNumNamePairs(0),
      m_pTriangles(nullptr),
      m_iNumTriangles(0),
      m_pStringTable(nullptr),
      m_uiStringTableSize(0),
      m_iNumStrings(0),
      m_ucKind(kKindPlain) {}

CQW_AdjMap::~CQW_AdjMap() { Free(); }

// Zero counts go with the freed tables, so FindTriangle and SearchAll on an emptied map find
// nothing. The kind is left as it was; Adopt sets it.
void CQW_AdjMap::Free() {
    NOX::NOX_SAFE_DELETE_A(m_pTriangles);
    NOX::NOX_SAFE_DELETE_A(m_pStringTable);
    NOX::NOX_SAFE_DELETE_A(m_pNamePairs);
    m_iNumTriangles = 0;
    m_uiStringTableSize = 0;
    m_iNumStrings = 0;
    m_iNumNamePairs = 0;
}

// Takes over the holder's tables. Its pointers must be cleared afterwards, or its destructor would
// free what the map now uses.
void CQW_AdjMap::Adopt(SContent& c) {
    Free();
    m_pNamePairs = c.namePairs;
    m_iNumNamePairs = c.numNamePairs;
    m_pTriangles = c.triangles;
    m_iNumTriangles = c.numTriangles;
    m_pStringTable = c.stringTable;
    m_uiStringTableSize = c.stringTableSize;
    m_iNumStrings = c.numStrings;
    m_ucKind = c.kind;
    c.namePairs = nullptr;
    c.triangles = nullptr;
    c.stringTable = nullptr;
}

// The first failure is kept in fault and makes the later stages do nothing, so every path after a
// successful open still reaches fclose and the release of records.
int CQW_AdjMap::Load(const char* path) {
    if (!path) return -1;
    NOX::GFile* file = NOX::fopen(path, "rb");
    if (!file) {
        NOX::CLog::OnConsole("CQW_AdjMap: cannot open %s\n", path);
        return -1;
    }
    SContent content;
    const char* fault = nullptr;
    unsigned char header[kHeaderSize];
    unsigned char* records = nullptr;
    if (!ReadAll(header, kHeaderSize, file) || std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
        header[kOffVersion] != kVersion) {
        fault = "not an adjacency map of version 1";
    }
    // Held in 64 bits so that a 32-bit count times a record size cannot wrap in the size check
    // below.
    unsigned long long triangles = 0, tableSize = 0, pairs = 0;
    if (!fault) {
        triangles = Host::LoadLE32(header + kOffTriangleCount);
        tableSize = Host::LoadLE32(header + kOffStringTableSize);
        pairs = Host::LoadLE32(header + kOffNamePairCount);
        if (Host::LoadLE32(header + kOffCountA) < kMinCountA || triangles == 0) fault = "bad header counts";
    }
    if (!fault) {
        // Nothing is allocated for data the file does not hold.
        const unsigned long long declared =
            kHeaderSize + triangles * kTriangleSize + tableSize + pairs * kNamePairSize;
        // The limit keeps both counts within int, the type the map stores them in. Bytes after the
        // declared data are accepted.
        if (NOX::fsize(file) < declared || triangles > 0x7FFFFFFFull || pairs > 0x7FFFFFFFull) {
            fault = "shorter than it declares";
        }
    }
    if (!fault) {
        content.kind = header[kOffKind];
        content.numTriangles = static_cast<int>(triangles);
        content.numNamePairs = static_cast<int>(pairs);
        content.stringTableSize = static_cast<unsigned int>(tableSize);
        records = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(triangles * kTriangleSize), __FILE__,
                                              __LINE__, __func__, 32);
        content.triangles = NOX::NoxNewA<CQW_StcTriangle>(static_cast<unsigned long>(triangles), __FILE__, __LINE__,
                                                          __func__, 32);
        if (tableSize) {
            content.stringTable = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(tableSize), __FILE__,
                                                              __LINE__, __func__, 32);
        }
        if (pairs) {
            content.namePairs = NOX::NoxNewA<SNamePair>(static_cast<unsigned long>(pairs), __FILE__, __LINE__,
                                                        __func__, 32);
        }
        // A null pointer counts as a failure just for a table that has a size; empty tables stay
        // null.
        if (!records || !content.triangles || (tableSize && !content.stringTable) || (pairs && !content.namePairs)) {
            fault = "out of memory";
        }
    }
    if (!fault && (!ReadAll(records, static_cast<unsigned long>(triangles * kTriangleSize), file) ||
                   !ReadAll(content.stringTable, static_cast<unsigned long>(tableSize), file) ||
                   !ReadAll(content.namePairs, static_cast<unsigned long>(pairs * kNamePairSize), file))) {
        fault = "read failed";
    }
    NOX::fclose(file);

    if (!fault) {
        for (int i = 0; i < content.numTriangles; ++i) DecodeTriangle(records + i * kTriangleSize, content.triangles[i]);
        if (!ConvertStringTable(content.stringTable, content.stringTableSize, content.numStrings)) {
            fault = "bad string table";
        }
    }
    for (int i = 0; !fault && i < content.numNamePairs; ++i) {
        // TrackMaterial passes this name to strcmp, which would run past the field if it had no
        // terminator.
        if (!std::memchr(content.namePairs[i].m_szMaterial, '\0', kNameSize)) fault = "unterminated material name";
    }
    for (int i = 0; !fault && i < content.numTriangles; ++i) {
        const CQW_StcTriangle& t = content.triangles[i];
        for (int e = 0; e < 3; ++e) {
            // The walker follows neighbours and entry edges without range checks, so they are
            // proved here: a map of 100 triangles accepts neighbours 0 to 99 and edges 0 to 2.
            // Border edges lead to no triangle and are exempt.
            if (!t.IsBorder(e) && (t.m_aNeighbours[e] >= content.numTriangles || t.GetNeighbourEdge(e) > 2)) {
                fault = "neighbour outside the map";
            }
        }
        if (t.GetMaterial() >= content.numNamePairs) fault = "material outside the name pairs";
        if (t.GetTerrain() >= content.numStrings) fault = "terrain outside the string table";
    }
    NOX::NOX_SAFE_DELETE_A(records);
    if (fault) {
        NOX::CLog::OnConsole("CQW_AdjMap: %s refused: %s\n", path, fault);
        return -1;
    }
    // Nothing after this can fail, so this is the point where the old tables may be given up.
    Adopt(content);
    return 0;
}

// The index is not checked and must be valid on maps that have the flag; on other kinds it is not
// used.
int CQW_AdjMap::GetSurfaceFlag(int triangle) const {
    if (m_ucKind != kKindSurfaceFlag) return -1;
    return m_pTriangles[triangle].GetSurfaceFlag() ? 1 : 0;
}

int CQW_AdjMap::FindTriangle(float x, float z) const {
    // Scanning from the end lets the first match be returned and still makes the highest index win
    // where areas overlap.
    for (int i = m_iNumTriangles - 1; i >= 0; --i) {
        if (m_pTriangles[i].IsInside(x, z)) return i;
    }
    return -1;
}

// Tests each triangle with a separate probe, so a farther hit cannot overwrite the nearest one
// kept in ci. On a miss ci is left untouched, which is why SegmentCollision clears the hit flag
// beforehand.
int CQW_AdjMap::SearchAll(CQW_ColliInfo* ci) const {
    CQW_ColliInfo probe;
    probe.m_vStart = ci->m_vStart;
    probe.m_vEnd = ci->m_vEnd;
    float best = 1e9f;
    int found = -1;
    for (int i = 0; i < m_iNumTriangles; ++i) {
        if (!m_pTriangles[i].SegmentCollision(&probe)) continue;
        const float distance = (probe.m_vHitPoint - probe.m_vStart).Length2();
        // The strict comparison keeps the lower index when two hits are equally near, as on a
        // shared edge.
        if (distance < best) {
            best = distance;
            found = i;
            ci->m_vHitPoint = probe.m_vHitPoint;
            ci->m_vHitNormal = probe.m_vHitNormal;
            ci->m_fHitParam = probe.m_fHitParam;
        }
    }
    if (found >= 0) {
        ci->m_ucHit = 1;
        ci->m_iTerrain = m_pTriangles[found].GetTerrain();
    }
    return found;
}

// Sets the fields that depend on the triangle alone. Flags, depth and border edge depend on the
// query and are left to the caller.
void CQW_AdjMap::RecordTriangle(CQW_AdjColliInfo* info, int triangle) const {
    const NOX::GVector3 centre = m_pTriangles[triangle].GetCentre3();
    info->m_iTriangle = triangle;
    info->m_fCentreX = centre.x;
    info->m_fCentreHeight = centre.y;
    info->m_fCentreZ = centre.z;
    info->m_iSurfaceFlag = GetSurfaceFlag(triangle);
}

void CQW_AdjMap::SetSurfaceHit(CQW_ColliInfo* ci, int triangle) const {
    const CQW_StcTriangle& t = m_pTriangles[triangle];
    ci->m_iTerrain = t.GetTerrain();
    for (int level = 0; level < 3; ++level) {
        // Scales a shade level from 0..31 to 0..255, rounding down: 31 gives 255 and 16 gives 131.
        const unsigned char grey = static_cast<unsigned char>(255 * t.GetShadeLevel(level) / 31);
        ci->m_aShade[level] = NOX::GColor(grey, grey, grey, 255);
    }
}

// Needs info to name a triangle of this map, which SegmentCollision checks. The triangle where the
// walk ends is stored back in info whether or not there was a hit, so the next query goes on from
// there.
int CQW_AdjMap::WalkCollision(CQW_ColliInfo* ci, CQW_AdjColliInfo* info) const {
    CQW_AdjMapFollower follower;
    follower.Init(this, info->m_iTriangle, ci->m_vStart);
    info->m_iFlags = 0;
    info->m_iBorderEdge = -1;
    int edge = -1;
    const int border = follower.Move(ci->m_vEnd, edge, info->m_pMoveCallback);
    info->m_iBorderEdge = edge;
    RecordTriangle(info, follower.GetTriangle());
    info->m_fDepth = follower.GetHeightDiff();
    if (border) {
        ci->m_ucHit = 1;
        ci->m_vHitPoint = follower.GetPosition();
        ci->m_vHitNormal = follower.GetBorderNormal();
        info->m_iFlags |= CQW_AdjColliInfo::kFlagBorder;
        const int name = follower.GetBorderName();
        // A border name outside the string table becomes 0, so the terrain index stays usable.
        ci->m_iTerrain = name >= 0 && name < m_iNumStrings ? name : 0;
        return 1;
    }
    // The segment's end lies below the surface.
    if (info->m_fDepth > 0.0f) {
        // With the surface at 10 and the end at 9.5 the depth is 0.5 and this is a hit; an end at
        // 10.5 or exactly at 10 is none. Without a callback the hit point is the surface at the
        // end's x and z, not the place where the segment pierced it.
        ci->m_ucHit = 1;
        ci->m_vHitPoint = follower.GetPosition();
        ci->m_vHitNormal = m_pTriangles[follower.GetTriangle()].m_vNormal;
        SetSurfaceHit(ci, follower.GetTriangle());
        info->m_iFlags |= CQW_AdjColliInfo::kFlagSurface;
        return 1;
    }
    return 0;
}

int CQW_AdjMap::SegmentCollision(CQW_ColliInfo* ci, float cutStart, float cutEnd, int* triangle) const {
    ci->m_ucHit = 0;
    CQW_AdjColliInfo* info = ci->m_pAdjInfo;
    if (cutStart == 0.0f && cutEnd == 0.0f) {
        // The upper bound catches an index too large for this map, such as one remembered from a
        // bigger map. A walk does not write to triangle; its result is in info.
        if (info && info->m_iTriangle >= 0 && info->m_iTriangle < m_iNumTriangles) return WalkCollision(ci, info);
        const int found = SearchAll(ci);
        if (found >= 0 && triangle) *triangle = found;
        if (info) {
            // A remembered position that names no triangle (a new one, or one whose last
            // cut query found nothing) has no start for a walk: the whole map answers, and
            // the triangle hit becomes the start of the next walk.
            info->m_iFlags = 0;
            info->m_iBorderEdge = -1;
            if (found >= 0) {
                RecordTriangle(info, found);
                info->m_iFlags = CQW_AdjColliInfo::kFlagSurface;
                info->m_fDepth = ci->m_vHitPoint.y - ci->m_vEnd.y;
                SetSurfaceHit(ci, found);
            }
        }
        return found >= 0 ? 1 : 0;
    }

    NOX::GVector3 direction = ci->m_vEnd - ci->m_vStart;
    const float length = direction.Length();
    // Too short to give a direction, and dividing by the length would blow up. The remembered
    // position stays as it was.
    if (length < 0.001f) return 0;
    direction *= 1.0f / length;
    const NOX::GVector3 start = ci->m_vStart;
    const NOX::GVector3 end = ci->m_vEnd;
    // SearchAll reads the segment from ci, so the shortened ends are put there and the caller's
    // ends restored afterwards. A segment from height 10 down to 0 with cuts of 1 and 2 is tested
    // from 9 to 2.
    ci->m_vStart += direction * cutStart;
    ci->m_vEnd -= direction * cutEnd;
    const int found = SearchAll(ci);
    ci->m_vStart = start;
    ci->m_vEnd = end;
    if (found >= 0 && triangle) *triangle = found;
    if (info) {
        // A cut query drops the callback, so a caller that wants it in a later walk has to set it
        // again.
        info->m_pMoveCallback = nullptr;
        info->m_iBorderEdge = -1;
        if (found >= 0) {
            RecordTriangle(info, found);
            info->m_iFlags = CQW_AdjColliInfo::kFlagSurface;
            // Measured from the uncut end: in the example above, a hit at height 4 gives a depth
            // of 4, not 2.
            info->m_fDepth = ci->m_vHitPoint.y - end.y;
        } else {
            // Forgetting the triangle makes the next uncut query search the whole map instead of
            // walking from an outdated place.
            info->m_iTriangle = -1;
            info->m_iFlags = 0;
            info->m_fCentreX = 0.0f;
            info->m_fCentreHeight = 0.0f;
            info->m_fCentreZ = 0.0f;
            info->m_fDepth = 0.0f;
            info->m_iSurfaceFlag = m_ucKind == kKindSurfaceFlag ? 0 : -1;
        }
    }
    return found >= 0 ? 1 : 0;
}

// Needs a triangle that holds the point; otherwise the walk would start from the centroid while
// the distance is still measured from the point.
float CQW_AdjMap::WidthTo(int triangle, const NOX::GVector3& point, const NOX::GVector3& target, AllowedFunc allowed,
                          NOX::GVector3* stop) const {
    CQW_AdjMapFollower follower;
    follower.Init(this, triangle, point);
    int edge = -1;
    // Any walk without a border gives 1000.0, including one that gave up because it found no edge
    // to cross. The stop is then not written.
    if (!follower.MoveOnMaterials(target, edge, allowed)) return 1000.0f;
    if (stop) *stop = follower.GetPosition();
    // The distance is taken in three dimensions and the stop lies on the surface, so a point above
    // the ground adds its height: 3 across and 4 down gives 5.
    return (follower.GetPosition() - point).Length();
}

// Finds the triangle under the point first, then walks from it both ways. The direction should
// have length 1, since it is multiplied by 1000 to make the targets.
void CQW_AdjMap::GetTrackWidth(const NOX::GVector3& point, const NOX::GVector3& direction, float& widthAlong,
                               float& widthAgainst, int& triangle, AllowedFunc allowed, NOX::GVector3* pointAlong,
                               NOX::GVector3* pointAgainst) const {
    int found = -1;
    if (triangle >= 0 && triangle < m_iNumTriangles) {
        CQW_AdjMapFollower follower;
        follower.Init(this, triangle, m_pTriangles[triangle].GetCentre3());
        int edge = -1;
        // Move also returns 0 when it gives up and goes to a centroid, so the triangle it ended on
        // must be shown to hold the point. If it does not, the whole map is searched.
        if (follower.Move(point, edge, nullptr) == 0 &&
            m_pTriangles[follower.GetTriangle()].IsInside(point.x, point.z)) {
            found = follower.GetTriangle();
        }
    }
    if (found < 0) found = FindTriangle(point.x, point.z);
    if (found < 0) {
        // Neither pointAlong nor pointAgainst is written in this case.
        widthAlong = 1.0f;
        widthAgainst = 1.0f;
        triangle = -1;
        return;
    }
    triangle = found;
    widthAlong = WidthTo(found, point, point + direction * 1000.0f, allowed, pointAlong);
    widthAgainst = WidthTo(found, point, point - direction * 1000.0f, allowed, pointAgainst);
}
