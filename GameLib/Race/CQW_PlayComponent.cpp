/*
 * Holds one car's race-play state: condition, talent timers, lap counts, collision marks and the
 * link to its result record. SetComponents and SetRPGRecords come first, because InitRPG and
 * ComputeInitialLaps read through the pointers they store. Contacts take two paths:
 * SetCollisionState gathers zone and kind bits that ResetCollisionState ages, while the scenery
 * and vehicle setters fill a list that ResetCollisionInfo empties. The replay pair moves the state
 * and the result record through one shared field list, so both directions keep the same layout.
 */
#include "GameLib/Race/CQW_PlayComponent.h"

#include <algorithm>
#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Sound/CQW_CollisionQueue.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

namespace {

// Seconds as whole fixed steps, truncated. A count beyond the field (a zero step, a
// huge or non-numeric time) saturates instead of wrapping.
uint16_t StepsOf(float seconds) {
    // With a step of 0.25 s, 1.1 s is 4.4 steps and gives 4. A step of zero or less gives 0
    // instead of dividing by it.
    const float steps = g_fFrameTime > 0.0f ? seconds / g_fFrameTime : 0.0f;
    // Written as a negated test so that NaN, which compares false, also returns 0 and never
    // reaches the cast.
    if (!(steps > 0.0f)) return 0;
    return steps >= 65535.0f ? uint16_t(65535) : static_cast<uint16_t>(steps);
}

}  // namespace

// The pointers start null, and the methods below test them before use. The frame counts 100 and
// 200 hold only until InitRPG replaces them with the tuned times.
CQW_PlayComponent::CQW_PlayComponent()
    : m_fCarCondition(0.0f),
      m_fKOTime(0.0f),
      m_fCrashEffectTime(0.0f),
      m_fLeadTime(0.0f),
      m_fDraftTime(0.0f),
      m_fIntimidateTime(0.0f),
      m_fIntimidatedDelay(0.0f),
      m_fKOProtectTime(0.0f),
      m_fReserved(0.0f),
      m_cIntimidator(-1),
      m_cPrevTarget(-1),
      m_cTarget(-1),
      m_ucRPGState(0),
      m_ucLapFlags(7),
      m_ucPsychedOut(0),
      m_ucKnockedOut(0),
      m_ucSlipstream(0),
      m_ucOvertakes(0),
      m_ucCollisionKinds(0),
      m_aucCollisionZones(),
      m_ucRecentZones(0),
      m_cRacePosition(0),
      m_ucLapDone(0),
      m_sLap(-1),
      m_sMaxLap(-1),
      m_ausSlipstreamFrames(),
      m_ausSlipstreamGrace(),
      m_fDistanceFromEnd(0.0f),
      m_afSplitTimes(),
      m_pBonusData(nullptr),
      m_bReportCunning(true),
      m_bCollisionResetsDraft(true),
      m_bResultFlagCopy(true),
      m_ucTigerState(0),
      m_fTigerTime(0.0f),
      m_fTigerPointsShown(0.0f),
      m_fResultCopy(0.0f),
      m_fTigerPoints(0.0f),
      m_fCarConditionMin(-1.0f),
      m_usCunningFrames(100),
      m_usSlipstreamGraceFrames(200),
      m_fCollisionImpulse(0.0f),
      m_cCollisionSide(0),
      m_iRumbleEffect(0),
      m_fCrashEffect(0.0f),
      m_iNbLaps(0),
      m_pGameParams(nullptr),
      m_pResults(nullptr),
      m_pGeneralParams(nullptr),
      m_bSceneCollision(false),
      m_abCarCollision(),
      m_iNbCollisions(0),
      m_aCollisions(),
      m_iVehicleIndex(-1),
      m_bTimeAttack(false),
      m_oRumble(),
      m_aMotorOff(),
      m_pAIComponent(nullptr),
      m_pSoundComponent(nullptr),
      m_pGraphicsComponent(nullptr),
      m_pPhysicsComponent(nullptr),
      m_pCameraComponent(nullptr) {
    ResetCollisionState();
    m_aMotorOff.push_back(0.0f);
    // Without the file the car has no rumble.
    m_oRumble.LoadXMLParameters(CRumbleManager::kFileName);
}

// Null is accepted: without physics a car counts as neither ghost nor autopilot, and without sound
// the hits on movable objects are dropped.
void CQW_PlayComponent::SetComponents(CQW_PhysicsComponent* physics, CQW_AIComponent* ai,
                                      CQW_GraphicsComponent* graphics, CQW_SoundComponent* sound,
                                      CQW_CameraComponent* camera) {
    m_pPhysicsComponent = physics;
    m_pAIComponent = ai;
    m_pGraphicsComponent = graphics;
    m_pSoundComponent = sound;
    m_pCameraComponent = camera;
}

