/*
 * Loads a track's guidance graph and lap samples, puts the cars on them, and refreshes the cars'
 * relative positions on each AI step. LoadSpline has to run before LoadSplineSamples, because the
 * samples resolve their node pointers in the graph that is loaded at that moment. The start point
 * and the challenge settings must be in place before Init, which places the cars and builds the
 * check points from both; SetStartLine then hands the results to the drivers. Sample distances
 * fall in the driving direction, and the lap arithmetic here depends on that.
 */
#include "GameLib/AI/CQW_AIManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_CurveFollower.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SaveSplineInfoMgr.h"
#include "CurveLib/CQW_SpeedInfo.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/RuTiming.h"
#include "IOLib/CEnFile.h"

using NOX::GVector3;

namespace {

// A zero-length vector comes back unchanged, which avoids dividing by zero; callers must not count
// on a length of 1 in that case.
GVector3 Unit(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

CQW_AIManager::CQW_AIManager()
    : m_oParams(),
      m_szSplineName(),
      m_szSpeedPath(),
      m_pObstacleManager(nullptr),
      m_pGraph(nullptr),
      m_pChallenge(nullptr),
      m_pSamples(nullptr),
      m_pStartSample(nullptr),
      m_vStartPoint(0.0f, 0.0f, 0.0f),
      m_fTrackLength(0.0f),
      m_iNumSamples(0),
      m_ucNumCheckPoints(0),
      m_pfCheckPoints(nullptr),
      m_pfFreeSpace(nullptr),
      m_iCheckPointMode(eCP_Default),
      m_iDifficulty(1),
      m_aProfiles(),
      m_acCarProfile(),
      m_iSeed(static_cast<int32_t>(static_cast<uint32_t>(RuGetTime()))) {
    // A negative entry means that no profile has been chosen, and GetCarProfile then falls back to
    // eAI_Clean.
    for (auto& p : m_acCarProfile) p = -1;
}

// Only the samples, their side arrays and the graph are owned here. The obstacle manager and the
// challenge settings are borrowed pointers and are left alone.
CQW_AIManager::~CQW_AIManager() {
    FreeSamples();
    NOX::NOX_SAFE_DELETE(m_pGraph);
}

// The start sample points into the sample array, so it is cleared together with it. Drivers given
// m_pfCheckPoints by SetStartLine hold the same array and need a new SetStartLine after a rebuild.
void CQW_AIManager::FreeSamples() {
    NOX::NOX_SAFE_DELETE_A(m_pfCheckPoints);
    NOX::NOX_SAFE_DELETE_A(m_pfFreeSpace);
    NOX::NOX_SAFE_DELETE_A(m_pSamples);
    m_iNumSamples = 0;
    m_ucNumCheckPoints = 0;
    m_pStartSample = nullptr;
}

// Only a missing vehicle array is caught here; the index is not checked, so callers keep i below
// GetNumTotalVehicles().
CQW_AIComponent* CQW_AIManager::AIOf(int i) const {
    return m_pVehicles ? CQW_BaseVehicle::At(m_pVehicles, i).GetAIComponent() : nullptr;
}

const SQW_AIProfile* CQW_AIManager::GetCarProfile(int i) const {
    // The range test comes first, so an index outside the table never reads it.
    if (i < 0 || i >= kMaxCars || m_acCarProfile[i] < 0) return &m_aProfiles[eAI_Clean];
    return &m_aProfiles[m_acCarProfile[i]];
}

void CQW_AIManager::SetStatusData(void* in, bool) {
    // The copy is bytewise, so the buffer needs no alignment, only room for four bytes.
    // GetStatusData writes the same layout.
    if (in) std::memcpy(&m_iSeed, in, sizeof m_iSeed);
}

void CQW_AIManager::GetStatusData(void* out) {
    if (out) std::memcpy(out, &m_iSeed, sizeof m_iSeed);
}

void CQW_AIManager::Randomize() { QW_Rand(m_iSeed); }

void CQW_AIManager::SetSpeedFilePath(const char* path) {
    std::snprintf(m_szSpeedPath, sizeof m_szSpeedPath, "%s", path ? path : "");
}

// A null path reuses the stored name. The result tells only that the file was opened: it is 1 even
// when no graph in it had a wanted name.
int CQW_AIManager::LoadSpline(const char* path) {
    if (path) std::snprintf(m_szSplineName, sizeof m_szSplineName, "%s", path);
    if (m_szSplineName[0] == '\0') return 0;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return 0;
    if (!file->Open(m_szSplineName, "r")) {
        file->Release();
        return 0;
    }
    // The old graph goes only once the new file is open, and the loop below needs m_pGraph null to
    // accept a replacement.
    NOX::NOX_SAFE_DELETE(m_pGraph);
    CQW_HermiteCurveGraph* graph = nullptr;
    bool headToHead = false;
    // Reading can stop early once both the guidance graph and a "Head2Head" graph have been met.
    // The latter is only noted, never kept.
    while (!file->Eof() && !(m_pGraph && headToHead)) {
        if (!graph) graph = NOX_NEW CQW_HermiteCurveGraph();
        if (!graph) break;
        // One graph object serves for every unwanted entry, so it must be emptied before each
        // read.
        graph->Clear();
        const int before = file->GetPos();
        graph->LoadFromFile(file);
        const char* name = graph->GetName();
        if (!m_pGraph && (strcasecmp(name, "AIGuidanceSpline") == 0 || strcasecmp(name, "Spline 0") == 0)) {
            m_pGraph = graph;
            // Ownership has moved to m_pGraph; without this reset the next Clear or the final
            // delete would hit the graph just kept.
            graph = nullptr;
        } else if (strcasecmp(name, "Head2Head") == 0) {
            headToHead = true;
        }
        // A read that consumed nothing would repeat forever, since the end of the file would never
        // come.
        if (file->GetPos() == before) break;
    }
    NOX::NOX_SAFE_DELETE(graph);
    file->Close();
    file->Release();
    return 1;
}

// Fills the sample array in file order, then derives the track length and checks the samples
// against the graph. A null path uses the stored name as it stands, without changing its
// extension.
int CQW_AIManager::LoadSplineSamples(const char* path) {
    if (path) {
        // The samples lie beside the spline file, under the same name with ".buf".
        char name[kNameSize];
        std::snprintf(name, sizeof name, "%s", path);
        char* dot = std::strrchr(name, '.');
        const char* sep = std::strrchr(name, '\\');
        // Only a dot after the last backslash starts an extension: "lap.spl" becomes "lap", while
        // "v1.2\lap" keeps its dot.
        if (dot && (!sep || dot > sep)) *dot = '\0';
        const size_t length = std::strlen(name);
        // The four characters of ".buf" and the terminator must fit in 128 bytes, so the longest
        // base name accepted has 123 characters.
        if (length + 4 >= sizeof name) {
            NOX::CLog::OnConsole("CQW_AIManager: spline name \"%s\" too long\n", path);
            return 0;
        }
        std::strcat(name, ".buf");
        std::strcpy(m_szSplineName, name);
    }
    if (m_szSplineName[0] == '\0') return 0;
    FreeSamples();
    // Graph and samples are dropped together, so a failed load never leaves a graph paired with an
    // incomplete sample array.
    auto fail = [this]() {
        FreeSamples();
        NOX::NOX_SAFE_DELETE(m_pGraph);
        return 0;
    };
    CQW_SaveSplineInfoMgr reader;
    if (!reader.Initialize(m_szSplineName, true)) return fail();
    const int count = reader.GetNumRecords();
    // The records must be in the file: a count the file cannot hold is a corrupt header.
    const long long need = reader.GetHeaderSize() + static_cast<long long>(count) * reader.GetRecordSize();
    if (count <= 0 || count > kMaxSamples || need > reader.GetFileSize()) {
        NOX::CLog::OnConsole("CQW_AIManager: \"%s\" holds no whole set of samples\n", m_szSplineName);
        return fail();
    }
    m_pSamples = NOX::NoxNewA<CQW_SplineInfo>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 16);
    if (!m_pSamples || !reader.InitLoadSingleElement()) return fail();
    m_iNumSamples = count;
    // Each sample gets one speed slot per car, and PlaceCar indexes the slots by vehicle index.
    // The vehicle counts must therefore be set before the samples are loaded.
    int speeds = GetNumTotalVehicles() > GetNumVehicles() ? GetNumTotalVehicles() : GetNumVehicles();
    if (speeds < 1) speeds = 1;
    int largestNode = -1;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        CQW_SaveSplineInfo r;
        if (!reader.LoadSingleElement(&r)) {
            ok = false;
            break;
        }
        CQW_SplineInfo& s = m_pSamples[i];
        s.m_vPosition = r.vPosition;
        s.m_vTangent = r.vTangent;
        s.m_vUp = r.vUp;
        s.m_vSide = r.vSide;
        s.m_fHalfWidthSide = r.fHalfWidthSide;
        s.m_fHalfWidthOpposite = r.fHalfWidthOpposite;
        s.m_fDistance = r.fDistance;
        s.m_fInvRadius = r.fInvRadius;
        s.m_fFileValue1 = r.fFileValue1;
        s.m_fFileValue2 = r.fFileValue2;
        s.m_fFileValue3 = r.fFileValue3;
        s.m_ucFileByte = r.ucFileByte;
        // Every index of the file must name a sample of the array.
        if (r.iLink >= count || r.iNumNext < 0 || r.iNumNext > CQW_SaveSplineInfo::kMaxLinks || r.iNumPrev < 0 ||
            r.iNumPrev > CQW_SaveSplineInfo::kMaxLinks) {
            ok = false;
            break;
        }
        for (int k = 0; k < r.iNumNext; ++k) ok = ok && r.aiNext[k] >= 0 && r.aiNext[k] < count;
        for (int k = 0; k < r.iNumPrev; ++k) ok = ok && r.aiPrev[k] >= 0 && r.aiPrev[k] < count;
        if (!ok) break;
        // The whole array already exists, so a link may point to a sample whose record has not
        // been read yet.
        s.m_poLink = r.iLink >= 0 ? m_pSamples + r.iLink : nullptr;
        ok = s.SetNext(r.aiNext, r.iNumNext, m_pSamples) && s.SetPrev(r.aiPrev, r.iNumPrev, m_pSamples);
        if (r.iNodeA > largestNode) largestNode = r.iNodeA;
        if (r.iNodeB > largestNode) largestNode = r.iNodeB;
        if (m_pGraph) {
            s.m_poNodeA = m_pGraph->GetNode(r.iNodeA);
            s.m_poNodeB = m_pGraph->GetNode(r.iNodeB);
        }
        s.AllocateSpeeds(speeds);
        // 255 marks a sample as lying before the first check point until the check points are
        // built.
        s.m_ucCheckPoint = 255;
        s.m_iSpeedOwnership = 1;
    }
    reader.CloseLoadSingleElement();
    if (!ok) {
        NOX::CLog::OnConsole("CQW_AIManager: \"%s\" refused: a record is short or names no sample\n", m_szSplineName);
        return fail();
    }
    // A sample without a link sample aims at its successor.
    for (int i = 0; i < count; ++i) {
        if (!m_pSamples[i].m_poLink) m_pSamples[i].m_poLink = m_pSamples[i].GetNext(0, m_pSamples);
    }
    // Distances stop one step short of the full lap, so the smallest positive distance stands in
    // for the closing step. With 10, 7.5, 5, 2.5 and 0 the length is 10 + 2.5 = 12.5. That closing
    // step counts as 3.0 at most.
    float largest = m_pSamples[0].m_fDistance;
    float smallest = 3.0f;
    for (int i = 0; i < count; ++i) {
        const float d = m_pSamples[i].m_fDistance;
        if (d > largest) largest = d;
        if (d > 0.001f && d < smallest) smallest = d;
    }
    m_fTrackLength = largest + smallest;
    // Node indices start at 0, so a highest index of 39 fits only a graph of exactly 40 nodes.
    if (m_pGraph && largestNode + 1 != m_pGraph->GetNumberOfNodes()) {
        NOX::CLog::OnConsole("CQW_AIManager: the samples do not fit the guidance graph; it is dropped\n");
        NOX::NOX_SAFE_DELETE(m_pGraph);
        // These pointers lead into the graph just deleted and would dangle.
        for (int i = 0; i < count; ++i) m_pSamples[i].m_poNodeA = m_pSamples[i].m_poNodeB = nullptr;
    }
    // Equal distances would make a zero-length step of the lap.
    CQW_SplineInfo* s = m_pSamples;
    for (int k = 0; k < count && s; ++k) {
        CQW_SplineInfo* n = s->GetNext(0, m_pSamples);
        if (!n) break;
        // The earlier sample is raised because distances fall along the lap: 50.0 followed by 50.0
        // becomes 50.01 followed by 50.0.
        if (std::fabs(s->m_fDistance - n->m_fDistance) < 0.01f) s->m_fDistance += 0.01f;
        s = n;
        if (s == m_pSamples) break;
    }
    // The first sample serves as the start until SetStartPoint finds a nearer one.
    m_pStartSample = m_pSamples;
    return 1;
}

