/*
 * Ranks the cars of a race, picks the one special effect that holds the stage and keeps race
 * statistics. SetInitialRacePosition builds the rank table and has to run before the first Update,
 * which lets the cars advance their career effects, arbitrates the highest level asked for, sorts
 * the table by remaining distance and sets the nitro screen effect. PostUpdate then books throttle
 * and drafting time. The table is the shared state: its index is the rank, and the neighbour
 * lookups, the snapshot and the tutorial order all work from it.
 */
#include "GameLib/Race/CQW_PlayManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraWorld.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "GameLib/World/SAfxBools.h"
#include "IOLib/CRWStruct.h"

namespace {

// A finished car's key: far below any distance, in the order the cars finished.
constexpr float kFinishedKey = -10000.0f;

// A car's components; null while the manager has no cars.
CQW_PlayComponent* PlayOf(CQW_BaseVehicle* vehicles, int i) {
    // The index is not tested here, so callers have to keep it within the cars.
    return vehicles ? CQW_BaseVehicle::At(vehicles, i).GetPlayComponent() : nullptr;
}
CQW_PhysicsComponent* PhysicsOf(CQW_BaseVehicle* vehicles, int i) {
    return vehicles ? CQW_BaseVehicle::At(vehicles, i).GetPhysicsComponent() : nullptr;
}

}  // namespace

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
        // The play component holds the address of the record, so what LoadBonusInfo or
        // SetStuntsData writes later reaches it without another Init.
        if (CQW_PlayComponent* play = PlayOf(m_pVehicles, i)) play->m_pBonusData = &m_oBonus;
    }
}

void CQW_PlayManager::Load(void* vehicleConfigs) {
    CVehicleCfg** cfgs = static_cast<CVehicleCfg**>(vehicleConfigs);
    // The array needs a slot for each of the m_iNumTotalVehicles cars, not just the ranked ones; a
    // null slot leaves that car's records as they were.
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

// The rank table and the best lap are left alone; SetInitialRacePosition rebuilds the table from
// the distances cleared here.
void CQW_PlayManager::Reset() {
    for (int i = 0; m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
        CQW_PlayComponent* play = vehicle.GetPlayComponent();
        if (!play) continue;
        play->ResetCollisionInfo();
        play->ResetCollisionState();
        play->m_sLap = play->m_sMaxLap = -1;
        play->m_cRacePosition = 0;
        play->m_fDistanceFromEnd = 0.0f;
        play->m_ucLapDone = 0;
        play->m_iRumbleEffect = 0;
        play->m_fCollisionImpulse = 0.0f;
        play->m_cCollisionSide = 0;
        if (CQW_SoundComponent* sound = play->GetSoundComponent()) sound->Reset();
        if (CQW_SoundComponent* sound = vehicle.GetSoundComponent()) sound->Reset();
    }
    ResetEffects();
}

// Ascending, so the car with the least left to drive comes first and the finishers' negative keys
// come before cars still driving, as in -60000, -50000, 120, 340.
int CQW_PlayManager::RacePosCompare(const void* a, const void* b) {
    const SQW_RankEntry& x = *static_cast<const SQW_RankEntry*>(a);
    const SQW_RankEntry& y = *static_cast<const SQW_RankEntry*>(b);
    if (x.fDistance < y.fDistance) return -1;
    if (x.fDistance > y.fDistance) return 1;
    // Equal distances (or ones that do not compare) keep the cars' order, so that the
    // sort always has a consistent order to follow.
    return x.iVehicle < y.iVehicle ? -1 : (x.iVehicle > y.iVehicle ? 1 : 0);
}

bool CQW_PlayManager::CountLaps(int car, float& distance) {
    CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, car);
    CQW_PlayComponent* play = PlayOf(m_pVehicles, car);
    // This return leaves distance untouched, which preserves a finisher's fixed key from one
    // ranking to the next.
    if (!physics || !play || physics->CheckFlags(CQW_PlayComponent::kVehFinished)) return false;
    bool lapDone = false;
    distance = play->ComputeRaceDistanceFromEnd(lapDone);
    return lapDone;
}

