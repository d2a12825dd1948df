// The instancing model's sorts. Both work in place in a group's locked drawn buffer, by
// whole-record swaps, with the keys kept in the records themselves: first every
// record's key (the squared distance from the camera to the nearest point of the
// instance's sphere, the largest float outside the frustum), then the order (bands of
// thresholds, or a cocktail sort), then each LOD's range found by walking the keys.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Render/CVertexBufferEditor.h"

namespace NOX {

namespace {

// Keys and element values lie at any byte offset: read and written four bytes at a time.
inline float ReadFloat(const unsigned char* p) {
    float f;
    // Copying the bytes avoids reading through a float pointer at an address that may not be
    // suitably aligned, which C++ leaves undefined.
    std::memcpy(&f, p, sizeof f);
    return f;
}

inline void WriteFloat(unsigned char* p, float f) { std::memcpy(p, &f, sizeof f); }

inline float KeyOf(const CVertexBufferEditor& editor, u32 record, const SVertexElement& key) {
    return ReadFloat(editor.GetRecord(record) + key.m_uiOffset);
}

// Keys are squared distances, so a bound is scaled first and squared afterwards: 10 with a scale
// of 2 gives 400, not 200.
inline float Squared(float distance, float scale) {
    const float d = distance * scale;
    return d * d;
}

// Whole records move, so a key stays with the transform it was computed from. An index noted
// before a swap may name another instance afterwards.
inline void Swap(const CVertexBufferEditor& editor, u32 a, u32 b) { editor.SwapElements(editor.GetRecord(a), editor.GetRecord(b)); }

}  // namespace

// Records before front are below the threshold and records from back on are not. With keys 9, 1,
// 4, 2 and threshold 4, the 9 and the 2 swap, front then passes 1, back passes 4, and 2 is
// returned with the order 2, 1, 4, 9. The order inside either side is not preserved, and an empty
// range returns first.
u32 Partition(const CVertexBufferEditor& editor, u32 first, u32 last, const SLess& less, const SVertexElement& key) {
    u32 front = first;
    u32 back = last;
    for (;;) {
        while (front < back && less(KeyOf(editor, front, key))) ++front;
        while (back > front && !less(KeyOf(editor, back - 1, key))) --back;
        if (front >= back) return front;
        // Records front and back - 1 are each on the wrong side.
        Swap(editor, front, back - 1);
        // The pair was two different records, since one key cannot be on both sides of the
        // threshold, so front cannot overtake back here.
        ++front;
        --back;
    }
}

// Thresholds must ascend, because each side is split further only by its own half of them.
// Thresholds 5, 10 and 20 at scale 1 split at 100 first, then the left part at 25 and the right
// part at 400, giving four bands.
void MultiPartition(const CVertexBufferEditor& editor, u32 first, u32 last, const SVertexElement& key,
                    const float* begin, const float* end, float distanceScale) {
    if (begin >= end) return;
    const long count = end - begin;
    const float* middle = begin + count / 2;
    SLess less = {Squared(*middle, distanceScale)};
    const u32 split = Partition(editor, first, last, less, key);
    if (count > 1) {
        MultiPartition(editor, first, split, key, begin, middle, distanceScale);
        // The middle threshold goes along with the right half, where it moves nothing because
        // those keys are already at or above it. With two or more thresholds middle lies past
        // begin, so both halves are shorter and the recursion ends.
        MultiPartition(editor, split, last, key, middle, end, distanceScale);
    }
}

// Has to run before any ordering, since the stored keys belong to an earlier view. An instance 10
// units away with scale (2, 1, 1) and instance radius 1 gets radius 2, gap 8 and key 64.
void CInstancingLODModel3d::WriteKeys(const SInstanceGroup& group, const CVertexBufferEditor& editor,
                                      const GVector3& cameraPosition, const CFrustum& frustum,
                                      float instanceRadius) const {
    const u32 records = editor.GetCount();
    const u32 position = group.m_oPositionElement.m_uiOffset;
    const u32 scale = group.m_oScaleElement.m_uiOffset;
    const u32 key = group.m_oSortKeyElement.m_uiOffset;
    for (u32 i = 0; i < records; ++i) {
        unsigned char* record = editor.GetRecord(i);
        const GVector3 p(ReadFloat(record + position), ReadFloat(record + position + 4),
                         ReadFloat(record + position + 8));
        const float sx = ReadFloat(record + scale), sy = ReadFloat(record + scale + 4), sz = ReadFloat(record + scale + 8);
        // A sphere has a single radius, so the largest axis decides it for a non-uniform scale.
        float largest = sx > sy ? sx : sy;
        if (sz > largest) largest = sz;
        const float radius = instanceRadius * largest;
        float value;
        if (CBoundingSphere(p, radius).CalculateCollisionNormalized(frustum) == CFrustum::kOutside) {
            // Sorts behind the visible records, and a LOD bound no greater than this value stops
            // before it, which keeps culled records out of the ranges.
            value = FLT_MAX;
        } else {
            // A negative gap must not reach the squaring: -3 would become 9 and make a very near
            // instance look farther than one at distance 2.
            float gap = (p - cameraPosition).Length() - radius;
            if (!(gap > 0.0f)) gap = 0.0f;  // the camera inside the sphere
            value = gap * gap;
        }
        WriteFloat(record + key, value);
    }
}

void CInstancingLODModel3d::FindRanges(SInstanceGroup& group, const CVertexBufferEditor& editor,
                                       float distanceScale) const {
    const u32 records = editor.GetCount();
    const SVertexElement& key = group.m_oSortKeyElement;
    // The first record at or after the walk's position whose key is not below bound.
    u32 position = 0;
    // The position survives between calls, so ascending bounds cost about one pass over the
    // records. The backward step serves a bound lower than the previous one, as with overlapping
    // LODs.
    auto walk = [&](float bound) {
        if (records > 0 && position > records - 1) position = records - 1;
        while (position > 0 && KeyOf(editor, position - 1, key) >= bound) --position;
        while (position < records && KeyOf(editor, position, key) < bound) ++position;
        return position;
    };
    unsigned long ranges = group.m_aLODRanges.size();
    if (ranges > m_aLODs.size()) ranges = m_aLODs.size();
    // Keys 4, 9, 100 and FLT_MAX with LODs [0, 5) and [5, 20) at scale 1 give bounds 0, 25, 25 and
    // 400, hence ranges [0, 2) and [2, 3).
    for (unsigned long l = 0; l < ranges; ++l) {
        IndicesRange& range = group.m_aLODRanges[l];
        range.m_uiBegin = walk(Squared(m_aLODs[l].m_fStartDistance, distanceScale));
        range.m_uiEnd = walk(Squared(m_aLODs[l].m_fEndDistance, distanceScale));
    }
}

// Const covers the model's list of pointers but not the groups behind them, so records and ranges
// can still change here.
void CInstancingLODModel3d::SortInstancesByPartitions(const GVector3& cameraPosition, const CFrustum& frustum,
                                                      float instanceRadius, float distanceScale) const {
    for (unsigned long g = 0; g < m_aInstanceGroups.size(); ++g) {
        SInstanceGroup* group = m_aInstanceGroups[g];
        if (!group || !group->IsSortable()) continue;
        CVertexBufferEditor editor(group->m_poVertexBuffer);
        // A group whose data cannot be reached keeps its previous order and ranges.
        if (!editor.GetData()) continue;
        WriteKeys(*group, editor, cameraPosition, frustum, instanceRadius);
        // Without thresholds there are no bands: the records keep their order.
        if (editor.GetCount() > 1 && !m_aLODThresholds.empty()) {
            MultiPartition(editor, 0, editor.GetCount(), group->m_oSortKeyElement, m_aLODThresholds.begin(),
                           m_aLODThresholds.end(), distanceScale);
        }
        // Reads the keys through the editor, so it comes before End. It is needed even when no
        // record moved, because the keys are new.
        FindRanges(*group, editor, distanceScale);
        editor.End();
    }
}

// Without a pass limit this gives a full ascending order, not just bands. Only neighbours with
// strictly descending keys swap, so equal keys keep their relative order.
void CInstancingLODModel3d::SortInstancesWithCocktailSort(const GVector3& cameraPosition, const CFrustum& frustum,
                                                          float instanceRadius, u32 maxPasses,
                                                          float distanceScale) const {
    for (unsigned long g = 0; g < m_aInstanceGroups.size(); ++g) {
        SInstanceGroup* group = m_aInstanceGroups[g];
        if (!group || !group->IsSortable()) continue;
        CVertexBufferEditor editor(group->m_poVertexBuffer);
        if (!editor.GetData()) continue;
        WriteKeys(*group, editor, cameraPosition, frustum, instanceRadius);
        const SVertexElement& key = group->m_oSortKeyElement;
        const u32 records = editor.GetCount();
        if (records > 1) {
            // Both bounds are inclusive; the check above keeps records - 1 from wrapping around
            // for an empty buffer.
            u32 low = 0, high = records - 1;
            for (u32 cycles = 0;;) {
                bool swapped = false;
                for (u32 i = low; i < high; ++i) {
                    if (KeyOf(editor, i + 1, key) < KeyOf(editor, i, key)) {
                        Swap(editor, i, i + 1);
                        swapped = true;
                    }
                }
                if (!swapped) break;
                // The forward pass has carried the span's largest key to high, so that place is
                // final; the backward pass does the same for the smallest key at low.
                --high;
                swapped = false;
                for (u32 i = high; i > low; --i) {
                    if (KeyOf(editor, i, key) < KeyOf(editor, i - 1, key)) {
                        Swap(editor, i - 1, i);
                        swapped = true;
                    }
                }
                ++low;
                if (!swapped) break;
                // The limit counts complete forward and backward cycles. Stopping here can leave
                // keys out of order, and the ranges are then found on that partial order.
                if (maxPasses != 0 && ++cycles >= maxPasses) break;
            }
        }
        FindRanges(*group, editor, distanceScale);
        editor.End();
    }
}

// A combined box from (-1, -2, -2) to (1, 2, 2) has a diagonal of 6 and gives radius 3.
float CInstancingLODModel3d::ComputeInstanceRadius() const {
    CAABoundingBox box;
    bool seeded = false;
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        CAABoundingBox one;
        // A mesh that draws nothing has no box (an empty one would make the radius infinite).
        if (!m_Meshes[i] || !m_Meshes[i]->ComputeBoundingVolumesOfNonInstancedGeometry(nullptr, &one)) continue;
        // The first box replaces the initial one instead of growing it, so the result depends on
        // mesh boxes alone.
        if (seeded) {
            box.Grow(one);
        } else {
            box = one;
            seeded = true;
        }
    }
    if (!seeded) return 1.0f;
    return 0.5f * (box.GetSupVertex() - box.GetInfVertex()).Length();
}

}  // namespace NOX