// Either may be null. Without params InitRPG starts the condition and gauges at 0; without results
// it skips the result record, and the replay record carries zeros in its place.
void CQW_PlayComponent::SetRPGRecords(sQW_RPGGameParameters* params, sRPGSystem_RaceResults* results) {
    m_pGameParams = params;
    m_pResults = results;
}

// Call it after InitRPG, which sets both switches from the career mode and would undo this. The
// gauge is refilled, but the shown value stays capped: a maximum of 100 with a limit of 30 shows
// 30.
void CQW_PlayComponent::ApplyTutorialAbilities(bool reportCunning) {
    m_bReportCunning = reportCunning;
    // Once the tutorial hands out its abilities, a collision no longer wipes the
    // slipstream the cunning overtakes it teaches are built on.
    m_bCollisionResetsDraft = false;
    const float minShown = m_pGeneralParams ? m_pGeneralParams->fMinVisionPoints : 0.0f;
    m_fTigerPoints = m_pGameParams ? m_pGameParams->fTigerPointsMax : 0.0f;
    m_fTigerPointsShown = std::min(m_fTigerPoints, minShown);
}

// Prepares the car for a start. generalParams must be null or point to an sRPG_GeneralPars, since
// the cast checks nothing, and the pointer is kept, so the object must outlive its use here.
void CQW_PlayComponent::InitRPG(const void* generalParams, int careerMode) {
    m_pGeneralParams = static_cast<const sRPG_GeneralPars*>(generalParams);
    const sQW_RPGGameParameters* p = m_pGameParams;
    // Without the tuning file the shown gauge keeps the file's default limit, 0.
    const float minShown = m_pGeneralParams ? m_pGeneralParams->fMinVisionPoints : 0.0f;
    m_ucRPGState = 0;
    m_fCarCondition = p ? p->fCarConditionStart : 0.0f;
    m_fCarConditionMin = -1.0f;
    m_fTigerPoints = p ? p->fTigerPointsMax : 0.0f;
    m_fTigerPointsShown = std::min(m_fTigerPoints, minShown);

    m_fKOTime = m_fCrashEffectTime = m_fLeadTime = m_fDraftTime = 0.0f;
    m_fIntimidateTime = m_fIntimidatedDelay = m_fKOProtectTime = m_fReserved = 0.0f;
    m_cIntimidator = m_cPrevTarget = m_cTarget = -1;
    m_bResultFlagCopy = true;
    m_ucTigerState = 0;
    m_fTigerTime = 0.0f;
    m_fResultCopy = 0.0f;

    // The counts are taken against the sub-step time; they advance once a step.
    m_usCunningFrames = StepsOf(p ? p->fCunningValidTime : 0.0f);
    m_usSlipstreamGraceFrames = StepsOf(p ? p->fSlipstreamGraceTime : 0.0f);
    // A grace time shorter than one step truncates to 0, so it is raised to one step. The cunning
    // time has no such floor and may stay 0.
    if (m_usSlipstreamGraceFrames == 0) m_usSlipstreamGraceFrames = 1;
    std::memset(m_ausSlipstreamFrames, 0, sizeof m_ausSlipstreamFrames);
    std::memset(m_ausSlipstreamGrace, 0, sizeof m_ausSlipstreamGrace);
    m_ucPsychedOut = m_ucKnockedOut = m_ucSlipstream = m_ucOvertakes = 0;
    m_ucLapFlags = 7;

    m_bReportCunning = careerMode == kModeInstantAction;
    // In the tutorial a collision wipes the slipstream until ApplyTutorialAbilities switches this
    // off; in the other modes it is off from the start.
    m_bCollisionResetsDraft = careerMode == kModeTutorial;

    m_afSplitTimes[0] = m_afSplitTimes[1] = kNoTime;
    sRPGSystem_RaceResults* r = m_pResults;
    if (!r) return;
    using R = sRPGSystem_RaceResults;
    // Sets three flags and clears two; the remaining bits keep the value they had before the
    // start.
    r->ucFlags = static_cast<uint8_t>((r->ucFlags | R::kFlagStarted | R::kFlagCleanRace | R::kFlagResultCopy) &
                                      ~(R::kFlagBestLap | R::kFlagConditionOut));
    r->cPosition = -1;
    r->ucEndReason = r->ucCleanLaps = r->ucLapsLed = r->ucBestLaps = r->ucOvertakes = 0;
    r->ucCunningOvertakes = r->ucTimesOvertaken = r->ucKOInflicted = r->ucCarsKnockedOut = 0;
    r->ucTimesKnockedOut = r->ucCarsPsychedOut = r->ucCheckPointsPassed = 0;
    r->sLapsCompleted = 0;
    // The seconds of nitro are the computer driver's to keep.
    r->fThrottleTime = r->fDraftTime = r->fLeadTime = r->fIntimidationTime = r->fBrakingTime = 0.0f;
    // Copies the value set above, so the component and its result record start out equal.
    r->fCarCondition = m_fCarCondition;
    r->fChallengeDamage = 0.0f;
    r->fDriverCondition = p ? p->fDriverConditionStart : 0.0f;
    r->fDistanceDriven = r->fDistanceToDrive = r->fTopSpeed = 0.0f;
    // A ghost car keeps the best lap it was recorded with.
    if (!(m_pPhysicsComponent && m_pPhysicsComponent->CheckFlags(CVehicle::eFlag_Ghost)))
        r->fBestLapTime = r->afBestLapSplit[0] = r->afBestLapSplit[1] = kNoTime;
    // Stands outside the ghost test, so a ghost's check point speeds are cleared too, unlike its
    // best lap.
    for (float& speed : r->afCheckPointSpeed) speed = kNoTime;
    r->fRaceTime = 0.0f;
}

