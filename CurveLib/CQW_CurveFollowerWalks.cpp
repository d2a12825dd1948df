// The two walks of a curve follower over a whole sample net. They keep their own stack
// of branches still to walk instead of recursing at every fork, so a net of many forks
// cannot run the stack out; the order is the recursive one (a fork's first branch is
// walked to its end, forks inside it included, before its second).
#include <cstring>

#include "Core/CGrowableArray.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_CurveFollower.h"
#include "CurveLib/CQW_SplineInfo.h"

namespace {

class CSampleWalk {
public:
    CSampleWalk(CQW_SplineInfo* first, int count) : m_poFirst(first), m_iCount(count), m_pucVisited(nullptr) {
        if (first && count > 0) {
            m_pucVisited =
                NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
            if (m_pucVisited) std::memset(m_pucVisited, 0, static_cast<size_t>(count));
        }
    }
    ~CSampleWalk() { NOX::NOX_SAFE_DELETE_A(m_pucVisited); }
    CSampleWalk(const CSampleWalk&) = delete;
    CSampleWalk& operator=(const CSampleWalk&) = delete;

    bool IsReady() const { return m_pucVisited != nullptr; }
    // The sample's index, or -1 for a link that leaves the array.
    int IndexOf(const CQW_SplineInfo* sample) const {
        if (!sample || sample < m_poFirst || sample >= m_poFirst + m_iCount) return -1;
        return static_cast<int>(sample - m_poFirst);
    }
    bool IsVisited(int index) const { return m_pucVisited[index] != 0; }
    // Every successor of the sample has been processed.
    bool AreSuccessorsVisited(const CQW_SplineInfo* sample) const {
        for (int i = 0; i < sample->GetNumNext(); ++i) {
            const int index = IndexOf(sample->GetNext(i, m_poFirst));
            if (index >= 0 && !IsVisited(index)) return false;
        }
        return true;
    }

    // Walks from sample 0; forward follows successors, otherwise predecessors with waiting.
    void Run(bool forward, CQW_CurveFollower::FSampleFunction fn, void* user) {
        m_aiPending.push_back(0);
        while (!m_aiPending.empty()) {
            int index = m_aiPending[m_aiPending.size() - 1];
            m_aiPending.resize(m_aiPending.size() - 1);
            while (index >= 0 && !IsVisited(index)) {
                CQW_SplineInfo* sample = m_poFirst + index;
                if (!forward && sample->GetNumNext() != 1 && !AreSuccessorsVisited(sample)) break;
                m_pucVisited[index] = 1;
                fn(sample, user, m_poFirst, index);
                const int links = forward ? sample->GetNumNext() : sample->GetNumPrev();
                if (links == 1) {
                    index = IndexOf(forward ? sample->GetNext(0, m_poFirst) : sample->GetPrev(0, m_poFirst));
                    continue;
                }
                // Pushed last first, so that the first branch is walked first.
                for (int i = links - 1; i >= 0; --i) {
                    const int link =
                        IndexOf(forward ? sample->GetNext(i, m_poFirst) : sample->GetPrev(i, m_poFirst));
                    if (link >= 0) m_aiPending.push_back(link);
                }
                break;
            }
        }
    }

private:
    CQW_SplineInfo* m_poFirst;
    int m_iCount;
    unsigned char* m_pucVisited;
    NOX::CGrowableArray<int> m_aiPending;
};

void Walk(bool forward, CQW_CurveFollower::FSampleFunction fn, void* user, CQW_SplineInfo* first, int count) {
    if (!fn || !first || count <= 0) return;
    CSampleWalk walk(first, count);
    if (!walk.IsReady()) {
        NOX::CLog::OnConsole("CQW_CurveFollower: no memory to walk %d samples\n", count);
        return;
    }
    walk.Run(forward, fn, user);
}

}  // namespace

void CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(FSampleFunction fn, void* user, CQW_SplineInfo* first,
                                                          int count) {
    Walk(true, fn, user, first, count);
}

void CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(FSampleFunction fn, void* user,
                                                                  CQW_SplineInfo* first, int count) {
    Walk(false, fn, user, first, count);
}