// Needs loaded samples to find a place. Challenge check points are measured from the start sample,
// so moving it later leaves them where they were until InitCheckPoint runs again.
void CQW_AIManager::SetStartPoint(const GVector3& position) {
    m_vStartPoint = position;
    CQW_CurveFollower follower;
    follower.Initialize(m_pSamples, m_iNumSamples, position);
    m_pStartSample = follower.IsInitialized() && follower.GetCurrentSplineInfo() ? follower.GetCurrentSplineInfo()
                                                                                 : m_pSamples;
}

void CQW_AIManager::SetObstacleManager(void* manager) {
    m_pObstacleManager = manager;
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        if (CQW_AIComponent* ai = AIOf(i)) ai->SetObstacleManager(manager);
    }
}

// Clearing writes into the caller's own structure, and the manager and all cars then share that
// pointer, so it must outlive their use of it. InitCheckPoint reads it too, which is why it has to
// be set before Init.
void CQW_AIManager::SetChallengeSettings(void* settings) {
    m_pChallenge = static_cast<SQW_ChallengeSettings*>(settings);
    if (m_pChallenge && !m_pChallenge->m_bChallenge) {
        // An inactive challenge has no rules and no check points; the display unit stays.
        SQW_ChallengeSettings& c = *m_pChallenge;
        const bool kmh = c.m_bSpeedInKmh;
        c.m_bNoOvertake = c.m_bMinPosEndsRace = c.m_bNoKO = c.m_bKOAllEndsRace = c.m_bIntimidateAllEndsRace = false;
        c.m_bCheckPointsEndRace = c.m_bBrakingChallenge = c.m_bSplineDistanceChallenge = false;
        c.m_bCheckPointChallenge = c.m_bCarConditionChallenge = c.m_bCheckPointNoEnd = c.m_bReportSplits = false;
        c.m_bNitroChallenge = false;
        c.m_uiNoDamageMask = c.m_uiMinPosRank = 0;
        c.m_fMinCarCondition = c.m_fNoDamageLimit = c.m_fSplineDistance = c.m_fStartLineDistance = 0.0f;
        c.m_fBrakingSecs = c.m_fNitroSecs = 0.0f;
        c.m_iNumCheckPoints = 0;
        for (auto& e : c.m_aCheckPoints) e = SQW_CheckPointSpeed{0.0f, 0.0f, 0.0f};
        c.m_bSpeedInKmh = kmh;
    }
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        if (CQW_AIComponent* ai = AIOf(i)) ai->m_pChallenge = settings;
    }
}

