/*
 * Sets up a driver's links to samples, vehicles and components, and writes and restores its state
 * as a fixed-layout replay record. Pointers into arrays travel as indices and are turned back into
 * pointers on restore. Saving and restoring share the same field templates, which keeps the field
 * order identical. A restore first reads the record into locals and checks it against the current
 * race, and only then changes the driver, so samples, vehicles, gaps and check point count must be
 * set up beforehand.
 */
#include "GameLib/AI/CQW_AIComponent.h"

#include <cmath>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GQuaternion.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Race/CQW_BaseVehicle.h"

using NOX::GVector3;

namespace {

constexpr float kQuarterPi = 0.785398163f;
// Byte offsets in the record: gaps fill 0 to 31, follower and motion fields 32 to 339, indices and
// small values 340 to 351 (four 16-bit values and four bytes make 12), and the flags sit in byte
// 352.
constexpr unsigned int kFollower = 32;
constexpr unsigned int kIndices = 340;
constexpr unsigned int kFlagByte = 352;
constexpr uint8_t kReachedBit = 0x80;
constexpr uint8_t kParkSearchBit = 0x40;
constexpr uint8_t kOnStraightBit = 0x20;

// The order of the calls is the record format: moving, adding or dropping a field here makes
// existing records read wrongly. The same holds for MotionFields.
template <class Stream, class Save>
void FollowerFields(Stream& io, Save& s) {
    io.Field(s.m_iActiveCount);
    for (auto& node : s.m_aNodes) {
        io.Field(node.m_iNext);
        io.Field(node.m_iPrev);
        io.Field(node.m_iSample);
    }
    io.Field(s.m_iActiveHead);
    io.Field(s.m_iFreeHead);
    io.Field(s.m_fT);
    io.Field(s.m_iCurrentSample);
    io.Field(s.m_iSelectionMode);
}

// The floats from the target point to the nitro amount, in record order.
template <class Stream, class Self>
void MotionFields(Stream& io, Self& self) {
    io.Field(self.m_vTargetPoint);
    io.Field(self.m_vParkPosition);
    io.Field(self.m_vParkDirection);
    io.Field(self.m_fPrevLapDistance);
    io.Field(self.m_fLapDistance);
    io.Field(self.m_fSteerBlend);
    io.Field(self.m_fChallengeTimer);
    io.Field(self.m_fLastKOTime);
    io.Field(self.m_fSpeedErrorScale);
    io.Field(self.m_fNitro);
    for (auto& counter : self.m_aiCounters) io.Field(counter);
}

// A dry pass over a record's floats: every one must be a number. A save holding an
// infinity or a NaN would otherwise turn the driver's pedals and steering into NaN.
class CFiniteFields {
public:
    CFiniteFields(const void* record, unsigned int size) : m_oIn(record, size) {}
    void Field(float&) {
        // The value goes into a local and the caller's reference is left alone, so the dry pass
        // can be run over the live component without changing it.
        float f = 0.0f;
        m_oIn.Field(f);
        m_bOk = m_bOk && std::isfinite(f);
    }
    void Field(GVector3&) {
        GVector3 v = GVector3::ZERO;
        m_oIn.Field(v);
        m_bOk = m_bOk && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
    void Field(int32_t&) {
        // Integers have no invalid pattern to look for; they are read just to move the stream on
        // to the next field.
        int32_t i = 0;
        m_oIn.Field(i);
    }
    bool Ok() const { return m_bOk; }

private:
    CQW_BEReader m_oIn;
    bool m_bOk = true;
};

}  // namespace

// Vehicle index -1 and kNoCheckPoint mean "none yet"; zero would name a real vehicle or check
// point.
CQW_AIComponent::CQW_AIComponent()
    : m_ucOvertakeDir(0),
      m_ucParkSearch(0),
      m_fStartAccelTime(0.0f),
      m_vParkPosition(GVector3::ZERO),
      m_vParkDirection(GVector3::ZERO),
      m_sState(0),
      m_pTargetVehicle(nullptr),
      m_fLastKOTime(0.0f),
      m_aiCounters(),
      m_pParams(nullptr),
      m_fOwnBorderRoom(0.0f),
      m_fRaceTime(0.0f),
      m_ucStartOvertakeDir(0),
      m_pVehicles(nullptr),
      m_iNumVehicles(0),
      m_ucOnStraight(0),
      m_fSpeedErrorScale(0.0f),
      m_fNitro(0.0f),
      m_fFrameTime(0.0f),
      m_pRPGParams(nullptr),
      m_pRPGResults(nullptr),
      m_pBonus(nullptr),
      m_pObstacleManager(nullptr),
      m_pProfile(nullptr),
      m_pGraph(nullptr),
      m_pSamples(nullptr),
      m_iNumSamples(0),
      m_fTrackLength(0.0f),
      m_fHalfTrackLength(0.0f),
      m_pCurrentSample(nullptr),
      m_oFollower(),
      m_pfOwnSpeed(nullptr),
      m_iVehicleIndex(-1),
      m_fMeanLapSpeed(0.0f),
      m_fStartLineDistance(0.0f),
      m_fDistFromSpline(0.0f),
      m_fLapDistance(0.0f),
      m_fPrevLapDistance(0.0f),
      m_pfGaps(nullptr),
      m_iNumRaceCars(0),
      m_vTargetPoint(GVector3::ZERO),
      m_ucWrongWay(0),
      m_sPendingSample(0),
      m_ucStepFlag(0),
      m_fSteerBlend(1.0f),
      m_ucNextCheckPoint(kNoCheckPoint),
      m_ucCurrentCheckPoint(kNoCheckPoint),
      m_ucNumCheckPoints(0),
      m_ucCheckPointsPassed(0),
      m_bCheckPointReached(false),
      m_fChallengeTimer(0.0f),
      m_iCheckPointMode(0),
      m_pfCheckPointDistances(nullptr),
      m_pChallenge(nullptr),
      m_pPlay(nullptr),
      m_pPhysics(nullptr),
      m_pGraphics(nullptr),
      m_pSound(nullptr),
      m_pCamera(nullptr) {
    // A quarter pi is 45 degrees, so the two matrices turn a direction 45 degrees either way about
    // the vertical axis.
    NOX::GQuaternion(GVector3::UNIT_Y, -kQuarterPi, NOX::eEulerRadFlag).ToMatrix(m_amProbeRotation[0]);
    NOX::GQuaternion(GVector3::UNIT_Y, kQuarterPi, NOX::eEulerRadFlag).ToMatrix(m_amProbeRotation[1]);
}

// The gap array is what this component allocates itself; the other pointers are borrowed and must
// be released by their owners.
CQW_AIComponent::~CQW_AIComponent() { NOX::NOX_SAFE_DELETE_A(m_pfGaps); }

void CQW_AIComponent::SetComponents(CQW_PlayComponent* play, CQW_PhysicsComponent* physics,
                                    CQW_GraphicsComponent* graphics, CQW_SoundComponent* sound,
                                    CQW_CameraComponent* camera) {
    m_pPlay = play;
    m_pPhysics = physics;
    m_pGraphics = graphics;
    m_pSound = sound;
    m_pCamera = camera;
}

void CQW_AIComponent::SetSamples(CQW_SplineInfo* samples, int count) {
    m_pSamples = samples;
    // A null array forces the count to 0, so index checks against m_iNumSamples refuse everything.
    m_iNumSamples = samples && count > 0 ? count : 0;
    m_pCurrentSample = samples;
}

bool CQW_AIComponent::AllocateGaps(int raceCars) {
    NOX::NOX_SAFE_DELETE_A(m_pfGaps);
    // The count drops to 0 before the allocation and rises after it succeeds, so a failure leaves
    // no count without an array. No cars at all counts as success.
    m_iNumRaceCars = 0;
    if (raceCars <= 0) return true;
    if (raceCars > kMaxGaps) raceCars = kMaxGaps;
    m_pfGaps = NOX::NoxNewA<float>(static_cast<unsigned long>(raceCars), __FILE__, __LINE__, __func__, 32);
    if (!m_pfGaps) return false;
    for (int i = 0; i < raceCars; ++i) m_pfGaps[i] = 0.0f;
    m_iNumRaceCars = raceCars;
    return true;
}

// Gives -1 for null or for a pointer outside the array, which the record uses for "no sample".
int CQW_AIComponent::SampleIndex(const CQW_SplineInfo* sample) const {
    if (!sample || !m_pSamples) return -1;
    const long index = sample - m_pSamples;
    return index >= 0 && index < m_iNumSamples ? static_cast<int>(index) : -1;
}

int CQW_AIComponent::VehicleIndex(const CQW_BaseVehicle* vehicle) const {
    for (int i = 0; vehicle && i < m_iNumVehicles; ++i) {
        if (&CQW_BaseVehicle::At(m_pVehicles, i) == vehicle) return i;
    }
    return -1;
}

// With five check points, next may be 0 to 4 or kNoCheckPoint, while passed may be 0 to 5, since
// all of them can have been passed.
bool CQW_AIComponent::CheckPointOk(uint8_t next, uint8_t passed) const {
    return (next == kNoCheckPoint || next < m_ucNumCheckPoints) && passed <= m_ucNumCheckPoints;
}

void CQW_AIComponent::GetReplayDataBuffer(void* record) const {
    unsigned char* bytes = static_cast<unsigned char*>(record);
    {
        CQW_BEWriter out(bytes, kFollower);
        // Gaps are written for the cars in this race; the rest of the 32 bytes keeps what the
        // caller's buffer held.
        for (int i = 0; i < m_iNumRaceCars && m_pfGaps; ++i) out.Field(m_pfGaps[i]);
    }
    {
        CQW_CurveFollowerSave save;
        m_oFollower.SaveCurveFollower(&save);
        CQW_BEWriter out(bytes + kFollower, kIndices - kFollower);
        FollowerFields(out, static_cast<const CQW_CurveFollowerSave&>(save));
        // Motion fields follow directly in the same stream, while the restore looks for them at
        // sizeof save. Both agree only as long as FollowerFields covers the whole save structure
        // with no padding.
        MotionFields(out, *this);
    }
    CQW_BEWriter out(bytes + kIndices, kFlagByte - kIndices);
    out.Field(static_cast<int16_t>(SampleIndex(m_pCurrentSample)));
    out.Field(m_sPendingSample);
    out.Field(m_sState);
    out.Field(static_cast<int16_t>(VehicleIndex(m_pTargetVehicle)));
    out.Field(m_ucNextCheckPoint);
    out.Field(m_ucCheckPointsPassed);
    out.Field(m_ucWrongWay);
    out.Field(m_ucOvertakeDir);
    // Three top bits are replaced and the low five kept: a byte of 0x13 with the check point
    // reached and the car on a straight becomes 0xB3.
    bytes[kFlagByte] = static_cast<unsigned char>((bytes[kFlagByte] & ~(kReachedBit | kParkSearchBit | kOnStraightBit)) |
                                                  (m_bCheckPointReached ? kReachedBit : 0) |
                                                  (m_ucParkSearch ? kParkSearchBit : 0) |
                                                  (m_ucOnStraight ? kOnStraightBit : 0));
}

// On refusal it returns false with the driver's own fields untouched. The record must come from a
// race with the same number of cars, or the gaps are read differently.
bool CQW_AIComponent::SetReplayDataBuffer(const void* record) {
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    int16_t sample = 0;
    int16_t pending = 0;
    int16_t state = 0;
    int16_t target = 0;
    uint8_t next = 0;
    uint8_t passed = 0;
    uint8_t wrongWay = 0;
    uint8_t overtake = 0;
    {
        CQW_BEReader in(bytes + kIndices, kFlagByte - kIndices);
        in.Field(sample);
        in.Field(pending);
        in.Field(state);
        in.Field(target);
        in.Field(next);
        in.Field(passed);
        in.Field(wrongWay);
        in.Field(overtake);
    }
    // The record comes back from a save: nothing of it is taken unless it fits this race.
    const bool sampleOk = sample == -1 || (sample >= 0 && sample < m_iNumSamples);
    const bool targetOk = target < 0 || target < m_iNumVehicles;
    const bool stateOk = state >= 0 && state < kNumStates;
    // A pending sample is walked to by index: it must be one of the race's samples.
    const bool pendingOk = pending <= m_iNumSamples;
    CQW_CurveFollowerSave save;
    {
        CQW_BEReader in(bytes + kFollower, sizeof save);
        FollowerFields(in, save);
    }
    bool numbers = true;
    {
        CFiniteFields gaps(bytes, kFollower);
        float gap = 0.0f;
        for (int i = 0; i < m_iNumRaceCars && m_pfGaps; ++i) gaps.Field(gap);
        CFiniteFields motion(bytes + kFollower + sizeof save, kIndices - kFollower - sizeof save);
        // Passing *this supplies the field types for the dry pass; CFiniteFields ignores the
        // values.
        MotionFields(motion, *this);
        numbers = gaps.Ok() && motion.Ok();
    }
    // RestoreCurveFollower stands last because it changes the follower: the short-circuit keeps it
    // from running when an earlier check has failed.
    if (!sampleOk || !targetOk || !stateOk || !pendingOk || !numbers || !CheckPointOk(next, passed) ||
        !m_oFollower.RestoreCurveFollower(&save)) {
        NOX::CLog::OnConsole(
            "CQW_AIComponent: replay record refused (sample %d, pending %d, target %d, state %d, check point %d/%d%s)\n",
            sample, pending, target, state, next, passed, numbers ? "" : ", a value not a number");
        return false;
    }
    {
        CQW_BEReader in(bytes, kFollower);
        for (int i = 0; i < m_iNumRaceCars && m_pfGaps; ++i) in.Field(m_pfGaps[i]);
    }
    {
        CQW_BEReader in(bytes + kFollower + sizeof save, kIndices - kFollower - sizeof save);
        MotionFields(in, *this);
    }
    m_pCurrentSample = sample >= 0 ? m_pSamples + sample : nullptr;
    // The own speed is not in the record; it is derived again from the restored sample, so
    // m_iVehicleIndex must already be set. Without a sample, a speed table or an index it becomes
    // null.
    m_pfOwnSpeed = m_pCurrentSample && m_pCurrentSample->m_pfSpeeds && m_iVehicleIndex >= 0
                       ? m_pCurrentSample->m_pfSpeeds + m_iVehicleIndex
                       : nullptr;
    m_sPendingSample = pending;
    m_sState = state;
    m_pTargetVehicle = target >= 0 ? &CQW_BaseVehicle::At(m_pVehicles, target) : nullptr;
    m_ucNextCheckPoint = next;
    m_ucCheckPointsPassed = passed;
    m_ucWrongWay = wrongWay;
    m_ucOvertakeDir = overtake;
    m_bCheckPointReached = (bytes[kFlagByte] & kReachedBit) != 0;
    m_ucParkSearch = (bytes[kFlagByte] & kParkSearchBit) ? 1 : 0;
    m_ucOnStraight = (bytes[kFlagByte] & kOnStraightBit) ? 1 : 0;
    return true;
}