void CQW_PlayManager::NoteBestLap(int car) {
    const CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, car);
    CQW_PlayComponent* play = PlayOf(m_pVehicles, car);
    if (!physics || !play || physics->CheckFlags(CQW_PlayComponent::kVehGhost)) return;
    const CQW_AIComponent* ai = play->GetAIComponent();
    const SCompetitorRaceData* lap = ai ? ai->m_pLapRecord : nullptr;
    // Strictly below: a lap that equals the best leaves the earlier one standing, and a NaN time
    // fails the comparison too.
    if (!lap || !(lap->m_fLastLapTime < m_fBestLapTime)) return;
    m_fBestLapTime = lap->m_fLastLapTime;
    if (sRPGSystem_RaceResults* results = play->GetRPGResults()) {
        results->ucFlags |= sRPGSystem_RaceResults::kFlagBestLap;
        // Held at 255, as one more would wrap the byte to 0.
        if (results->ucBestLaps < 255) ++results->ucBestLaps;
    }
}

// Works in passes: distances are refreshed under the old order, the table is sorted, then each
// index becomes the rank. previous and now are indexed by car, not by rank, so that the last pass
// can compare two cars before and after the sort; -1 marks a car the table did not name.
void CQW_PlayManager::CheckRacePosition(float dt) {
    const int racing = RankedCount();
    const int total = std::min<int>(m_iNumTotalVehicles, kMaxVehicles);
    const bool ghostRace = total > racing;
    int previous[kMaxVehicles];
    for (int& rank : previous) rank = -1;

    for (int r = 0; r < racing; ++r) {
        SQW_RankEntry& entry = m_aRanks[r];
        const int car = entry.iVehicle;
        if (car < 0 || car >= total) continue;
        previous[car] = entry.iPosition;
        if (CountLaps(car, entry.fDistance)) NoteBestLap(car);
    }
    // The ghost car counts its laps too, outside the ranking.
    for (int car = racing; car < total; ++car) {
        float distance = 0.0f;
        CountLaps(car, distance);
    }

    if (racing > 1) std::qsort(m_aRanks, static_cast<size_t>(racing), sizeof(SQW_RankEntry), &RacePosCompare);

    bool movedUp = false;
    int now[kMaxVehicles];
    for (int& rank : now) rank = -1;
    for (int r = 0; r < racing; ++r) {
        SQW_RankEntry& entry = m_aRanks[r];
        const int car = entry.iVehicle;
        if (car < 0 || car >= total) continue;
        now[car] = r;
        CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, car);
        CQW_PlayComponent* play = PlayOf(m_pVehicles, car);
        // Past the finish: fixed in the order of finishing (not in a ghost race, whose
        // cars finish through the race).
        if (physics && entry.fDistance < 0.0f && !ghostRace &&
            !physics->CheckFlags(CQW_PlayComponent::kVehFinished)) {
            // With six cars the first to finish gets -60000 and the next, at rank 1, -50000. A car
            // crossing the line later has a distance just below zero, so it sorts behind the
            // earlier finishers before it gets its own key. Of two that finish in the same step,
            // the one further past the line ranks first.
            entry.fDistance = kFinishedKey * static_cast<float>(racing - r);
            // The other flags are kept; this one makes CountLaps skip the car from now on and
            // stops a second key from being given.
            physics->SetFlags(physics->GetFlags() | CQW_PlayComponent::kVehFinished);
        }
        // A car whose rank is unchanged is passed over, its results included, which is why
        // SetInitialRacePosition writes the ranks once more itself.
        if (entry.iPosition == r) continue;
        if (r < entry.iPosition) movedUp = true;
        entry.iPosition = r;
        if (!play) continue;
        if (sRPGSystem_RaceResults* results = play->GetRPGResults()) results->cPosition = static_cast<int8_t>(r);
        play->m_cRacePosition = static_cast<int8_t>(r);
    }
    if (!movedUp) return;
    if (CQW_PhysicsComponent* first = PhysicsOf(m_pVehicles, 0)) first->Fire(kMsgPositions, 0);
    // Set-up ends here: ranks given out with dt -1 are not overtakes.
    if (!(dt > 0.0f)) return;
    for (int i = 0; i < racing; ++i) {
        for (int j = i + 1; j < racing; ++j) {
            CQW_PhysicsComponent* ci = PhysicsOf(m_pVehicles, i);
            CQW_PhysicsComponent* cj = PhysicsOf(m_pVehicles, j);
            CQW_PlayComponent* pi = PlayOf(m_pVehicles, i);
            CQW_PlayComponent* pj = PlayOf(m_pVehicles, j);
            if (!ci || !cj || !pi || !pj || ci->CheckFlags(CQW_PlayComponent::kVehNotRanked) ||
                cj->CheckFlags(CQW_PlayComponent::kVehNotRanked) || previous[i] < 0 || previous[j] < 0)
                continue;
            // One bit for each car, which fits the byte because kMaxVehicles is 8.
            const uint8_t bitI = static_cast<uint8_t>(1u << i);
            const uint8_t bitJ = static_cast<uint8_t>(1u << j);
            // If car 0 drops from rank 2 to 3 while car 1 rises from 3 to 2, car 1 gains bit 0 and
            // car 0 loses bit 1. A pass that is undone thus takes back the pending one.
            if (previous[j] > previous[i] && now[j] < now[i]) {
                pj->m_ucOvertakes |= bitI;
                pi->m_ucOvertakes &= static_cast<uint8_t>(~bitJ);
            } else if (previous[j] < previous[i] && now[j] > now[i]) {
                pj->m_ucOvertakes &= static_cast<uint8_t>(~bitI);
                pi->m_ucOvertakes |= bitJ;
            }
        }
    }
}