// Does nothing for a car that lacks an AI or a physics component. The driver receives the address
// of m_oParams, not a private set of values.
void CQW_AIManager::PlaceCar(int i) {
    CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
    CQW_AIComponent* ai = vehicle.GetAIComponent();
    CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
    if (!ai || !physics) return;
    CQW_CarInfo info;
    physics->GetCarInfo(&info);
    const GVector3 position = physics->m_vPosition;
    ai->SetAIParams(&m_oParams);
    ai->SetProfile(GetCarProfile(i));
    ai->Init(m_pGraph, m_pSamples, m_fTrackLength, m_iNumSamples, position, &info, GetNumVehicles());

    // The mean speed of a lap at 80 % of the profile, slower where the line bends hard.
    const float bend = ai->m_pRPGParams ? ai->m_pRPGParams->fThrottleTresholdInvRadiusLimit : 0.0f;
    const int car = ai->GetVehicleIndex();
    double sum = 0.0;
    double length = 0.0;
    CQW_SplineInfo* s = m_pSamples;
    for (int k = 0; k < m_iNumSamples && s && car >= 0; ++k) {
        CQW_SplineInfo* n = s->GetNext(0, m_pSamples);
        if (!n) break;
        float segment = s->m_fDistance - n->m_fDistance;
        // The step across the zero point comes out negative and is wrapped: on a 12.5 lap, going
        // from 0 to 10 gives -10 + 12.5 = 2.5.
        if (segment < 0.0f) segment += m_fTrackLength;
        float v = 0.8f * (n->m_pfSpeeds ? n->m_pfSpeeds[car] : 0.0f);
        // The bend is read at the sample the next one aims at, not at the next one itself. A
        // profile speed of 50 gives 40 on a straight and 26 in such a bend.
        if (n->m_poLink && std::fabs(n->m_poLink->m_fInvRadius) > bend) v *= 0.65f;
        sum += static_cast<double>(v) * segment;
        length += segment;
        s = n;
        if (s == m_pSamples) break;
    }
    // Weighting by length keeps dense samples from dominating: 40 over 30 units and 26 over 10
    // give 1460 / 40 = 36.5. Without any measured length the result is 0.
    ai->m_fMeanLapSpeed = length > 0.0 ? static_cast<float>(sum / length) : 0.0f;

    // These axes remain in use when there is no graph or the driver finds no current sample.
    GVector3 heading(0.0f, 0.0f, 1.0f);
    GVector3 up(0.0f, 1.0f, 0.0f);
    if (m_pGraph && ai->m_pGraph) {
        ai->InitInfoAtCurrentGraphIndex(position);
        CQW_SplineInfo* current = ai->GetCurrentSplineInfo();
        CQW_SplineInfo* link = ai->GetTargetSplineInfo();
        // A sample linked to itself would give a zero vector, so the default heading is kept then.
        if (current && link && link != current) {
            heading = Unit(link->m_vPosition - current->m_vPosition);
        }
        if (current) up = current->m_vUp;
    }
    physics->InitPosition(position, heading, up, 1.0f);
}

