#include "Engine/Animation/CAnimateData.h"

#include <algorithm>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"

namespace NOX {

namespace {

constexpr u32 kNoLimit = 0xFFFFFFFFu;
constexpr u32 kNotPlaced = 0xFFFFFFFFu;
// Positions, counts and targets of the records are 16-bit.
constexpr u32 kMostVertices = 0xFFFFu;
constexpr u32 kFloatsPerVertex = 6;

// The four sources, by the usage they are found under.
enum { kPositions, kNormals, kWeights, kIndices, kSources };
const u32 kSourceUsages[kSources] = {DECLUSAGE_POSITION, DECLUSAGE_NORMAL, DECLUSAGE_BLENDWEIGHT,
                                     DECLUSAGE_BLENDINDICES};

u32 NextAlign(u32 x, u32 a) { return (x + a - 1) / a * a; }

// lcm(unit, block) / unit, the lcm by repeated addition: the vertices (or weight pairs,
// or targets) of unit bytes that fill whole blocks.
u32 AlignmentUnit(u32 unit, u32 block) {
    u32 x = block, y = unit;
    while (x != y) {
        if (y > x) {
            x += block;
        } else {
            y += unit;
        }
    }
    return x / unit;
}

u32 Blocks(u32 count, u32 bytesEach, u32 blockSize) {
    const unsigned long long bytes = static_cast<unsigned long long>(count) * bytesEach;
    return static_cast<u32>((bytes + blockSize - 1) / blockSize);
}

// Cuts a run of count elements from first into chunks of at most maxChunk, never
// leaving a chunk of one element behind (the last two are then maxChunk - 1 and 2).
template <class Append>
void CutRun(u32 first, u32 count, u32 maxChunk, Append append) {
    while (count > maxChunk) {
        const u32 n = count - maxChunk == 1 ? maxChunk - 1 : maxChunk;
        append(first, n);
        count -= n;
        first += n;
    }
    if (count > 0) append(first, count);
}

// A new skin buffer of count vertices holding data (count x 6 floats); null when it
// cannot be made with 24-byte vertices.
IVertexBuffer* MakeSkinBuffer(u32 classId, u32 count, const float* data) {
    IVertexBuffer* buffer = CVertexBufferManager::Create(classId, count, CAnimateData::GetVertexDeclaration());
    if (!buffer) return nullptr;
    if (buffer->GetElementSize() != CAnimateData::kVertexSize || buffer->GetNumElements() != count) {
        Release(buffer);
        return nullptr;
    }
    if (count == 0) return buffer;
    void* to = buffer->LockData(LOCKMODE_DISCARD);
    if (!to) {
        Release(buffer);
        return nullptr;
    }
    std::memcpy(to, data, static_cast<size_t>(count) * CAnimateData::kVertexSize);
    buffer->UnlockData();
    return buffer;
}

// A new buffer of source's class, count and declaration holding a copy of its data.
IVertexBuffer* CopyBuffer(const IVertexBuffer& source) {
    const IVertexBuffer::Declaration* declaration = source.GetVertexDeclaration();
    const SVertexElement* elements = declaration && !declaration->empty() ? declaration->begin() : nullptr;
    IVertexBuffer* copy = CVertexBufferManager::Create(source.GetClassId(), source.GetNumElements(), elements);
    if (copy && !source.Copy(*copy)) Release(copy);
    if (!copy) CLog::OnConsole("CAnimateData::Copy: a buffer of class 0x%08X cannot be copied\n", source.GetClassId());
    return copy;
}

// Resizes the array to n, new elements value, growing its storage at least twofold so
// that building element by element stays linear.
template <class Array, class T>
bool GrowTo(Array& array, unsigned long n, const T& value) {
    if (n > array.capacity()) {
        const unsigned long doubled = 2 * array.capacity();
        array.reserve(n > doubled ? n : doubled);
    }
    array.resize(n, value);
    return array.size() == n;
}

template <class Array>
void CopyArray(const Array& from, Array& to) {
    to.clear();
    to.resize(from.size());
    if (to.size() != from.size()) return;  // no memory: left empty
    for (unsigned long i = 0; i < from.size(); ++i) to[i] = from[i];
}

}  // namespace

// The build state: what PreCreate reads of each source vertex, and where each vertex
// goes.
struct CAnimateData::CreatingData {
    u32 classId = 0;
    u32 budget = 0;
    u32 maxChunk = 0;
    u32 blockSize = 0;
    u32 a24 = 1, a8 = 1, a2 = 1;
    const IVertexBuffer* sources[kSources] = {};
    const IVertexBuffer* locked[kSources] = {};  // each distinct source once
    u32 lockedCount = 0;
    CGrowableArray<u32> influences;    // per source vertex
    CGrowableArray<u32> newPositions;  // per source vertex, kNotPlaced until placed
    CGrowableArray<float> vertices;    // per source vertex: position and normal
    CGrowableArray<u32> bones;         // per source vertex: four bone indices
    CGrowableArray<float> weights;     // per source vertex: four weights
    u32 oneBoneTotal = 0, twoBoneTotal = 0, accTotal = 0;
};

CAnimateData::CAnimateData()
    : m_pOneBoneBuffer(nullptr),
      m_pTwoBoneBuffer(nullptr),
      m_pAccBuffer(nullptr),
      m_uiBoneCount(0),
      m_uiReserved(0),
      m_pMesh(nullptr),
      m_pCreatingData(nullptr) {}

CAnimateData::~CAnimateData() {
    m_aOneBone.clear();
    m_aTwoBone.clear();
    m_aAccBone.clear();
    ReleaseBuffers();
    DiscardCreatingData();
}

CAnimateData* CAnimateData::Create() { return NOX_NEW CAnimateData; }

const SVertexElement* CAnimateData::GetVertexDeclaration() {
    static const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                                 {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                                 SVertexElement::DeclarationEnd()};
    return declaration;
}

u32 CAnimateData::GetOutputVertexCount() const {
    return (m_pOneBoneBuffer ? m_pOneBoneBuffer->GetNumElements() : 0) +
           (m_pTwoBoneBuffer ? m_pTwoBoneBuffer->GetNumElements() : 0);
}

void CAnimateData::ReleaseBuffers() {
    Release(m_pOneBoneBuffer);
    Release(m_pTwoBoneBuffer);
    Release(m_pAccBuffer);
}

void CAnimateData::DiscardCreatingData() {
    CreatingData* data = m_pCreatingData;
    m_pCreatingData = nullptr;
    if (!data) return;
    for (u32 i = 0; i < data->lockedCount; ++i) data->locked[i]->UnlockData();
    data->lockedCount = 0;
    NoxDelete(data, gmem, __FILE__, __LINE__, __func__);
}

// --- Building.

// The steps, in order: the sources are found and read (PreCreate), the one-bone group,
// the two-bone group and the accumulation group are laid out into new buffers, then
// the mesh's vertices are reordered to the output order (PostCreate). A budget or mesh
// the layout cannot serve is refused before anything is locked; a step that fails ends
// the build with the mesh as it was.
int CAnimateData::InitFromMesh(CMesh* mesh, u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize) {
    if (!mesh || blockSize == 0) return 0;
    DiscardCreatingData();
    m_pCreatingData = NOX_NEW CreatingData;
    if (!m_pCreatingData) return 0;
    CreatingData& data = *m_pCreatingData;
    data.classId = vertexBufferClassId;
    data.budget = chunkBudget;
    data.blockSize = blockSize;
    m_pMesh = mesh;

    data.a24 = AlignmentUnit(kVertexSize, blockSize);
    data.a8 = AlignmentUnit(8, blockSize);
    data.a2 = AlignmentUnit(2, blockSize);
    if (chunkBudget == kNoLimit) {
        data.maxChunk = kNoLimit;
    } else {
        const u32 m = chunkBudget / kVertexSize - 1;  // a budget under 24 bytes wraps: no limit
        data.maxChunk = m - m % data.a24;
    }
    // Cutting needs chunks of at least 3: with 0 it never ends, with 1 or 2 it can
    // leave a chunk of one vertex.
    const bool served = data.maxChunk >= 3;
    if (!served || !PreCreate() || !CreateSk1() || !CreateSk2() || !CreateSkAcc()) {
        PostCreate(true);
        return 0;
    }
    return PostCreate(false);
}

int CAnimateData::PreCreate() {
    CreatingData& data = *m_pCreatingData;
    // The reorder remaps only indices: a mesh drawn without them would be scrambled.
    if (!m_pMesh->GetIndexBuffer()) return 0;
    const CMesh::VertexBufferArray& buffers = m_pMesh->GetVertexBuffers();
    for (unsigned long b = 0; b < buffers.size(); ++b) {
        if (!buffers[b]) continue;
        for (int s = 0; s < kSources; ++s) {
            if (buffers[b]->Has(kSourceUsages[s], 0)) data.sources[s] = buffers[b];
        }
    }
    for (int s = 0; s < kSources; ++s) {
        if (!data.sources[s]) return 0;
    }
    const u32 count = data.sources[kPositions]->GetNumElements();
    for (int s = 0; s < kSources; ++s) {
        if (data.sources[s]->GetNumElements() != count) return 0;
    }
    for (int s = 0; s < kSources; ++s) {
        bool seen = false;
        for (u32 i = 0; i < data.lockedCount; ++i) seen = seen || data.locked[i] == data.sources[s];
        if (seen) continue;
        if (!data.sources[s]->LockData(LOCKMODE_READONLY)) return 0;
        data.locked[data.lockedCount++] = data.sources[s];
    }

    m_uiBoneCount = 0;
    data.oneBoneTotal = data.twoBoneTotal = data.accTotal = 0;
    data.influences.resize(count);
    data.newPositions.resize(count);
    data.vertices.resize(static_cast<unsigned long>(count) * kFloatsPerVertex);
    data.bones.resize(static_cast<unsigned long>(count) * 4);
    data.weights.resize(static_cast<unsigned long>(count) * 4);
    if (data.influences.size() != count || data.newPositions.size() != count ||
        data.vertices.size() != static_cast<unsigned long>(count) * kFloatsPerVertex ||
        data.bones.size() != static_cast<unsigned long>(count) * 4 ||
        data.weights.size() != static_cast<unsigned long>(count) * 4) {
        return 0;
    }

    u32 highest = 0;
    for (u32 v = 0; v < count; ++v) {
        float position[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, weights[4] = {0, 0, 0, 0};
        unsigned int indices[4] = {0, 0, 0, 0};
        data.sources[kPositions]->Get(DECLUSAGE_POSITION, 0, v, position, 3);
        data.sources[kNormals]->Get(DECLUSAGE_NORMAL, 0, v, normal, 3);
        data.sources[kWeights]->Get(DECLUSAGE_BLENDWEIGHT, 0, v, weights, 4);
        data.sources[kIndices]->Get(DECLUSAGE_BLENDINDICES, 0, v, indices, 4);
        float* stored = &data.vertices[static_cast<unsigned long>(v) * kFloatsPerVertex];
        std::memcpy(stored, position, sizeof position);
        std::memcpy(stored + 3, normal, sizeof normal);
        data.newPositions[v] = kNotPlaced;

        // The influences are the slots with a weight above 0, expected first, slot 0
        // first; a vertex that breaks this would get no place in the output (and one
        // whose first two name the same bone would form no pair).
        u32 influences = 0;
        for (int s = 0; s < 4; ++s) {
            if (weights[s] > 0.0f) {
                if (static_cast<u32>(s) != influences) return 0;
                ++influences;
            }
        }
        if (influences == 0) return 0;
        if (influences >= 2 && indices[0] == indices[1]) return 0;
        for (u32 s = 0; s < 4; ++s) {
            data.bones[v * 4 + s] = indices[s];
            data.weights[v * 4 + s] = weights[s];
        }
        for (u32 s = 0; s < influences; ++s) {
            if (indices[s] >= kMostVertices) return 0;  // the records name bones in 16 bits
            highest = std::max(highest, static_cast<u32>(indices[s]));
        }
        data.influences[v] = influences;
        if (influences == 1) data.oneBoneTotal += 1;
        if (influences >= 2) data.twoBoneTotal += 1;
        if (influences >= 3) data.accTotal += influences - 2;
    }
    m_uiBoneCount = highest + 1;
    return 1;
}

// The one-bone group: bone by bone, each run at a multiple of a24, a single vertex
// padded with a copy of itself.
int CAnimateData::CreateSk1() {
    CreatingData& data = *m_pCreatingData;
    const u32 count = static_cast<u32>(data.influences.size());
    // The vertices by bone, in vertex order within a bone.
    CGrowableArray<u32> order;
    order.reserve(data.oneBoneTotal);
    for (u32 v = 0; v < count; ++v) {
        if (data.influences[v] == 1) order.push_back(v);
    }
    if (order.size() != data.oneBoneTotal) return 0;
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return data.bones[a * 4] < data.bones[b * 4]; });

