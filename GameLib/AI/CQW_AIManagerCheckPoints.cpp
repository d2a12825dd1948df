// The check points of a race: graph nodes flagged "CheckPoint" (default mode), or the
// challenge's speed check points, as points (point mode) or as sectors of two boundaries
// each (sector mode). Every sample of the lap learns the index of the check-point
// section it lies in (255 before the first).
#include <cstring>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"

namespace {
// This is also the largest value the samples' check-point byte can hold, so no real section may
// use it.
constexpr uint8_t kNone = 255;
constexpr int kMaxCheckPoints = 254;  // 255 is "none"
}  // namespace

// Every builder calls this first, so samples that the new layout does not reach cannot keep an old
// section index.
void CQW_AIManager::ClearCheckPoints() {
    NOX::NOX_SAFE_DELETE_A(m_pfCheckPoints);
    m_ucNumCheckPoints = 0;
    CQW_SplineInfo* s = m_pSamples;
    for (int k = 0; k < m_iNumSamples && s; ++k) {
        s->m_ucCheckPoint = kNone;
        s = s->GetNext(0, m_pSamples);
        if (s == m_pSamples) break;
    }
}

// Without a graph or samples the check-point count is 0 and the mode stays as it was, both here
// and in the drivers.
void CQW_AIManager::InitCheckPoint() {
    m_ucNumCheckPoints = 0;
    if (!m_pGraph || !m_pSamples) return;
    int mode = eCP_Default;
    if (m_pChallenge && m_pChallenge->m_bChallenge && m_pChallenge->m_bCheckPointChallenge) {
        mode = eCP_Sector;
        const int n = m_pChallenge->m_iNumCheckPoints;
        for (int i = 0; i < n && i < SQW_ChallengeSettings::kMaxCheckPoints; ++i) {
            const SQW_CheckPointSpeed& e = m_pChallenge->m_aCheckPoints[i];
            // A single entry shorter than 2.0 switches the whole challenge to point mode: 100 to
            // 101.5 does so, while 100 to 140 alone stays a sector.
            if (e.fEnd - e.fStart < 2.0f) mode = eCP_Point;
        }
    }
    if (mode == eCP_Point) SetPointCheckPoints();
    else if (mode == eCP_Sector) SetSectorCheckPoints();
    else SetDefaultCheckPoints();
    m_iCheckPointMode = mode;
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        if (CQW_AIComponent* ai = AIOf(i)) ai->m_iCheckPointMode = mode;
    }
}

// Walks one lap from the start sample and opens a section at each boundary. Boundaries must be in
// ascending order, because only the next one waiting is compared.
void CQW_AIManager::PlaceCheckPoints(const float* boundaries, int count, bool oneShort) {
    if (count <= 0 || !m_pStartSample) return;
    m_pfCheckPoints = NOX::NoxNewA<float>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    if (!m_pfCheckPoints) return;
    const float start = m_pStartSample->m_fDistance;
    int found = 0;
    int running = kNone;
    float shortEnd = -1.0f;  // the driven distance at which the single point ends
    CQW_SplineInfo* s = m_pStartSample;
    for (int k = 0; k < m_iNumSamples && s; ++k) {
        // Converts the falling lap distance into distance driven. With the start at 300 on a 1000
        // track, a sample at 290 gives 10, and one at 900 gives -600 + 1000 = 400.
        float driven = start - s->m_fDistance;
        if (driven < 0.0f) driven += m_fTrackLength;
        if (found < count && driven >= boundaries[found]) {
            // Stores the lap distance of the sample that reached the boundary, not the boundary
            // itself. Each sample takes one boundary at most, so a second one within the same step
            // goes to the next sample.
            m_pfCheckPoints[found] = s->m_fDistance;
            running = found;
            // A point met at 100.4 driven ends at 102.4. The test for section 0 below lets the
            // jump to 2 happen only once.
            if (oneShort) shortEnd = driven + 2.0f;
            ++found;
        } else if (oneShort && shortEnd >= 0.0f && driven >= shortEnd && running == 0) {
            // The rest of the lap belongs to the section after the point.
            running += 2;
        }
        s->m_ucCheckPoint = static_cast<uint8_t>(running);
        s = s->GetNext(0, m_pSamples);
        if (s == m_pStartSample) break;
    }
    // Boundaries beyond the lap are never met, so only the entries actually filled are counted.
    m_ucNumCheckPoints = static_cast<uint8_t>(found);
}