// The tuning values are read first because PlaceCar passes them on. The vehicle list is handed out
// in a separate loop, after every car has been through PlaceCar.
void CQW_AIManager::Init() {
    m_oParams.LoadAIParsFromXML(CQW_NewAI_Parameters::kFile);
    for (int i = 0; i < GetNumTotalVehicles(); ++i) PlaceCar(i);
    InitCheckPoint();
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        if (CQW_AIComponent* ai = AIOf(i)) ai->SetVehicles(m_pVehicles, GetNumTotalVehicles());
    }
    const char* names[kMaxCars] = {};
    // The name table has kMaxCars entries, so further cars are left out. A car without physics or
    // configuration keeps a null name at its index, so the others do not shift.
    const int cars = GetNumTotalVehicles() < kMaxCars ? GetNumTotalVehicles() : kMaxCars;
    for (int i = 0; i < cars; ++i) {
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent();
        const CVehicleCfg* cfg = physics ? physics->GetVehicleCfg() : nullptr;
        names[i] = cfg ? cfg->m_szCarName : nullptr;
    }
    CQW_SpeedInfo::LoadAIInfo(m_pSamples, m_iNumSamples, true, m_szSpeedPath, names, cars);
    CQW_AIComponent* first = GetNumTotalVehicles() > 0 ? AIOf(0) : nullptr;
    CQW_SpeedInfo::AnalyseSpline(m_pSamples, m_iNumSamples, first ? first->GetVehicleIndex() : 0, nullptr, 1.0f);
}

