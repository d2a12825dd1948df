// Keeps, for one car, the AI guidance sample the car is at. The sample net forks and
// merges, so the follower tracks up to 15 candidate positions (hypotheses) at once: each
// step moves every one along the samples towards the car, splits those at forks, drops
// those farther than 60 units and duplicates, and takes the nearest as the current
// sample. No allocation: the hypotheses come from a fixed pool.
#pragma once
#include "Core/GVector3.h"
#include "CurveLib/CQW_CurveFollowerNode.h"
#include "CurveLib/CQW_CurveFollowerSave.h"

class CQW_SplineInfo;

class CQW_CurveFollower {
public:
    static constexpr int kMaxHypotheses = CQW_CurveFollowerSave::kNumNodes;
    // Hypotheses farther than 60 units from the car are dropped.
    static constexpr float kPruneDistance2 = 3600.0f;

    // Called once per sample by the walks over a whole net.
    typedef void (*FSampleFunction)(CQW_SplineInfo* sample, void* user, CQW_SplineInfo* first, int index);

    // Unbound: no hypothesis, no samples, t 0, mode 0.
    CQW_CurveFollower();
    // The hypotheses link to one another inside the follower: a copy goes through
    // SaveCurveFollower and RestoreCurveFollower.
    CQW_CurveFollower(const CQW_CurveFollower&) = delete;
    CQW_CurveFollower& operator=(const CQW_CurveFollower&) = delete;

    // At least one hypothesis over a non-empty sample array.
    bool IsInitialized() const;
    // Binds the follower to the array and starts it on the sample nearest pos (the first
    // of equals). Nothing happens for a null or empty array. When no sample is within the
    // search's start distance (about 31.6 km) or pos is not a number, the first sample.
    void Initialize(CQW_SplineInfo* samples, int count, const NOX::GVector3& pos);
    // Keeps the array and starts again on sample (nothing happens for null).
    void Reset(CQW_SplineInfo* sample, const NOX::GVector3& pos);
    // Moves the follower to the car at pos: at most two passes of following, splitting
    // and pruning, then the nearest hypothesis becomes the current sample and t is
    // measured. Nothing happens before Initialize.
    void SetNearestSplineInfo(const NOX::GVector3& pos);

    CQW_SplineInfo* GetCurrentSplineInfo() const { return m_poCurrent; }
    // ((pos - c) . (c - p)) / |c - p|² with c the current sample and p its first
    // predecessor: 0 at c, growing as the car passes c, not clamped; 0 when c has no
    // predecessor or lies within 0.000001 of it.
    float GetCurrentSplineTime() const { return m_fT; }
    // The current sample's first predecessor, or null.
    CQW_SplineInfo* GetPreviusSplineInfo() const;
    // (pos - current position) . current side; 0 without a current sample.
    float GetDistanceFromSpline(const NOX::GVector3& pos) const;

    void SaveCurveFollower(CQW_CurveFollowerSave* save) const;
    // Restores a saved state over the follower's sample array. A record whose indices
    // fall outside the 15 nodes or the array, or whose lists do not hold each node once
    // (the active list exactly the active count, the free list the rest), restores
    // nothing: false, with a log line.
    bool RestoreCurveFollower(const CQW_CurveFollowerSave* save);

    // Calls fn once for every sample reachable from sample 0: along single successors,
    // and at a sample with none or several into each successor in index order. A
    // visited sample ends its branch.
    static void ExecuteFunctionOnSamplesOnForward(FSampleFunction fn, void* user, CQW_SplineInfo* first, int count);
    // The same from sample 0 along predecessors, except that a sample with other than one
    // successor is processed only once all its successors are: the walk that reaches it
    // earlier stops there, and the one through its last successor processes it. So every
    // sample is processed after what follows it.
    static void ExecuteFunctionOnSamplesOnBackwardWaiting(FSampleFunction fn, void* user, CQW_SplineInfo* first,
                                                          int count);

    int GetActiveCount() const { return m_iActiveCount; }
    // The active list, newest hypothesis first.
    const CQW_CurveFollowerNode* GetFirstActive() const { return m_poActive; }
    int GetSelectionMode() const { return m_iSelectionMode; }
    CQW_SplineInfo* GetSamples() const { return m_poSamples; }
    int GetSampleCount() const { return m_iSampleCount; }

private:
    void StartOn(CQW_SplineInfo* sample, const NOX::GVector3& pos);
    void Spawn(CQW_SplineInfo* sample);
    void Remove(CQW_CurveFollowerNode* node);
    void Prune(const NOX::GVector3& pos);
    void MeasureTime(const NOX::GVector3& pos);
    int IndexOfNode(const CQW_CurveFollowerNode* node) const;
    int IndexOfSample(const CQW_SplineInfo* sample) const;

    int m_iActiveCount;
    CQW_CurveFollowerNode m_aoNodes[kMaxHypotheses];
    CQW_CurveFollowerNode* m_poActive;
    CQW_CurveFollowerNode* m_poFree;
    CQW_SplineInfo* m_poSamples;
    int m_iSampleCount;
    float m_fT;
    CQW_SplineInfo* m_poCurrent;
    int m_iSelectionMode;
};
