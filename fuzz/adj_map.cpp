// Fuzz target of the track adjacency map ("ADJ_DATA"): the input is the map file. A load
// either fails and leaves the map loaded before it as it was, or gives a map on which
// walking, whole-map and cut segment queries, track widths, material tests and the
// string table stay inside the map's tables. The collision manager's load and terrain
// queries run on the same file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CollisionLib/AdjStringTable.h"
#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

struct Canonical {
    TestSupport::MemoryFileSystem fs;
    Canonical() {
        CAdjMapWriter writer;
        if (!CAdjMapGenerator::SlopedQuad(writer)) std::abort();
        const std::vector<uint8_t> bytes = writer.Build();
        fs.Put("host:before.adj", bytes.data(), bytes.size());
    }
};

unsigned long Fold(const NOX::GVector3& v) {
    // The bits, not the values: damaged planes give NaNs and infinities.
    unsigned long sum = 0;
    for (float f : {v.x, v.y, v.z}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        sum += bits;
    }
    return sum;
}

unsigned long Exercise(const CQW_AdjMap& map) {
    unsigned long sum = 0;
    const int count = map.GetNumTriangles();
    const int step = count > 32 ? count / 32 : 1;
    for (int i = 0; i < count; i += step) {
        const CQW_StcTriangle& t = map.GetTriangle(i);
        const int j = (i * 7 + 3) % count;
        const NOX::GVector3 from = t.GetCentre3() + NOX::GVector3(0.0f, 1.0f, 0.0f);
        const NOX::GVector3 to = map.GetTriangle(j).GetCentre3() - NOX::GVector3(0.0f, 1.0f, 0.0f);
        for (int mode = 0; mode < 2; ++mode) {
            CQW_AdjColliInfo info;
            info.m_iTriangle = i;
            info.m_pMoveCallback = mode ? &CQW_AdjMapFollower::MoveCallback : nullptr;
            CQW_ColliInfo ci;
            ci.m_vStart = from;
            ci.m_vEnd = to;
            ci.m_pAdjInfo = &info;
            sum += map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr) + Fold(ci.m_vHitPoint) + ci.m_iTerrain;
            sum += info.m_iTriangle + info.m_iBorderEdge;
            // The remembered position walks on.
            ci.m_vStart = to;
            ci.m_vEnd = from - NOX::GVector3(0.0f, 3.0f, 0.0f);
            sum += map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr) + ci.m_aShade[2].r;
        }
        CQW_AdjMapFollower follower;
        follower.Init(&map, i, from);
        int edge = -1;
        sum += follower.MoveOnMaterials(to, edge, nullptr) + edge + follower.GetTriangle();
        sum += CQW_AdjMapFollower::TrackMaterial(i, &map);

        float along = 0.0f, against = 0.0f;
        int triangle = j;
        NOX::GVector3 a(0, 0, 0), b(0, 0, 0);
        map.GetTrackWidth(from, NOX::GVector3(0.6f, 0.0f, 0.8f), along, against, triangle, nullptr, &a, &b);
        sum += triangle + Fold(a) + Fold(b);
    }
    // Whole-map and cut searches, with and without a remembered position.
    for (int k = 0; k < 2; ++k) {
        const NOX::GVector3 centre = map.GetTriangle(k % count).GetCentre3();
        CQW_AdjColliInfo info;
        CQW_ColliInfo ci;
        ci.m_vStart = centre + NOX::GVector3(0.5f, 100.0f, 0.5f);
        ci.m_vEnd = centre - NOX::GVector3(0.5f, 100.0f, 0.5f);
        ci.m_pAdjInfo = k ? &info : nullptr;
        int triangle = -1;
        sum += map.SegmentCollision(&ci, 0.0f, 0.0f, &triangle) + triangle;
        sum += map.SegmentCollision(&ci, 0.1f, 0.1f, &triangle) + triangle + info.m_iTriangle;
    }
    for (int s = -1; s <= map.GetNumStrings() && s < 1100; ++s) {
        char out[16];
        int length = 0;
        GetStringFromBuf(map.GetStringTable(), s, out, sizeof out, length);
        sum += length + static_cast<unsigned char>(out[0]);
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    if (size > (1u << 20)) return 0;
    canonical.fs.Put("host:fuzz.adj", data, size);
    {
        CQW_AdjMap map;
        if (map.Load("host:before.adj") != 0) std::abort();
        const CQW_StcTriangle before = map.GetTriangle(1);
        if (map.Load("host:fuzz.adj") != 0) {
            // Refused: the earlier map is untouched.
            if (map.GetNumTriangles() != 2 || std::memcmp(&before, &map.GetTriangle(1), sizeof before) != 0) {
                std::abort();
            }
        } else {
            volatile unsigned long sum = Exercise(map);
            (void)sum;
        }
    }
    CQW_CollisionManager manager;
    unsigned int id = 0;
    if (manager.AddADJObstacle("host:fuzz.adj", &id)) {
        char name[8];
        for (int i = -1; i <= manager.GetNumOfTerrainType(id) && i < 1100; ++i) {
            manager.GetTerrainTypeName(id, i, name, sizeof name);
        }
    } else if (manager.GetNumADJObstacles() != 0) {
        std::abort();
    }
    return 0;
}