// Run this after InitCheckPoint, since the drivers receive the check-point count and distances as
// they are now.
void CQW_AIManager::SetStartLine(bool placeFirstCar) {
    const float startLine = m_pStartSample ? m_pStartSample->m_fDistance : 0.0f;
    uint8_t next = CQW_AIComponent::kNoCheckPoint;
    if (m_ucNumCheckPoints > 0 && m_pStartSample) {
        // 255 means "before the first check point": the next one is then check point 0.
        const uint8_t own = m_pStartSample->m_ucCheckPoint;
        // With five check points, a start in section 2 makes 3 the next one, and a start in
        // section 4 wraps to 0.
        next = own == CQW_AIComponent::kNoCheckPoint ? 0 : static_cast<uint8_t>((own + 1) % m_ucNumCheckPoints);
    }
    if (m_ucNumCheckPoints > 0 && placeFirstCar && m_pStartSample && GetNumTotalVehicles() > 0) {
        const int section = m_pStartSample->m_ucCheckPoint % m_ucNumCheckPoints;
        for (int i = 0; i < m_iNumSamples; ++i) {
            CQW_SplineInfo& s = m_pSamples[i];
            CQW_SplineInfo* p = s.GetPrev(0, m_pSamples);
            // Picks the first sample of the section, the one whose predecessor belongs to a
            // different section.
            if (s.m_ucCheckPoint != section || (p && p->m_ucCheckPoint == section)) continue;
            CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, 0).GetPhysicsComponent();
            if (physics) {
                physics->SetStart(s.m_vPosition, Unit(s.m_vTangent));
            }
            break;
        }
    }
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        CQW_AIComponent* ai = AIOf(i);
        if (!ai) continue;
        ai->m_fStartLineDistance = startLine;
        ai->m_ucNextCheckPoint = ai->m_ucCurrentCheckPoint = next;
        ai->m_ucNumCheckPoints = m_ucNumCheckPoints;
        ai->m_ucCheckPointsPassed = 0;
        ai->m_fChallengeTimer = 0.0f;
        ai->m_bCheckPointReached = false;
        // The array is shared, not copied; the manager remains its owner.
        ai->m_pfCheckPointDistances = m_pfCheckPoints;
    }
}