// A count of 0 or more is taken as given; a negative one asks for the lap to be worked out from
// the car's place on the track.
void CQW_PlayComponent::ComputeInitialLaps(int16_t laps) {
    if (laps >= 0) {
        m_sLap = m_sMaxLap = laps;
        return;
    }
    const CQW_AIComponent* ai = m_pAIComponent;
    // On a track length of 4000, a lap distance of 30 counts as before the line and gives lap -1,
    // while 3970 gives lap 0. A car on autopilot or without an AI component gets 0.
    const bool beforeLine = ai && ai->GetLapDistance() < 0.5f * ai->m_fTrackLength;
    const bool autoPilot = m_pPhysicsComponent && m_pPhysicsComponent->CheckFlags(CVehicle::eFlag_AutoPilot);
    m_sLap = m_sMaxLap = beforeLine && !autoPilot ? -1 : 0;
}

// Closes the current history slot and opens an empty one. The union is taken before the shift, so
// the oldest slot still counts once more: a contact stays in m_ucRecentZones for kCollisionHistory
// calls.
void CQW_PlayComponent::ResetCollisionState() {
    uint8_t recent = 0;
    for (uint8_t zones : m_aucCollisionZones) recent |= zones;
    m_ucRecentZones = recent;
    // Runs from the oldest slot down; counting upwards would copy slot 0 over the whole history.
    for (int i = kCollisionHistory - 1; i > 0; --i) m_aucCollisionZones[i] = m_aucCollisionZones[i - 1];
    m_aucCollisionZones[0] = 0;
    m_ucCollisionKinds = 0;
}

// Zones 0 to 7 share four high bits in pairs four apart, so 1 and 5 both give 0x40. Zones 8 to 11
// have a low bit each, not in rising order. Other numbers give 0 and mark nothing.
uint8_t CQW_PlayComponent::ZoneBit(int zone) {
    switch (zone) {
        case 0:
        case 4: return 0x80;
        case 1:
        case 5: return 0x40;
        case 2:
        case 6: return 0x20;
        case 3:
        case 7: return 0x10;
        case 8: return 0x02;
        case 9: return 0x01;
        case 10: return 0x08;
        case 11: return 0x04;
        default: return 0;
    }
}

// With several contacts before a reset, the impulse and side are those of the last one, while
// zones and kinds add up. CollisionRPG gets this contact's kinds alone, not the sum.
void CQW_PlayComponent::SetCollisionState(uint8_t kinds, float impulse, int zone, uint8_t zoneBits, int8_t side) {
    m_fCollisionImpulse = impulse;
    m_cCollisionSide = side;
    // Ready-made bits win over the zone number: zoneBits 0 with zone 5 adds 0x40, but zoneBits
    // 0x0C with zone 5 adds 0x0C.
    m_aucCollisionZones[0] |= zoneBits != 0 ? zoneBits : ZoneBit(zone);
    m_ucCollisionKinds |= kinds;
    CollisionRPG(impulse, kinds);
}

void CQW_PlayComponent::SetSceneCollision(const NOX::GVector3& vA, const NOX::GVector3& vB, EQW_TerrainType terrain,
                                          const NOX::GVector3& vPoint, float impulse) {
    // The first scenery contact since ResetCollisionInfo is kept and later ones are dropped, even
    // harder ones. The list is shared with car contacts, hence the count test.
    if (m_bSceneCollision || m_iNbCollisions >= kMaxVehicles) return;
    m_bSceneCollision = true;
    m_aCollisions[m_iNbCollisions++] = SQW_CollisionInfo{m_iVehicleIndex, vPoint, vA, vB, impulse,
                                                         SQW_CollisionInfo::kScenery, -1, terrain};
}

