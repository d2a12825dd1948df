// The software path of the skinned model: the palette reduced for the kernels, then
// three passes over the mesh's skin data, each streaming its chunks through the locked
// cache double buffered (the next chunk loads into one slot set while the current one
// is transformed in the other, and is stored back to the output from there).
//
// The records come from the skin data as built or loaded, so each is checked against
// the arrays and the palette before it is used: one that names a bone past the palette,
// or vertices, weights or targets past their arrays or the output, is not skinned. A
// chunk moves through the cache only when its data starts on a 32-byte boundary and its
// whole blocks fit its slot and its arrays (skin data built for another block size, with
// no budget, or a chunk after a cut of maximum chunk - 1 may not); otherwise the same
// kernel runs on the data where it lies. The results are the same either way.
#include <cstdint>

#include "Engine/Animation/CAnimateData.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/SkinningKernels.h"
#include "Platform/OS/OS.h"

namespace NOX {

// The palette as the kernels take it; one for the process, refilled by every call.
CGrowableArray<NMat> s_aoAdiustedMatrices;

namespace {

constexpr u32 kFloatsPerVertex = 6;
constexpr u32 kMaxBlocks = 128;

// Where a pass's runs go in the locked cache: per slot set, the offset of each run's
// slot, and each slot's size.
struct SlotLayout {
    u32 runs;
    u32 offset[2][3];
    u32 size[3];
};

const SlotLayout kOneBoneSlots = {1, {{0x0000, 0, 0}, {0x1000, 0, 0}}, {0x1000, 0, 0}};
const SlotLayout kTwoBoneSlots = {2, {{0x0000, 0x1000, 0}, {0x2000, 0x3000, 0}}, {0x1000, 0x1000, 0}};
const SlotLayout kAccSlots = {3, {{0x0000, 0x1000, 0x1800}, {0x2000, 0x3000, 0x3800}}, {0x1000, 0x800, 0x800}};

// One record's chunk: whether it may be skinned, its runs of source data (with the
// bytes from each run's start to the end of its array), and for the passes that store,
// where the skinned vertices go (with the bytes to the end of the output).
struct Chunk {
    bool valid = false;
    const unsigned char* source[3] = {};
    u32 bytes[3] = {};
    u64 available[3] = {};
    unsigned char* store = nullptr;
    u64 storeAvailable = 0;
};

u32 BlocksOf(u32 bytes) { return (bytes + LC_BLOCK_SIZE - 1) / LC_BLOCK_SIZE; }

bool OnBlockBoundary(const void* p) { return reinterpret_cast<uintptr_t>(p) % LC_BLOCK_SIZE == 0; }

// Whether every run (and the store) can move as whole blocks between its arrays and
// its slot.
bool FitsTheCache(const Chunk& chunk, const SlotLayout& layout) {
    for (u32 r = 0; r < layout.runs; ++r) {
        const u32 blocks = BlocksOf(chunk.bytes[r]);
        const u64 span = static_cast<u64>(blocks) * LC_BLOCK_SIZE;
        if (blocks == 0 || blocks > kMaxBlocks || span > layout.size[r] || span > chunk.available[r] ||
            !OnBlockBoundary(chunk.source[r])) {
            return false;
        }
    }
    if (chunk.store) {
        const u64 span = static_cast<u64>(BlocksOf(chunk.bytes[0])) * LC_BLOCK_SIZE;
        if (span > chunk.storeAvailable || !OnBlockBoundary(chunk.store)) return false;
    }
    return true;
}

void Load(const Chunk& chunk, const SlotLayout& layout, unsigned char* base, int set) {
    for (u32 r = 0; r < layout.runs; ++r) {
        LCLoadBlocks(base + layout.offset[set][r], chunk.source[r], BlocksOf(chunk.bytes[r]));
    }
}

// The streaming loop shared by the three passes. make(i, chunk) describes record i;
// skin(i, slots) runs the kernel on record i, on the slots given or (null) where the
// data lies. The first record goes to slot set 1.
template <class Make, class Skin>
void StreamPass(unsigned long count, const SlotLayout& layout, Make make, Skin skin) {
    if (count == 0) return;
    unsigned char* base = static_cast<unsigned char*>(LCGetBase());
    Chunk current, next;
    bool currentCached = false, nextCached = false;
    int set = 1;
    make(0, current);
    currentCached = base && current.valid && FitsTheCache(current, layout);
    if (currentCached) Load(current, layout, base, set);
    for (unsigned long i = 0; i < count; ++i) {
        const bool more = i + 1 < count;
        if (more) {
            next = Chunk();
            make(i + 1, next);
            nextCached = base && next.valid && FitsTheCache(next, layout);
            if (nextCached) Load(next, layout, base, set ^ 1);
        }
        LCQueueWait(more ? layout.runs : 0);
        if (current.valid) {
            if (currentCached) {
                unsigned char* slots[3] = {base + layout.offset[set][0], base + layout.offset[set][1],
                                           base + layout.offset[set][2]};
                skin(i, slots);
                if (current.store) LCStoreBlocks(current.store, slots[0], BlocksOf(current.bytes[0]));
            } else {
                skin(i, nullptr);
            }
        }
        current = next;
        currentCached = nextCached;
        set ^= 1;
    }
}

// Bytes of array data from element first (of size bytes each) to the end of count.
u64 Remaining(u64 count, u64 first, u64 size) { return first <= count ? (count - first) * size : 0; }

void TransformSK1(const CAnimateData& skin, float* output, u32 outputCount, const CGrowableArray<NMat>& matrices) {
    const IVertexBuffer* buffer = skin.GetOneBoneBuffer();
    if (!buffer || buffer->GetElementSize() != CAnimateData::kVertexSize) return;
    const float* vertices = static_cast<const float*>(buffer->LockData(LOCKMODE_READONLY));
    if (!vertices) return;
    const u64 held = buffer->GetNumElements();
    const CAnimateData::OneBoneArray& records = skin.GetOneBoneRecords();
    StreamPass(
        records.size(), kOneBoneSlots,
        [&](unsigned long i, Chunk& chunk) {
            const SK_OneBone& r = records[i];
            const u64 first = r.m_uiFirstVertex, end = first + r.m_uiVertexCount;
            chunk.valid = r.m_uiVertexCount > 0 && r.m_uiBone < matrices.size() && end <= held && end <= outputCount;
            if (!chunk.valid) return;
            chunk.source[0] = reinterpret_cast<const unsigned char*>(vertices + first * kFloatsPerVertex);
            chunk.bytes[0] = static_cast<u32>(r.m_uiVertexCount * CAnimateData::kVertexSize);
            chunk.available[0] = Remaining(held, first, CAnimateData::kVertexSize);
            chunk.store = reinterpret_cast<unsigned char*>(output + first * kFloatsPerVertex);
            chunk.storeAvailable = Remaining(outputCount, first, CAnimateData::kVertexSize);
        },
        [&](unsigned long i, unsigned char* const* slots) {
            const SK_OneBone& r = records[i];
            if (slots) {
                float* data = reinterpret_cast<float*>(slots[0]);
                SKN1Vecs16Norms16(matrices[r.m_uiBone], data, data, r.m_uiVertexCount);
            } else {
                const u64 at = static_cast<u64>(r.m_uiFirstVertex) * kFloatsPerVertex;
                SKN1Vecs16Norms16(matrices[r.m_uiBone], vertices + at, output + at, r.m_uiVertexCount);
            }
        });
    buffer->UnlockData();
}

void TransformSK2(const CAnimateData& skin, float* output, u32 outputCount, const CGrowableArray<NMat>& matrices) {
    const IVertexBuffer* buffer = skin.GetTwoBoneBuffer();
    if (!buffer || buffer->GetElementSize() != CAnimateData::kVertexSize) return;
    const float* vertices = static_cast<const float*>(buffer->LockData(LOCKMODE_READONLY));
    if (!vertices) return;
    const u64 held = buffer->GetNumElements();
    const CAnimateData::WeightArray& weights = skin.GetTwoBoneWeights();
    const u64 pairs = weights.size() / 2;
    const CAnimateData::TwoBoneArray& records = skin.GetTwoBoneRecords();
    StreamPass(
        records.size(), kTwoBoneSlots,
        [&](unsigned long i, Chunk& chunk) {
            const SK_TwoBone& r = records[i];
            const u64 first = r.m_uiFirstVertex, end = first + r.m_uiVertexCount;
            const u64 firstOut = r.m_uiFirstOutputVertex;
            chunk.valid = r.m_uiVertexCount > 0 && r.m_uiBoneA < matrices.size() && r.m_uiBoneB < matrices.size() &&
                          end <= held && end <= pairs && firstOut + r.m_uiVertexCount <= outputCount;
            if (!chunk.valid) return;
            chunk.source[0] = reinterpret_cast<const unsigned char*>(vertices + first * kFloatsPerVertex);
            chunk.bytes[0] = static_cast<u32>(r.m_uiVertexCount * CAnimateData::kVertexSize);
            chunk.available[0] = Remaining(held, first, CAnimateData::kVertexSize);
            chunk.source[1] = reinterpret_cast<const unsigned char*>(weights.begin() + first * 2);
            chunk.bytes[1] = static_cast<u32>(r.m_uiVertexCount * 8);
            chunk.available[1] = Remaining(pairs, first, 8);
            chunk.store = reinterpret_cast<unsigned char*>(output + firstOut * kFloatsPerVertex);
            chunk.storeAvailable = Remaining(outputCount, firstOut, CAnimateData::kVertexSize);
        },
        [&](unsigned long i, unsigned char* const* slots) {
            const SK_TwoBone& r = records[i];
            const NMat& a = matrices[r.m_uiBoneA];
            const NMat& b = matrices[r.m_uiBoneB];
            if (slots) {
                float* data = reinterpret_cast<float*>(slots[0]);
                SKN2Vecs16Norms16NoTouch(a, b, reinterpret_cast<const float*>(slots[1]), data, data, r.m_uiVertexCount);
            } else {
                const u64 first = r.m_uiFirstVertex;
                SKN2Vecs16Norms16NoTouch(a, b, weights.begin() + first * 2, vertices + first * kFloatsPerVertex,
                                         output + static_cast<u64>(r.m_uiFirstOutputVertex) * kFloatsPerVertex,
                                         r.m_uiVertexCount);
            }
        });
    buffer->UnlockData();
}

void TransformSKAcc(const CAnimateData& skin, float* output, u32 outputCount, const CGrowableArray<NMat>& matrices) {
    const IVertexBuffer* buffer = skin.GetAccBuffer();
    if (!buffer || buffer->GetElementSize() != CAnimateData::kVertexSize) return;
    const float* vertices = static_cast<const float*>(buffer->LockData(LOCKMODE_READONLY));
    if (!vertices) return;
    const u64 held = buffer->GetNumElements();
    const CAnimateData::WeightArray& weights = skin.GetAccWeights();
    const CAnimateData::TargetArray& targets = skin.GetAccTargets();
    const CAnimateData::AccBoneArray& records = skin.GetAccBoneRecords();
    StreamPass(
        records.size(), kAccSlots,
        [&](unsigned long i, Chunk& chunk) {
            const SK_AccBone& r = records[i];
            const u64 first = r.m_uiFirstEntry, end = first + r.m_uiEntryCount;
            chunk.valid = r.m_uiEntryCount > 0 && r.m_uiBone < matrices.size() && end <= held &&
                          end <= weights.size() && end <= targets.size();
            for (u64 k = first; chunk.valid && k < end; ++k) chunk.valid = targets[k] < outputCount;
            if (!chunk.valid) return;
            chunk.source[0] = reinterpret_cast<const unsigned char*>(vertices + first * kFloatsPerVertex);
            chunk.bytes[0] = r.m_uiEntryCount * CAnimateData::kVertexSize;
            chunk.available[0] = Remaining(held, first, CAnimateData::kVertexSize);
            chunk.source[1] = reinterpret_cast<const unsigned char*>(weights.begin() + first);
            chunk.bytes[1] = r.m_uiEntryCount * 4u;
            chunk.available[1] = Remaining(weights.size(), first, 4);
            chunk.source[2] = reinterpret_cast<const unsigned char*>(targets.begin() + first);
            chunk.bytes[2] = r.m_uiEntryCount * 2u;
            chunk.available[2] = Remaining(targets.size(), first, 2);
        },
        [&](unsigned long i, unsigned char* const* slots) {
            const SK_AccBone& r = records[i];
            if (slots) {
                SKNAccVecs16Norms16Iu16(matrices[r.m_uiBone], r.m_uiEntryCount, reinterpret_cast<const float*>(slots[0]),
                                        output, reinterpret_cast<const u16*>(slots[2]),
                                        reinterpret_cast<const float*>(slots[1]));
            } else {
                const u64 first = r.m_uiFirstEntry;
                SKNAccVecs16Norms16Iu16(matrices[r.m_uiBone], r.m_uiEntryCount, vertices + first * kFloatsPerVertex,
                                        output, targets.begin() + first, weights.begin() + first);
            }
        });
    buffer->UnlockData();
}

}  // namespace

bool CAnimatedModel3d::SoftwareSkinning(const CMesh& mesh, IVertexBuffer& output) const {
    const CAnimateData* skin = mesh.GetAnimateData();
    if (!skin) return false;
    const u32 outputCount = output.GetNumElements();
    if (output.GetElementSize() != CAnimateData::kVertexSize || outputCount < skin->GetOutputVertexCount() ||
        outputCount < mesh.GetNumVertices()) {
        return false;
    }

    const unsigned long slots = m_aPalette.size();
    s_aoAdiustedMatrices.reserve(slots);
    s_aoAdiustedMatrices.resize(slots);
    if (s_aoAdiustedMatrices.size() != slots) return false;
    for (unsigned long k = 0; k < slots; ++k) ToNMat(m_aPalette[k], s_aoAdiustedMatrices[k]);

    float* out = static_cast<float*>(output.LockData(LOCKMODE_DISCARD));
    if (!out) return false;
    if (!skin->GetOneBoneRecords().empty()) TransformSK1(*skin, out, outputCount, s_aoAdiustedMatrices);
    if (!skin->GetTwoBoneRecords().empty()) TransformSK2(*skin, out, outputCount, s_aoAdiustedMatrices);
    if (!skin->GetAccBoneRecords().empty()) TransformSKAcc(*skin, out, outputCount, s_aoAdiustedMatrices);
    LCQueueWait(0);  // the last store of a pass is still queued: the output is read next
    output.UnlockData();
    return true;
}

}  // namespace NOX