    CGrowableArray<float> scratch;
    u32 out = 0;
    unsigned long i = 0;
    m_aOneBone.clear();
    while (i < order.size()) {
        const u32 bone = data.bones[order[i] * 4];
        out = NextAlign(out, data.a24);
        const u32 first = out;
        for (; i < order.size() && data.bones[order[i] * 4] == bone; ++i, ++out) {
            if (out >= kMostVertices) return 0;
            if (!GrowTo(scratch, static_cast<unsigned long>(out + 2) * kFloatsPerVertex, 0.0f)) return 0;
            std::memcpy(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex],
                        &data.vertices[static_cast<unsigned long>(order[i]) * kFloatsPerVertex],
                        kFloatsPerVertex * sizeof(float));
            data.newPositions[order[i]] = out;
        }
        u32 runLength = out - first;
        if (runLength == 1) {  // room for it was made above
            std::memcpy(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex],
                        &scratch[static_cast<unsigned long>(out - 1) * kFloatsPerVertex], kFloatsPerVertex * sizeof(float));
            ++out;
            runLength = 2;
        }
        CutRun(first, runLength, data.maxChunk, [&](u32 at, u32 n) {
            SK_OneBone record;
            record.m_uiBone = static_cast<u16>(bone);
            record.m_uiFirstVertex = static_cast<u16>(at);
            record.m_uiVertexCount = n;
            record.m_uiBlockCount = Blocks(n, kVertexSize, data.blockSize);
            m_aOneBone.push_back(record);
        });
    }
    const u32 total = NextAlign(out, data.a24);
    if (total > kMostVertices) return 0;
    if (!GrowTo(scratch, static_cast<unsigned long>(total) * kFloatsPerVertex, 0.0f)) return 0;
    data.oneBoneTotal = total;
    Release(m_pOneBoneBuffer);
    m_pOneBoneBuffer = MakeSkinBuffer(data.classId, total, scratch.begin());
    return m_pOneBoneBuffer ? 1 : 0;
}

