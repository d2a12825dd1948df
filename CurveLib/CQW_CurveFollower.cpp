/*
 * Tracks a position along a branching curve stored as an array of linked samples. Several
 * candidate samples are followed at once, in nodes of one fixed array split between an active and
 * a free list. Initialize or Reset starts a single candidate; SetNearestSplineInfo then advances
 * the candidates, spawns more at forks, prunes them and makes the nearest one current. Saved
 * states hold indices, so a restore needs the same sample array set first.
 */
#include "CurveLib/CQW_CurveFollower.h"

#include "Core/CLog.h"
#include "CurveLib/CQW_SplineInfo.h"

namespace {

// The nearest-sample search of Initialize starts from this squared distance.
const float kSearchStart2 = 1e9f;
// A segment to the predecessor shorter than 0.000001 gives no direction to measure t.
const float kMinSegment2 = 1e-12f;

float Distance2(const NOX::GVector3& pos, const CQW_SplineInfo* sample) { return (pos - sample->m_vPosition).Length2(); }

}  // namespace

CQW_CurveFollower::CQW_CurveFollower()
    : m_iActiveCount(0),
      m_poActive(nullptr),
      m_poFree(&m_aoNodes[0]),
      m_poSamples(nullptr),
      m_iSampleCount(0),
      m_fT(0.0f),
      m_poCurrent(nullptr),
      m_iSelectionMode(0) {
    for (int i = 0; i + 1 < kMaxHypotheses; ++i) m_aoNodes[i].m_poNext = &m_aoNodes[i + 1];
}

bool CQW_CurveFollower::IsInitialized() const { return m_iActiveCount >= 1 && m_iSampleCount > 0 && m_poSamples; }

// The array is kept by address, so it must outlive its use here. A null or empty array leaves the
// earlier state unchanged.
void CQW_CurveFollower::Initialize(CQW_SplineInfo* samples, int count, const NOX::GVector3& pos) {
    if (!samples || count <= 0) return;
    m_poSamples = samples;
    m_iSampleCount = count;
    // Without a sample inside the search's start distance (or at a position that is not
    // a number) the first sample stands in: a follower never holds a null hypothesis.
    CQW_SplineInfo* nearest = samples;
    // The square root of 1e9 is about 31623, so samples farther off than that never win. On a tie
    // the earlier sample stays.
    float best = kSearchStart2;
    for (int i = 0; i < count; ++i) {
        const float d2 = Distance2(pos, samples + i);
        if (d2 < best) {
            best = d2;
            nearest = samples + i;
        }
    }
    StartOn(nearest, pos);
}

// Restarts without a search. The sample must belong to the array given to Initialize, since saved
// indices are measured from its start.
void CQW_CurveFollower::Reset(CQW_SplineInfo* sample, const NOX::GVector3& pos) {
    if (!sample) return;
    StartOn(sample, pos);
}

void CQW_CurveFollower::StartOn(CQW_SplineInfo* sample, const NOX::GVector3& pos) {
    for (int i = 0; i < kMaxHypotheses; ++i) {
        // Node 0 is cut off as the whole active list and the rest are chained as free: with four
        // nodes, 1 links to 2, 2 to 3, and 3 to null.
        m_aoNodes[i].m_poNext = i >= 1 && i + 1 < kMaxHypotheses ? &m_aoNodes[i + 1] : nullptr;
        m_aoNodes[i].m_poPrev = nullptr;
        m_aoNodes[i].m_poSample = nullptr;
    }
    m_aoNodes[0].m_poSample = sample;
    m_poActive = &m_aoNodes[0];
    m_poFree = &m_aoNodes[1];
    m_iActiveCount = 1;
    m_iSelectionMode = 0;
    m_poCurrent = sample;
    MeasureTime(pos);
}

// Moves a free node to the head of the active list. When no node is free, the branch is silently
// not followed.
void CQW_CurveFollower::Spawn(CQW_SplineInfo* sample) {
    if (!sample || m_iActiveCount >= kMaxHypotheses || !m_poFree) return;
    CQW_CurveFollowerNode* node = m_poFree;
    m_poFree = node->m_poNext;
    node->m_poSample = sample;
    node->m_poPrev = nullptr;
    node->m_poNext = m_poActive;
    if (m_poActive) m_poActive->m_poPrev = node;
    m_poActive = node;
    ++m_iActiveCount;
}