// Entry i yields sections 2i and 2i + 1. Entries 100 to 140 and 300 to 350 make section 0 the
// first sector, 1 the stretch after it and 2 the second sector.
void CQW_AIManager::SetSectorCheckPoints() {
    ClearCheckPoints();
    const int n = m_pChallenge ? m_pChallenge->m_iNumCheckPoints : 0;
    float boundaries[2 * SQW_ChallengeSettings::kMaxCheckPoints];
    int count = 0;
    for (int i = 0; i < n && i < SQW_ChallengeSettings::kMaxCheckPoints; ++i) {
        boundaries[count++] = m_pChallenge->m_aCheckPoints[i].fStart;
        boundaries[count++] = m_pChallenge->m_aCheckPoints[i].fEnd;
    }
    PlaceCheckPoints(boundaries, count, false);
}

// Only fStart matters here; the end of an entry is ignored. A lone point gets the short section,
// as no second boundary would ever close it.
void CQW_AIManager::SetPointCheckPoints() {
    ClearCheckPoints();
    const int n = m_pChallenge ? m_pChallenge->m_iNumCheckPoints : 0;
    float boundaries[SQW_ChallengeSettings::kMaxCheckPoints];
    int count = 0;
    for (int i = 0; i < n && i < SQW_ChallengeSettings::kMaxCheckPoints; ++i) {
        boundaries[count++] = m_pChallenge->m_aCheckPoints[i].fStart;
    }
    PlaceCheckPoints(boundaries, count, count == 1);
}

// Unlike the challenge modes, this counts from the first sample of the array, so the start sample
// does not affect the numbering.
void CQW_AIManager::SetDefaultCheckPoints() {
    ClearCheckPoints();
    if (!m_pGraph) return;
    const int cell = m_pGraph->GetDictionary().GetIndexOfName("CheckPoint");
    // A graph whose dictionary lacks the name has no check points, and the cleared state stands.
    if (cell < 0) return;
    auto flagged = [cell](const CQW_HermiteCurveGraphNode* node) {
        if (!node) return false;
        const CQW_CurveNodeData* data = node->GetData().GetCell(cell);
        return data && data->GetSafeFloat() != 0.0f;
    };
    float distances[kMaxCheckPoints];
    int count = 0;
    int running = kNone;
    const CQW_HermiteCurveGraphNode* last = nullptr;
    const CQW_HermiteCurveGraphNode* firstCounted = nullptr;
    CQW_SplineInfo* s = m_pSamples;
    for (int k = 0; k < m_iNumSamples && s; ++k) {
        const CQW_HermiteCurveGraphNode* node = s->m_poNodeA;
        // Several samples can share a node, so comparing with the last one counts it once.
        // Comparing with the first one keeps a lap that begins in the middle of that node from
        // counting it again at the end.
        if (flagged(node) && node != last && node != firstCounted && count < kMaxCheckPoints) {
            distances[count] = s->m_fDistance;
            running = count;
            if (!firstCounted) firstCounted = node;
            last = node;
            ++count;
        }
        s->m_ucCheckPoint = static_cast<uint8_t>(running);
        s = s->GetNext(0, m_pSamples);
        if (s == m_pSamples) break;
    }
    if (count == 0) return;
    // The number is known only after the walk, so the distances are collected on the stack and
    // copied into an array of the exact size.
    m_pfCheckPoints = NOX::NoxNewA<float>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    if (!m_pfCheckPoints) return;
    std::memcpy(m_pfCheckPoints, distances, sizeof(float) * static_cast<size_t>(count));
    m_ucNumCheckPoints = static_cast<uint8_t>(count);
}