// Works in two passes: all gaps are taken before any car's place on the samples is updated, so no
// pair mixes an updated car with one still waiting.
void CQW_AIManager::PreCalculateForAI(float) {
    if (!m_pGraph) return;
    const bool ghost = GetNumTotalVehicles() != GetNumVehicles();
    const float half = 0.5f * m_fTrackLength;
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        CQW_AIComponent* ai = AIOf(i);
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent();
        if (!ai || !physics) continue;
        ai->SetDistFromSpline(ai->GetCurveFollower().GetDistanceFromSpline(physics->m_vPosition));
        for (int j = 0; j < ai->m_iNumRaceCars && ai->m_pfGaps; ++j) {
            float gap = 0.0f;
            CQW_AIComponent* other = j < GetNumTotalVehicles() ? AIOf(j) : nullptr;
            // When the total differs from the race-car count, all gaps stay 0.
            if (!ghost && other) {
                gap = ai->GetLapDistance() - other->GetLapDistance();
                // Takes the shorter way round the lap. On a 1000 track, 990 against 10 gives 980,
                // which is more than 500 and becomes -20.
                if (gap > half) gap -= m_fTrackLength;
                else if (gap < -half) gap += m_fTrackLength;
            }
            ai->m_pfGaps[j] = gap;
        }
    }
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        CQW_AIComponent* ai = AIOf(i);
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent();
        // Inactive cars keep their last place, though their distance from the line and their gaps
        // were still refreshed above.
        if (ai && physics && physics->IsActive()) ai->UpdateInfoAtCurrentGraphIndex(physics->m_vPosition, m_iSeed);
    }
}