void CQW_CurveFollower::Remove(CQW_CurveFollowerNode* node) {
    if (node->m_poPrev) {
        node->m_poPrev->m_poNext = node->m_poNext;
    } else {
        m_poActive = node->m_poNext;
    }
    if (node->m_poNext) node->m_poNext->m_poPrev = node->m_poPrev;
    node->m_poPrev = nullptr;
    node->m_poNext = m_poFree;
    m_poFree = node;
    --m_iActiveCount;
}

// Marks first and removes afterwards, so the duplicate test sees the full list. Of candidates on
// one sample the last in the list stays, which is the older one, as Spawn adds at the head.
void CQW_CurveFollower::Prune(const NOX::GVector3& pos) {
    bool marked[kMaxHypotheses] = {};
    for (CQW_CurveFollowerNode* h = m_poActive; h; h = h->m_poNext) {
        bool drop = Distance2(pos, h->m_poSample) > kPruneDistance2;
        for (CQW_CurveFollowerNode* later = h->m_poNext; later && !drop; later = later->m_poNext) {
            drop = later->m_poSample == h->m_poSample;
        }
        marked[IndexOfNode(h)] = drop;
    }
    // The count check keeps one candidate even when all are marked: of three, the first two go and
    // the last stays, so the nearest search still has a node to start from.
    for (CQW_CurveFollowerNode* h = m_poActive; h && m_iActiveCount > 1;) {
        // Read before Remove, which redirects m_poNext into the free list.
        CQW_CurveFollowerNode* next = h->m_poNext;
        if (marked[IndexOfNode(h)]) Remove(h);
        h = next;
    }
}

// The second pass lets candidates that crossed a junction, and the branches spawned there, follow
// on from their new samples. A pass that moves nothing ends the work early.
void CQW_CurveFollower::SetNearestSplineInfo(const NOX::GVector3& pos) {
    if (!IsInitialized()) return;
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = false;
        // Hypotheses spawned during the pass go to the head of the list, before this
        // walk's position: they wait for the next pass.
        for (CQW_CurveFollowerNode* h = m_poActive; h; h = h->m_poNext) {
            CQW_SplineInfo* before = h->m_poSample;
            const int result = h->FollowSpline(pos);
            if (h->m_poSample != before) changed = true;
            if (result == 0) continue;
            CQW_SplineInfo* s = h->m_poSample;
            const bool forward = result == 1;
            const int links = forward ? s->GetNumNext() : s->GetNumPrev();
            // Links from 1 up get candidates of their own, while this one takes link 0 below:
            // three links spawn two.
            for (int i = 1; i < links; ++i) Spawn(forward ? s->GetNext(i, m_poSamples) : s->GetPrev(i, m_poSamples));
            CQW_SplineInfo* first = forward ? s->GetNext(0, m_poSamples) : s->GetPrev(0, m_poSamples);
            if (first) {
                h->m_poSample = first;
                changed = true;
            }
        }
        Prune(pos);
        if (!changed) break;
    }

    CQW_CurveFollowerNode* nearest = m_poActive;
    float best = Distance2(pos, nearest->m_poSample);
    for (CQW_CurveFollowerNode* h = nearest->m_poNext; h; h = h->m_poNext) {
        const float d2 = Distance2(pos, h->m_poSample);
        if (d2 < best) {
            best = d2;
            nearest = h;
        }
    }
    m_poCurrent = nearest->m_poSample;
    MeasureTime(pos);
}

// Projects the position onto the segment from the predecessor: 0 at the current sample, -1 at the
// predecessor, not clamped. With samples at x = 0 and 2 and the position at 1.5, t is -0.5 * 2 / 4
// = -0.25.
void CQW_CurveFollower::MeasureTime(const NOX::GVector3& pos) {
    m_fT = 0.0f;
    CQW_SplineInfo* previous = GetPreviusSplineInfo();
    if (!previous) return;
    const NOX::GVector3 segment = m_poCurrent->m_vPosition - previous->m_vPosition;
    const float length2 = segment.Length2();
    // The negated test also leaves t at 0 when the length is not a number.
    if (!(length2 >= kMinSegment2)) return;
    m_fT = (pos - m_poCurrent->m_vPosition).Dot(segment) / length2;
}

CQW_SplineInfo* CQW_CurveFollower::GetPreviusSplineInfo() const {
    return m_poCurrent ? m_poCurrent->GetPrev(0, m_poSamples) : nullptr;
}

// Signed: positive on the side m_vSide points to, and a true length only if that vector has unit
// length.
float CQW_CurveFollower::GetDistanceFromSpline(const NOX::GVector3& pos) const {
    if (!m_poCurrent) return 0.0f;
    return (pos - m_poCurrent->m_vPosition).Dot(m_poCurrent->m_vSide);
}