void CQW_PlayComponent::SetVehicleCollision(const NOX::GVector3& vA, const NOX::GVector3& vB,
                                            const NOX::GVector3& vPoint, int other, float impulse) {
    // A car index outside the race has no mark to set.
    if (other < 0 || other >= kMaxVehicles) return;
    // One record per other car until the reset. The mark is set only when a record is stored, so
    // mark and list agree.
    if (m_abCarCollision[other] || m_iNbCollisions >= kMaxVehicles) return;
    m_abCarCollision[other] = true;
    m_aCollisions[m_iNbCollisions++] = SQW_CollisionInfo{m_iVehicleIndex, vPoint, vA, vB, impulse,
                                                         SQW_CollisionInfo::kVehicle, other, eQW_TerrainVehicle};
}

// Goes straight to the sound queue, not into the collision list, so ResetCollisionInfo does not
// affect it and repeated hits are not filtered here.
void CQW_PlayComponent::SetMobObjCollision(const NOX::GVector3& point, float impulse, int) {
    CQW_CollisionQueue* queue = m_pSoundComponent ? m_pSoundComponent->GetCollisionQueue() : nullptr;
    if (!queue) return;
    SQW_QueuedCollision record{};
    record.iVehicle = m_iVehicleIndex;
    record.iOther = -1;
    record.vPosition = point;
    // The velocity comes from the queue's own movement, as the caller passes only a point and an
    // impulse.
    record.vVelocity = queue->GetMovement();
    record.fImpact = impulse;
    record.iSurfaceKind = SQW_QueuedCollision::kMovableObject;
    record.vNormal = NOX::GVector3(0.0f, 0.0f, 0.0f);
    // The sound component needs no second null test: the queue was reached through it.
    queue->Append(record, m_pSoundComponent->IsHighDetail() ? CQW_CollisionQueue::kCapacity : 1);
}

void CQW_PlayComponent::ResetCollisionInfo() {
    m_bSceneCollision = false;
    for (bool& mark : m_abCarCollision) mark = false;
    // Only the kind is cleared; the other members keep old values, so an entry is meaningful only
    // below m_iNbCollisions.
    for (SQW_CollisionInfo& info : m_aCollisions) info.iKind = 0;
    m_iNbCollisions = 0;
}

// Self is const when writing and mutable when reading. The order and types of these calls are the
// record's layout, so a change here must be matched in kReplaySize and makes older records
// unreadable. m_fTigerPoints is not listed, so restoring a record leaves that gauge as it is.
template <class Self, class Stream>
void CQW_PlayComponent::ReplayFields(Self& self, Stream& s) {
    s.Field(self.m_fCarCondition);
    s.Field(self.m_fKOTime);
    s.Field(self.m_fCrashEffectTime);
    s.Field(self.m_fLeadTime);
    s.Field(self.m_fDraftTime);
    s.Field(self.m_fIntimidateTime);
    s.Field(self.m_fIntimidatedDelay);
    s.Field(self.m_fKOProtectTime);
    s.Field(self.m_fReserved);
    s.Field(self.m_cIntimidator);
    s.Field(self.m_cPrevTarget);
    s.Field(self.m_cTarget);
    s.Field(self.m_ucRPGState);
    s.Field(self.m_ucLapFlags);
    s.Field(self.m_ucPsychedOut);
    s.Field(self.m_ucKnockedOut);
    s.Field(self.m_ucSlipstream);
    s.Field(self.m_ucOvertakes);
    s.Field(self.m_ucCollisionKinds);
    s.Field(self.m_aucCollisionZones);
    s.Field(self.m_ucRecentZones);
    s.Field(self.m_cRacePosition);
    s.Field(self.m_ucLapDone);
    s.Field(self.m_sLap);
    s.Field(self.m_sMaxLap);
    for (auto& frames : self.m_ausSlipstreamFrames) s.Field(frames);
    for (auto& grace : self.m_ausSlipstreamGrace) s.Field(grace);
    s.Field(self.m_fDistanceFromEnd);
    s.Field(self.m_afSplitTimes[0]);
    s.Field(self.m_afSplitTimes[1]);
}

// The buffer must hold kReplaySize bytes: the component's fields first, then the result record.
void CQW_PlayComponent::GetReplayDataBuffer(void* record) const {
    CQW_BEWriter out(record, kReplaySize);
    ReplayFields(*this, out);
    if (m_pResults) {
        m_pResults->WriteReplay(out);
    } else {
        // Fills the result part so that the record has the same length and defined content without
        // results.
        out.Zeros(sRPGSystem_RaceResults::kReplaySize);
    }
}

// Overwrites the live state in place. Without a result record the tail is left unread.
void CQW_PlayComponent::SetReplayDataBuffer(const void* record) {
    CQW_BEReader in(record, kReplaySize);
    ReplayFields(*this, in);
    if (m_pResults) m_pResults->ReadReplay(in);
}