// Takes the car from m_aucEffectVehicle, so that has to be stored before the sound is asked for.
// The nitro level has no sound and gives null.
CQW_SoundEffect* CQW_PlayManager::LevelSound(int level) const {
    if (level == eLevelRewind) return m_pTiger ? m_pTiger->GetEffectSound() : nullptr;
    if (level != eLevelKnockOut && level != eLevelCrash) return nullptr;
    const int car = m_aucEffectVehicle[level];
    if (!m_pVehicles || car >= m_iNumTotalVehicles) return nullptr;
    const CQW_SoundComponent* sound = CQW_BaseVehicle::At(m_pVehicles, car).GetSoundComponent();
    if (!sound || !sound->IsHighDetail()) return nullptr;
    return level == eLevelKnockOut ? sound->GetStaminaEffect() : sound->GetCrashEffect();
}

bool CQW_PlayManager::IsSoundIdle(const CQW_SoundEffect* sound) {
    // No sound counts as idle; otherwise a level without one would stay in eEffectStopping and
    // hold back the weaker levels.
    return !sound ||
           (sound->GetDuckState() == CQW_SoundEffect::eIdle && sound->GetSoundState() == CQW_SoundEffect::eIdle);
}

float CQW_PlayManager::LevelIntensity(int level, int car) const {
    const CQW_PlayComponent* play = PlayOf(m_pVehicles, car);
    const sQW_RPGGameParameters* p = play ? play->GetRPGParameters() : nullptr;
    switch (level) {
        case eLevelRewind: {
            if (!m_pTiger || m_pTiger->GetState() == CQW_Tiger::eDriving) return 1.0f;
            // The rewind's pace: the time it runs backwards in the step against its
            // top speed.
            const float top = m_oBonus.fTigerFinalTimeCoeff;
            // The time scale is negative while time runs backwards: -2 against a top of 4 gives
            // 0.5, and a forward scale is clamped to 0.
            const float pace = top > 0.0f ? -m_pTiger->GetTimeScale() / top : 0.0f;
            return std::min(std::max(pace, 0.0f), 1.0f);
        }
        case eLevelCrash:
            // A time of 1.5 against a full 3 gives 0.5; a full time near zero is kept out of the
            // division.
            if (p && play->m_fCrashEffectTime > 0.0f && p->fCrashEffectTime > 0.001f)
                return play->m_fCrashEffectTime / p->fCrashEffectTime;
            return 0.0f;
        case eLevelKnockOut: {
            // The full time is the general driver time stretched by the car's own multiplier: 10
            // with 1.5 is 15, so an m_fKOTime of 6 gives 0.4. A valid p implies a valid play, so
            // General() can be reached.
            const float full = p ? p->fKOTimeMult * play->General().fLowDriverCondTime : 0.0f;
            return play && play->m_fKOTime >= 0.001f && full > 0.001f ? play->m_fKOTime / full : 0.0f;
        }
        default: return 1.0f;
    }
}

