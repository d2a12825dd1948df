#include "GameLib/Race/CQW_PlayManager.h"

#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "IOLib/CRWStruct.h"

CQW_PlayManager::CQW_PlayManager()
    : m_pObstacleManager(nullptr),
      m_fBestLapTime(SCompetitorRaceData::kNoTime),
      m_oBonus(),
      m_aRanks(),
      m_iHumanVehicle(-1),
      m_bTutorialOrder(false),
      m_cEffectLevel(-1),
      m_aucEffectState(),
      m_aucEffectVehicle(),
      m_pTiger(nullptr),
      m_pAfterFX(nullptr) {
    m_oBonus.SetDefaults();
}

CQW_PlayManager::~CQW_PlayManager() {}

void CQW_PlayManager::ResetEffects() {
    m_cEffectLevel = -1;
    std::memset(m_aucEffectState, 0, sizeof m_aucEffectState);
    std::memset(m_aucEffectVehicle, 0, sizeof m_aucEffectVehicle);
}

void CQW_PlayManager::Init() {
    // The bonus record stays: the cars are loaded, with the file read, before the first
    // initialisation.
    ResetEffects();
    m_iHumanVehicle = -1;
    m_bTutorialOrder = false;
    for (int i = 0; m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        CQW_AIComponent* ai = CQW_BaseVehicle::At(m_pVehicles, i).GetAIComponent();
        if (ai) ai->SetBonusData(&m_oBonus);
    }
}

void CQW_PlayManager::Load(void* vehicleConfigs) {
    CVehicleCfg** cfgs = static_cast<CVehicleCfg**>(vehicleConfigs);
    for (int i = 0; cfgs && m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        CVehicleCfg* cfg = cfgs[i];
        if (!cfg) continue;
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
        if (CQW_AIComponent* ai = vehicle.GetAIComponent()) {
            ai->SetRPGRecords(&cfg->m_oGameParams, &cfg->m_oRaceResults);
            ai->SetLapRecord(cfg->m_poRaceData);
        }
        if (CQW_PlayComponent* play = vehicle.GetPlayComponent()) {
            play->SetRPGRecords(&cfg->m_oGameParams, &cfg->m_oRaceResults);
        }
        if (CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent()) {
            physics->SetRPGRecords(&cfg->m_oGameParams, &cfg->m_oRaceResults);
        }
    }
}

void CQW_PlayManager::Update(float) {}

void CQW_PlayManager::PostUpdate(float) {}

void CQW_PlayManager::Reset() { ResetEffects(); }

int CQW_PlayManager::RankedCount() const {
    int count = m_iNumVehicles;
    if (count < 0) return 0;
    return count > kMaxVehicles ? kMaxVehicles : count;
}

int CQW_PlayManager::FindRank(int car) const {
    const int count = RankedCount();
    for (int r = 0; r < count; ++r) {
        if (m_aRanks[r].iVehicle == car) return r;
    }
    return -1;
}

void CQW_PlayManager::GetStatusData(void* status) const {
    CQW_BEWriter out(status, kStatusSize);
    for (const SQW_RankEntry& entry : m_aRanks) {
        out.Field(entry.iVehicle);
        out.Field(entry.iPosition);
        out.Field(entry.fDistance);
    }
    out.Field(m_fBestLapTime);
}

void CQW_PlayManager::SetStatusData(const void* status, bool skip) {
    if (skip || !status) return;
    CQW_BEReader in(status, kStatusSize);
    for (SQW_RankEntry& entry : m_aRanks) {
        in.Field(entry.iVehicle);
        in.Field(entry.iPosition);
        in.Field(entry.fDistance);
    }
    in.Field(m_fBestLapTime);
}

SQW_RankEntry* CQW_PlayManager::GetVehicleRanks() { return m_aRanks; }

void CQW_PlayManager::SetTutorialStartOrder(int) { m_bTutorialOrder = true; }

void CQW_PlayManager::LoadBonusInfo() {
    m_oBonus.SetDefaults();
    const int handle = g_oRWStruct.OpenRead(SQW_BonusData::kFileName, false);
    if (handle >= 0) {
        // A record cut short keeps the defaults of the fields it did not reach.
        g_oRWStruct.Read(handle, &m_oBonus, &SQW_BonusData::s_oDescriptor);
        g_oRWStruct.Close(handle);
    }
    m_oBonus.ApplyBounds();
}

SQW_BonusData* CQW_PlayManager::GetStuntsData() { return &m_oBonus; }

void CQW_PlayManager::SetStuntsData(const void* data) {
    if (!data) return;
    std::memcpy(&m_oBonus, data, sizeof m_oBonus);
    m_oBonus.ApplyBounds();
}

void CQW_PlayManager::SetObstacleManager(void* obstacleManager) { m_pObstacleManager = obstacleManager; }

void CQW_PlayManager::SetInitialRacePosition() {
    m_iHumanVehicle = -1;
    const int count = RankedCount();
    for (int c = 0; c < count; ++c) m_aRanks[c] = SQW_RankEntry{c, c, 0.0f};
}

void CQW_PlayManager::SetBestLapTime(float time) { m_fBestLapTime = time; }

void CQW_PlayManager::GetRacePositions(int* out) const {
    if (!out) return;
    const int count = RankedCount();
    for (int r = 0; r < count; ++r) {
        const int car = m_aRanks[r].iVehicle;
        if (car >= 0 && car < count) out[car] = r;
    }
}

void CQW_PlayManager::ResetCollisionInfo() {}

int CQW_PlayManager::GetNextVehicle(int car, bool wrap) const {
    const int rank = FindRank(car);
    if (rank < 0) return -1;
    if (rank + 1 < RankedCount()) return m_aRanks[rank + 1].iVehicle;
    return wrap ? m_aRanks[0].iVehicle : -1;
}

int CQW_PlayManager::GetPrevVehicle(int car, bool wrap) const {
    const int rank = FindRank(car);
    if (rank < 0) return -1;
    if (rank > 0) return m_aRanks[rank - 1].iVehicle;
    return wrap ? m_aRanks[RankedCount() - 1].iVehicle : -1;
}

void CQW_PlayManager::SetTiger(void* tiger) { m_pTiger = static_cast<CQW_Tiger*>(tiger); }

void CQW_PlayManager::SetAfterFX(void* afterFX) { m_pAfterFX = afterFX; }

void* CQW_PlayManager::GetAfterFX() const { return m_pAfterFX; }