int CQW_CurveFollower::IndexOfNode(const CQW_CurveFollowerNode* node) const {
    return node ? static_cast<int>(node - m_aoNodes) : -1;
}

int CQW_CurveFollower::IndexOfSample(const CQW_SplineInfo* sample) const {
    return sample && m_poSamples ? static_cast<int>(sample - m_poSamples) : -1;
}

// Pointers become array indices, with -1 for null, so the state does not depend on addresses. Free
// nodes are written too, because a restore must account for every node.
void CQW_CurveFollower::SaveCurveFollower(CQW_CurveFollowerSave* save) const {
    if (!save) return;
    save->m_iActiveCount = m_iActiveCount;
    for (int i = 0; i < kMaxHypotheses; ++i) {
        save->m_aNodes[i].m_iNext = IndexOfNode(m_aoNodes[i].m_poNext);
        save->m_aNodes[i].m_iPrev = IndexOfNode(m_aoNodes[i].m_poPrev);
        save->m_aNodes[i].m_iSample = IndexOfSample(m_aoNodes[i].m_poSample);
    }
    save->m_iActiveHead = IndexOfNode(m_poActive);
    save->m_iFreeHead = IndexOfNode(m_poFree);
    save->m_fT = m_fT;
    save->m_iCurrentSample = IndexOfSample(m_poCurrent);
    save->m_iSelectionMode = m_iSelectionMode;
}

// The whole state is checked before anything is written, so a refusal leaves the follower as it
// was. Before Initialize the sample count is 0, and a state with active candidates is refused.
bool CQW_CurveFollower::RestoreCurveFollower(const CQW_CurveFollowerSave* save) {
    if (!save) return false;
    auto nodeOk = [](int i) { return i >= -1 && i < kMaxHypotheses; };
    auto sampleOk = [this](int i) { return i >= -1 && i < m_iSampleCount; };
    bool ok = save->m_iActiveCount >= 0 && save->m_iActiveCount <= kMaxHypotheses && nodeOk(save->m_iActiveHead) &&
              nodeOk(save->m_iFreeHead) && sampleOk(save->m_iCurrentSample);
    // Must precede the list walks, which use these links as array indices.
    for (int i = 0; ok && i < kMaxHypotheses; ++i) {
        const CQW_CurveFollowerSave::SNode& n = save->m_aNodes[i];
        ok = nodeOk(n.m_iNext) && nodeOk(n.m_iPrev) && sampleOk(n.m_iSample);
    }
    // The active list holds exactly the active count, each with a sample and a back
    // link to the one before; the free list holds every other node. Anything else would
    // make the lists loop or share nodes.
    bool seen[kMaxHypotheses] = {};
    // Counts on through both walks: with four nodes and one active, it must reach 1 after the
    // first and 4 after the second.
    int walked = 0;
    for (int i = save->m_iActiveHead, before = -1; ok && i != -1; before = i, i = save->m_aNodes[i].m_iNext) {
        ok = !seen[i] && save->m_aNodes[i].m_iPrev == before && save->m_aNodes[i].m_iSample != -1;
        seen[i] = true;
        ++walked;
    }
    ok = ok && walked == save->m_iActiveCount;
    for (int i = save->m_iFreeHead; ok && i != -1; i = save->m_aNodes[i].m_iNext) {
        ok = !seen[i];
        seen[i] = true;
        ++walked;
    }
    ok = ok && walked == kMaxHypotheses;
    if (!ok) {
        NOX::CLog::OnConsole("CQW_CurveFollower: a saved state with links outside the follower is not restored\n");
        return false;
    }

    auto node = [this](int i) { return i == -1 ? nullptr : &m_aoNodes[i]; };
    auto sample = [this](int i) { return i == -1 ? nullptr : m_poSamples + i; };
    m_iActiveCount = save->m_iActiveCount;
    for (int i = 0; i < kMaxHypotheses; ++i) {
        m_aoNodes[i].m_poNext = node(save->m_aNodes[i].m_iNext);
        m_aoNodes[i].m_poPrev = node(save->m_aNodes[i].m_iPrev);
        m_aoNodes[i].m_poSample = sample(save->m_aNodes[i].m_iSample);
    }
    m_poActive = node(save->m_iActiveHead);
    m_poFree = node(save->m_iFreeHead);
    m_fT = save->m_fT;
    m_poCurrent = sample(save->m_iCurrentSample);
    m_iSelectionMode = save->m_iSelectionMode;
    return true;
}