// A level of -1 means that no car asks for one, and it ranks below all the others. When a crash
// interrupts a knock-out, the knock-out is suspended. When the crash is no longer asked for, it
// goes to eEffectStopping but keeps the slot. Once Update has freed the slot, a knock-out that is
// still asked for is resumed, while one that is not is stopped by the loop at the end.
void CQW_PlayManager::ArbitrateEffects(int level, int car, float intensity) {
    const int current = m_cEffectLevel;
    const bool active = current >= 0 && (m_aucEffectState[current] == eEffectSuspended ||
                                         m_aucEffectState[current] == eEffectPlaying);
    if (level > current) {
        // A stronger effect parks the current one.
        if (current >= 0) {
            if (CQW_SoundEffect* sound = LevelSound(current)) sound->Suspend(true);
            m_aucEffectState[current] = eEffectSuspended;
        }
        m_cEffectLevel = static_cast<int8_t>(level);
        // A parked level keeps eEffectSuspended here, because the code below reads that state to
        // resume the sound before playing on.
        if (m_aucEffectState[level] != eEffectSuspended && m_aucEffectState[level] != eEffectPlaying)
            m_aucEffectState[level] = eEffectPlaying;
    } else if (level < current && active) {
        // The current effect ended: it stays current until its sound has faded.
        if (CQW_SoundEffect* sound = LevelSound(current)) sound->StopEffect();
        m_aucEffectState[current] = eEffectStopping;
    }
    const int now = m_cEffectLevel;
    // A level in eEffectStopping is passed over, so a fading sound is not revived even when the
    // same level is asked for again; it starts anew once Update has freed the slot.
    if (now >= 0 && (m_aucEffectState[now] == eEffectSuspended || m_aucEffectState[now] == eEffectPlaying)) {
        // Stored before the call to LevelSound, which looks the car up here.
        m_aucEffectVehicle[now] = static_cast<uint8_t>(car < 0 ? 0 : car);
        CQW_SoundEffect* sound = LevelSound(now);
        if (sound && m_aucEffectState[now] == eEffectSuspended) sound->Suspend(false);
        // Repeated in each step the level plays, so the sound follows the changing intensity.
        if (sound) sound->DoEffect(intensity);
        m_aucEffectState[now] = eEffectPlaying;
    } else if (now < 0) {
        // Nothing is asked for and nothing is current. A level left parked would otherwise be
        // resumed by some much later request in place of a fresh start.
        for (int l = 0; l < kNumLevels; ++l) {
            if (m_aucEffectState[l] == eEffectSuspended) {
                if (CQW_SoundEffect* sound = LevelSound(l)) sound->StopEffect();
                m_aucEffectState[l] = eEffectIdle;
            } else if (m_aucEffectState[l] == eEffectPlaying) {
                if (CQW_SoundEffect* sound = LevelSound(l)) sound->StopEffect();
                m_aucEffectState[l] = eEffectStopping;
                // Takes the slot again so that Update waits for the sound to fade before the level
                // goes idle.
                m_cEffectLevel = static_cast<int8_t>(l);
            }
        }
    }
}