// The two-bone group: pair by pair in increasing (lower, higher) order, each run at a
// multiple of a8 from the start of the part; the weights stored as the vertex has them,
// the lower bone's first. The scratch grows with the pairs in use.
int CAnimateData::CreateSk2() {
    CreatingData& data = *m_pCreatingData;
    if (data.twoBoneTotal == 0) return 1;
    const u32 count = static_cast<u32>(data.influences.size());
    const auto low = [&](u32 v) { return std::min(data.bones[v * 4], data.bones[v * 4 + 1]); };
    const auto high = [&](u32 v) { return std::max(data.bones[v * 4], data.bones[v * 4 + 1]); };
    CGrowableArray<u32> order;
    order.reserve(data.twoBoneTotal);
    for (u32 v = 0; v < count; ++v) {
        if (data.influences[v] >= 2) order.push_back(v);
    }
    if (order.size() != data.twoBoneTotal) return 0;
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) {
        return low(a) != low(b) ? low(a) < low(b) : high(a) < high(b);
    });

    CGrowableArray<float> scratch;
    m_aTwoBoneWeights.clear();
    m_aTwoBone.clear();
    const u32 oneBoneTotal = data.oneBoneTotal;
    u32 out = 0;
    unsigned long i = 0;
    while (i < order.size()) {
        const u32 boneA = low(order[i]), boneB = high(order[i]);
        out = NextAlign(out, data.a8);
        const u32 first = out;
        for (; i < order.size() && low(order[i]) == boneA && high(order[i]) == boneB; ++i, ++out) {
            if (oneBoneTotal + out >= kMostVertices) return 0;
            const u32 v = order[i];
            if (!GrowTo(scratch, static_cast<unsigned long>(out + 2) * kFloatsPerVertex, 0.0f) ||
                !GrowTo(m_aTwoBoneWeights, static_cast<unsigned long>(out + 2) * 2, 0.0f)) {
                return 0;
            }
            std::memcpy(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex],
                        &data.vertices[static_cast<unsigned long>(v) * kFloatsPerVertex], kFloatsPerVertex * sizeof(float));
            const bool swapped = data.bones[v * 4] > data.bones[v * 4 + 1];
            m_aTwoBoneWeights[out * 2] = data.weights[v * 4 + (swapped ? 1 : 0)];
            m_aTwoBoneWeights[out * 2 + 1] = data.weights[v * 4 + (swapped ? 0 : 1)];
            data.newPositions[v] = oneBoneTotal + out;
        }
        u32 runLength = out - first;
        if (runLength == 1) {
            std::memcpy(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex],
                        &scratch[static_cast<unsigned long>(out - 1) * kFloatsPerVertex], kFloatsPerVertex * sizeof(float));
            m_aTwoBoneWeights[out * 2] = m_aTwoBoneWeights[(out - 1) * 2];
            m_aTwoBoneWeights[out * 2 + 1] = m_aTwoBoneWeights[(out - 1) * 2 + 1];
            ++out;
            runLength = 2;
        }
        CutRun(first, runLength, data.maxChunk, [&](u32 at, u32 n) {
            SK_TwoBone record;
            record.m_uiBoneA = static_cast<u16>(boneA);
            record.m_uiBoneB = static_cast<u16>(boneB);
            record.m_uiFirstVertex = static_cast<u16>(at);
            record.m_uiFirstOutputVertex = static_cast<u16>(at + oneBoneTotal);
            record.m_uiVertexCount = n;
            record.m_uiVertexBlockCount = static_cast<u16>(Blocks(n, kVertexSize, data.blockSize));
            record.m_uiWeightBlockCount = static_cast<u16>(Blocks(n, 8, data.blockSize));
            m_aTwoBone.push_back(record);
        });
    }
    const u32 total = NextAlign(out, data.a24);
    if (oneBoneTotal + total > kMostVertices) return 0;
    if (!GrowTo(scratch, static_cast<unsigned long>(total) * kFloatsPerVertex, 0.0f) ||
        !GrowTo(m_aTwoBoneWeights, static_cast<unsigned long>(total) * 2, 0.0f)) {
        return 0;
    }
    data.twoBoneTotal = total;
    Release(m_pTwoBoneBuffer);
    m_pTwoBoneBuffer = MakeSkinBuffer(data.classId, total, scratch.begin());
    return m_pTwoBoneBuffer ? 1 : 0;
}