// Goes by the level asked for in this step, not by the one arbitration holds current: a stronger
// request, or none, switches the effect off in both viewports.
void CQW_PlayManager::SetupNitroEffect(int level) {
    NOX::IQW_CameraWorld* world = static_cast<NOX::IQW_CameraWorld*>(m_pAfterFX);
    if (!world || !m_pVehicles) return;
    if (level != eLevelNitro) {
        world->SetupAfx(NOX::AFX_NITRO_OFF, 0, 0);
        world->SetupAfx(NOX::AFX_NITRO_OFF, 0, 1);
        return;
    }
    for (int i = 0; i < m_iNumTotalVehicles; ++i) {
        CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, i);
        CQW_PlayComponent* play = PlayOf(m_pVehicles, i);
        if (!physics || !play || !physics->CheckFlags(CQW_PlayComponent::kVehHuman) ||
            physics->CheckFlags(CQW_PlayComponent::kVehGhost) || !(play->m_ucRPGState & CQW_PlayComponent::kStateNitro))
            continue;
        // The player's own viewport: the one the race's first camera manager films from.
        const CAbsRace* race = physics->GetRace();
        const CCameraMng* first = race ? race->GetCameraMng(0) : nullptr;
        const IQW_CameraComponent* camera = play->GetCameraComponent();
        // Without a race, a first camera manager or a camera component this is false, and the
        // effect goes to the second viewport.
        const bool own = first && camera && first->GetTarget() == camera;
        world->SetupAfx(NOX::AFX_NITRO_ON, 0, own ? 0u : 1u);
    }
}

void CQW_PlayManager::Update(float dt) {
    // A level whose sound has faded out is done.
    if (m_cEffectLevel >= 0 && m_aucEffectState[m_cEffectLevel] == eEffectStopping &&
        (m_cEffectLevel == eLevelNitro || IsSoundIdle(LevelSound(m_cEffectLevel)))) {
        m_aucEffectState[m_cEffectLevel] = eEffectIdle;
        // Freed before the cars are polled, so that a weaker level can take the slot in this same
        // step.
        m_cEffectLevel = -1;
    }
    int level = -1;
    int levelCar = -1;
    float intensity = 0.0f;
    bool overtaken = false;
    for (int i = 0; m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, i);
        CQW_PlayComponent* play = PlayOf(m_pVehicles, i);
        if (!physics || !play || !physics->m_ucRPGEffects) continue;
        // While the race runs backwards every level is asked for: the rewind wins.
        const uint8_t state = dt >= 0.0f ? play->UpdateRPG(dt, m_pVehicles, &overtaken) : 0x0F;
        // Tests just the levels above the best so far, highest first. A state of 0x05 gives the
        // crash level, and a later car then needs the rewind bit to displace it, so of two equal
        // requests the first car's wins.
        for (int l = kNumLevels - 1; l > level; --l) {
            if (!(state & (1u << l))) continue;
            level = l;
            levelCar = i;
            intensity = LevelIntensity(l, i);
            break;
        }
    }
    ArbitrateEffects(level, levelCar, intensity);
    // Comes after UpdateRPG, so the pending overtakes marked here are there for the cars from the
    // next step on.
    if (dt > 0.0f) CheckRacePosition(dt);
    // An overtake in the tutorial puts its starting order back; with no single human car the index
    // is -1 and the order stays.
    if (m_bTutorialOrder && overtaken) SetTutorialStartOrder(m_iHumanVehicle);
    SetupNitroEffect(level);
}

void CQW_PlayManager::PostUpdate(float dt) {
    for (int i = 0; m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, i);
        CQW_PlayComponent* play = PlayOf(m_pVehicles, i);
        if (!physics || !play ||
            physics->CheckFlags(CQW_PlayComponent::kVehFinished | CQW_PlayComponent::kVehOutOfPlay))
            continue;
        sRPGSystem_RaceResults* results = play->GetRPGResults();
        // Counts time with the throttle open in first gear or higher; lower gears add nothing.
        if (results && physics->m_oState.fThrottle > 0.001f && physics->m_oEngine.m_cGear >= CCEngine::kGearFirst)
            results->fThrottleTime += dt;
        // A factor below 0.99 counts as drafting and keeps the stint open; the lines after this
        // block run in steps without drafting and close it.
        if (physics->m_fDragFactor < 0.99f) {
            play->m_fDraftTime += dt;
            continue;
        }
        // Tested before the stint is cleared below, so a long enough stint fires the message once,
        // when it ends.
        if (physics->CheckFlags(CQW_PlayComponent::kVehHuman) &&
            play->m_fDraftTime > play->General().fDraftingThreshold)
            physics->Fire(8, 0);
        // Books whole units for each stint: 3.7 adds 3, and a stint below 1 adds nothing.
        if (results) results->fDraftTime += std::floor(play->m_fDraftTime);
        play->m_fDraftTime = 0.0f;
    }
}