// The accumulation group: bone by bone, each run at a multiple of a2, one entry per
// third or fourth influence on that bone (a vertex whose third and fourth influences
// name one bone gives one entry, with the fourth's weight); a single entry is padded
// with a neutral one (weight 0, target 0).
int CAnimateData::CreateSkAcc() {
    CreatingData& data = *m_pCreatingData;
    if (data.accTotal == 0) return 1;
    struct Entry {
        u32 bone;
        u32 vertex;
        float weight;
    };
    CGrowableArray<Entry> entries;
    const u32 count = static_cast<u32>(data.influences.size());
    for (u32 v = 0; v < count; ++v) {
        const u32 influences = data.influences[v];
        if (influences < 3) continue;
        const u32 b2 = data.bones[v * 4 + 2], b3 = data.bones[v * 4 + 3];
        if (!(influences == 4 && b3 == b2)) entries.push_back(Entry{b2, v, data.weights[v * 4 + 2]});
        if (influences == 4) entries.push_back(Entry{b3, v, data.weights[v * 4 + 3]});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.bone < b.bone; });

    CGrowableArray<float> scratch;
    m_aAccWeights.clear();
    m_aAccTargets.clear();
    m_aAccBone.clear();
    u32 out = 0;
    unsigned long i = 0;
    while (i < entries.size()) {
        const u32 bone = entries[i].bone;
        out = NextAlign(out, data.a2);
        const u32 first = out;
        for (; i < entries.size() && entries[i].bone == bone; ++i, ++out) {
            if (out >= kMostVertices) return 0;
            if (!GrowTo(scratch, static_cast<unsigned long>(out + 2) * kFloatsPerVertex, 0.0f) ||
                !GrowTo(m_aAccWeights, out + 2, 0.0f) || !GrowTo(m_aAccTargets, out + 2, static_cast<u16>(0))) {
                return 0;
            }
            std::memcpy(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex],
                        &data.vertices[static_cast<unsigned long>(entries[i].vertex) * kFloatsPerVertex],
                        kFloatsPerVertex * sizeof(float));
            m_aAccWeights[out] = entries[i].weight;
            m_aAccTargets[out] = static_cast<u16>(data.newPositions[entries[i].vertex]);
        }
        u32 runLength = out - first;
        if (runLength == 1) {  // a neutral pad: adds nothing to output vertex 0
            std::memset(&scratch[static_cast<unsigned long>(out) * kFloatsPerVertex], 0, kFloatsPerVertex * sizeof(float));
            m_aAccWeights[out] = 0.0f;
            m_aAccTargets[out] = 0;
            ++out;
            runLength = 2;
        }
        CutRun(first, runLength, data.maxChunk, [&](u32 at, u32 n) {
            SK_AccBone record;
            record.m_uiBone = static_cast<u16>(bone);
            record.m_uiFirstEntry = static_cast<u16>(at);
            record.m_uiEntryCount = static_cast<u16>(n);
            record.m_uiVertexBlockCount = static_cast<u16>(Blocks(n, kVertexSize, data.blockSize));
            record.m_uiWeightBlockCount = static_cast<u16>(Blocks(n, 4, data.blockSize));
            record.m_uiTargetBlockCount = static_cast<u16>(Blocks(n, 2, data.blockSize));
            m_aAccBone.push_back(record);
        });
    }
    if (out > kMostVertices) return 0;
    m_aAccWeights.resize(out);
    m_aAccTargets.resize(out);
    scratch.resize(static_cast<unsigned long>(out) * kFloatsPerVertex);
    data.accTotal = out;
    Release(m_pAccBuffer);
    m_pAccBuffer = MakeSkinBuffer(data.classId, out, scratch.begin());
    return m_pAccBuffer ? 1 : 0;
}