// Loops bounded by this stay inside m_aRanks even when the vehicle count is negative or above
// kMaxVehicles.
int CQW_PlayManager::RankedCount() const {
    int count = m_iNumVehicles;
    if (count < 0) return 0;
    return count > kMaxVehicles ? kMaxVehicles : count;
}

int CQW_PlayManager::FindRank(int car) const {
    const int count = RankedCount();
    for (int r = 0; r < count; ++r) {
        // The array index is the answer, not iPosition, so the table has to be sorted already.
        if (m_aRanks[r].iVehicle == car) return r;
    }
    return -1;
}

void CQW_PlayManager::GetStatusData(void* status) const {
    // All eight entries are written, used or not, so the block has a fixed 8 * 12 + 4 = 100 bytes.
    // SetStatusData has to read the fields in the same order.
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
        // The index is taken as stored; CheckRacePosition and GetRacePositions pass over one that
        // is out of range.
        in.Field(entry.iVehicle);
        in.Field(entry.iPosition);
        in.Field(entry.fDistance);
    }
    in.Field(m_fBestLapTime);
}

SQW_RankEntry* CQW_PlayManager::GetVehicleRanks() { return m_aRanks; }

void CQW_PlayManager::SetTutorialStartOrder(int human) {
    m_bTutorialOrder = true;
    const int racing = RankedCount();
    // The human index is a copy, so the calls below may reset m_iHumanVehicle without losing it.
    // With fewer than three cars no order is made.
    if (human < 0 || racing < 3 || !m_pVehicles) return;
    auto setLaps = [this](int car, int16_t laps) {
        CQW_PlayComponent* play = car >= 0 && car < RankedCount() ? PlayOf(m_pVehicles, car) : nullptr;
        if (play) play->m_sLap = play->m_sMaxLap = laps;
    };
    // All cars go on the same lap first, so that a lap lead does not decide the ranking the
    // human's place is taken from.
    for (int car = 0; car < racing; ++car) setLaps(car, 1);
    SetInitialRacePosition();
    const int rank = FindRank(human);
    if (rank < 0) return;
    // The human drives in the middle: the cars too far behind go a lap ahead, those too
    // far ahead a lap behind.
    const int k = rank - racing / 2;
    for (int r = racing + k; k < 0 && r < racing; ++r) setLaps(m_aRanks[r].iVehicle, 2);
    for (int r = 0; r < k; ++r) setLaps(m_aRanks[r].iVehicle, 0);
    // The laps changed after the last sort, so the table has to be built again.
    SetInitialRacePosition();
}

void CQW_PlayManager::LoadBonusInfo() {
    m_oBonus.SetDefaults();
    const int handle = g_oRWStruct.OpenRead(SQW_BonusData::kFileName, false);
    if (handle >= 0) {
        // A record cut short keeps the defaults of the fields it did not reach.
        g_oRWStruct.Read(handle, &m_oBonus, &SQW_BonusData::s_oDescriptor);
        g_oRWStruct.Close(handle);
    }
    // Applied on both paths, so values read from the file and plain defaults pass through the same
    // bounds.
    m_oBonus.ApplyBounds();
}

SQW_BonusData* CQW_PlayManager::GetStuntsData() { return &m_oBonus; }

void CQW_PlayManager::SetStuntsData(const void* data) {
    if (!data) return;
    // Copies the full size of the record, so data has to point to at least that many bytes.
    std::memcpy(&m_oBonus, data, sizeof m_oBonus);
    m_oBonus.ApplyBounds();
}

void CQW_PlayManager::SetObstacleManager(void* obstacleManager) { m_pObstacleManager = obstacleManager; }