int CAnimateData::PostCreate(bool failed) {
    if (!m_pCreatingData) return 1;
    CreatingData& data = *m_pCreatingData;
    for (u32 i = 0; i < data.lockedCount; ++i) data.locked[i]->UnlockData();
    data.lockedCount = 0;
    int result = 1;
    if (!failed) {
        // Every vertex has its place by now (PreCreate refuses those that would not).
        result = m_pMesh->ReorderVertices(data.newPositions, data.oneBoneTotal + data.twoBoneTotal) ? 1 : 0;
    }
    DiscardCreatingData();
    m_pMesh = nullptr;
    return result;
}

// --- Copies and archives.

int CAnimateData::Copy(CAnimateData& target) const {
    if (&target == this) return 1;
    target.ReleaseBuffers();
    if (m_pOneBoneBuffer) target.m_pOneBoneBuffer = CopyBuffer(*m_pOneBoneBuffer);
    if (m_pTwoBoneBuffer) target.m_pTwoBoneBuffer = CopyBuffer(*m_pTwoBoneBuffer);
    if (m_pAccBuffer) target.m_pAccBuffer = CopyBuffer(*m_pAccBuffer);
    CopyArray(m_aOneBone, target.m_aOneBone);
    CopyArray(m_aTwoBone, target.m_aTwoBone);
    CopyArray(m_aAccBone, target.m_aAccBone);
    CopyArray(m_aTwoBoneWeights, target.m_aTwoBoneWeights);
    CopyArray(m_aAccWeights, target.m_aAccWeights);
    CopyArray(m_aAccTargets, target.m_aAccTargets);
    target.m_uiBoneCount = m_uiBoneCount;
    target.m_uiReserved = m_uiReserved;
    return 1;
}

unsigned int CAnimateData::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_aOneBone;
        total += archive >> m_aTwoBone;
        total += archive >> m_aAccBone;
        total += archive >> m_pOneBoneBuffer;
        total += archive >> m_pTwoBoneBuffer;
        total += archive >> m_aTwoBoneWeights;
        total += archive >> m_pAccBuffer;
        total += archive >> m_aAccWeights;
        total += archive >> m_aAccTargets;
        total += archive >> m_uiBoneCount;
        total += archive >> m_uiReserved;
        total += archive.ReserveRawMemory(0, m_pMesh);
        total += archive.ReserveRawMemory(0, m_pCreatingData);
        if (archive.IsReading()) {
            // The records name bones in 16 bits: a larger count can only be damage, and
            // the model would size its palette by it.
            if (m_uiBoneCount > kMostVertices) archive.MarkCorrupt("skin data names more bones than its records can");
            AddRefIfNotNull(m_pOneBoneBuffer);
            AddRefIfNotNull(m_pTwoBoneBuffer);
            AddRefIfNotNull(m_pAccBuffer);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