void CQW_PlayManager::SetInitialRacePosition() {
    m_iHumanVehicle = -1;
    const int racing = RankedCount();
    const int total = std::min<int>(m_iNumTotalVehicles, kMaxVehicles);
    int humans = 0;
    for (int c = 0; c < racing; ++c) {
        CQW_PhysicsComponent* physics = PhysicsOf(m_pVehicles, c);
        CQW_PlayComponent* play = PlayOf(m_pVehicles, c);
        if (physics && physics->CheckFlags(CQW_PlayComponent::kVehHuman) &&
            !physics->CheckFlags(CQW_PlayComponent::kVehGhost)) {
            m_iHumanVehicle = c;
            ++humans;
        }
        if (play) play->m_ucOvertakes = 0;
        // Each car starts with the last rank, total - 1, so one placed ahead of that counts as
        // moved up: with six cars, ranks 0 to 4 differ from 5 and trigger the position message,
        // while the car at rank 5 is passed over as unchanged.
        m_aRanks[c] = SQW_RankEntry{c, total - 1, play ? play->m_fDistanceFromEnd : 0.0f};
    }
    // The loop keeps the last human it meets, so the index holds just when that human is the sole
    // one, has a rival and races without a ghost.
    if (humans != 1 || racing < 2 || total > racing) m_iHumanVehicle = -1;
    // The negative step ends the ranking before its overtake pass, as a starting rank shared by
    // all cars does not tell who passed whom.
    CheckRacePosition(-1.0f);
    // Every racing car has its rank before the first step, also one the ranking did not
    // move.
    for (int r = 0; r < racing; ++r) {
        const int car = m_aRanks[r].iVehicle;
        if (car < 0 || car >= racing) continue;
        CQW_PlayComponent* play = PlayOf(m_pVehicles, car);
        if (!play) continue;
        play->m_cRacePosition = static_cast<int8_t>(r);
        if (sRPGSystem_RaceResults* results = play->GetRPGResults()) results->cPosition = static_cast<int8_t>(r);
    }
}

void CQW_PlayManager::SetBestLapTime(float time) { m_fBestLapTime = time; }

void CQW_PlayManager::GetRacePositions(int* out) const {
    if (!out) return;
    const int count = RankedCount();
    for (int r = 0; r < count; ++r) {
        // The output is indexed by car and needs RankedCount() slots; the slot of a car the table
        // does not name keeps its old value.
        const int car = m_aRanks[r].iVehicle;
        if (car >= 0 && car < count) out[car] = r;
    }
}

void CQW_PlayManager::ResetCollisionInfo() {
    for (int i = 0; m_pVehicles && i < m_iNumTotalVehicles; ++i) {
        if (CQW_PlayComponent* play = PlayOf(m_pVehicles, i)) play->ResetCollisionInfo();
    }
}

int CQW_PlayManager::GetNextVehicle(int car, bool wrap) const {
    const int rank = FindRank(car);
    if (rank < 0) return -1;
    if (rank + 1 < RankedCount()) return m_aRanks[rank + 1].iVehicle;
    // With a single ranked car, wrap gives back the car itself.
    return wrap ? m_aRanks[0].iVehicle : -1;
}

int CQW_PlayManager::GetPrevVehicle(int car, bool wrap) const {
    const int rank = FindRank(car);
    if (rank < 0) return -1;
    if (rank > 0) return m_aRanks[rank - 1].iVehicle;
    // The index cannot be -1 here: a car was found, so at least one is ranked.
    return wrap ? m_aRanks[RankedCount() - 1].iVehicle : -1;
}

void CQW_PlayManager::SetTiger(void* tiger) { m_pTiger = static_cast<CQW_Tiger*>(tiger); }

// SetupNitroEffect casts this back with static_cast, which cannot adjust a void pointer, so the
// caller has to pass one already converted to NOX::IQW_CameraWorld.
void CQW_PlayManager::SetAfterFX(void* afterFX) { m_pAfterFX = afterFX; }

void* CQW_PlayManager::GetAfterFX() const { return m_pAfterFX; }
