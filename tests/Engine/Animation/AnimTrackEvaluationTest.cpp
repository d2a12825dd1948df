// Evaluation of the seven track kinds: the key search with its cached index (clamping,
// times on keys, walking back), each kind's interpolation basis, the spherical
// interpolation, tracks without keys, and RemoveKeyFrame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/EulerRotation.h"
#include "Engine/Animation/AnimTrackMath.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"

using namespace NOX;
using namespace AnimTest;

namespace {

// A key-framed kind: a three-key track at kTimes, and the sample each key stands for.
struct Kind {
    const char* name;
    std::function<IAnimTrackKeyFramed*()> make;
    std::function<void(const IAnimTrackKeyFramed*, unsigned int, SAnimSRT&)> keySample;
    std::function<unsigned int(const IAnimTrackKeyFramed*)> cachedIndex;
};

template <class T>
unsigned int CachedIndex(const IAnimTrackKeyFramed* track) {
    return static_cast<const T*>(track)->GetCachedKeyIndex();
}

template <class T>
T* Copy(const SevenTracks& seven, int index) {
    T* track = New<T>();
    const T* from = static_cast<const T*>(seven.tracks[index]);
    if constexpr (std::is_base_of<TEulerAnimTrack<typename T::KeyFrame>, T>::value) {
        track->SetRotationOrder(from->GetRotationOrder());
    }
    for (unsigned int k = 0; k < from->GetKeyFramesNumber(); ++k) track->AddKeyFrame(from->GetKeyFrame(k));
    return track;
}

// The rotation a key stands for: its quaternion, or its angles converted in the order.
template <class T>
GQuaternion KeyRotation(const T* track, unsigned int k) {
    if constexpr (std::is_base_of<TEulerAnimTrack<typename T::KeyFrame>, T>::value) {
        GQuaternion q;
        g_aEulerRad2QuatFuncs[track->GetRotationOrder()](track->GetKeyFrame(k).m_vRotation, q);
        return q;
    } else {
        return track->GetKeyFrame(k).m_qRotation;
    }
}

template <class T>
Kind KindOf(const char* name, int index) {
    return Kind{name,
                [index] {
                    SevenTracks seven;
                    return static_cast<IAnimTrackKeyFramed*>(Copy<T>(seven, index));
                },
                [](const IAnimTrackKeyFramed* track, unsigned int k, SAnimSRT& s) {
                    const T* t = static_cast<const T*>(track);
                    s.m_qRotation = KeyRotation(t, k);
                    s.m_vTranslation = t->GetKeyFrame(k).m_vTranslation;
                },
                &CachedIndex<T>};
}

std::vector<Kind> Kinds() {
    return {KindOf<CQuaternionLinearAnimTrack>("quaternion linear", 1),
            KindOf<CQuaternionCubicAnimTrack>("quaternion cubic", 2),
            KindOf<CEulerLinearAnimTrack>("Euler linear", 3),
            KindOf<CEulerHermiteC1AnimTrack>("Euler Hermite C1", 4),
            KindOf<CEulerBezierC1AnimTrack>("Euler Bezier C1", 5),
            KindOf<CEulerBezierC0Point3AnimTrack>("Euler Bezier C0 point3", 6)};
}

SAnimSRT Marked() {
    SAnimSRT s;
    s.m_qRotation = GQuaternion(9, 9, 9, 9);
    s.m_vTranslation = GVector3(9, 9, 9);
    s.m_vScale = GVector3(7, 8, 9);
    return s;
}

// Equal values (a zero's sign aside).
::testing::AssertionResult Same(const SAnimSRT& a, const SAnimSRT& b) {
    const GQuaternion& p = a.m_qRotation;
    const GQuaternion& q = b.m_qRotation;
    if (p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w && a.m_vTranslation == b.m_vTranslation) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.m_qRotation.x << ", " << a.m_qRotation.y << ", " << a.m_qRotation.z
                                         << ", " << a.m_qRotation.w << ") t (" << a.m_vTranslation.x << ", "
                                         << a.m_vTranslation.y << ", " << a.m_vTranslation.z << ") against ("
                                         << b.m_qRotation.x << ", " << b.m_qRotation.y << ", " << b.m_qRotation.z
                                         << ", " << b.m_qRotation.w << ") t (" << b.m_vTranslation.x << ", "
                                         << b.m_vTranslation.y << ", " << b.m_vTranslation.z << ")";
}

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const GQuaternion& a, const GQuaternion& b, float tolerance = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

SAnimSRT Evaluate(const IAnimTrack* track, float time) {
    SAnimSRT s = Marked();
    track->CalculateAnimSRT(s, time);
    return s;
}

}  // namespace

// Clamping, keys and the cached index, for every key-framed kind.
TEST(AnimTrackEvaluation, TimesOutsideAndOnKeysGiveTheKeysValues) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        IAnimTrackKeyFramed* track = kind.make();
        SAnimSRT first = Marked(), last = Marked(), middle = Marked();
        kind.keySample(track, 0, first);
        kind.keySample(track, 1, middle);
        kind.keySample(track, 2, last);
        EXPECT_TRUE(Same(Evaluate(track, -100.0f), first));
        EXPECT_TRUE(Same(Evaluate(track, 100.0f), last));
        // A time on a key gives that key and leaves the search on the key after it, on
        // the last key itself.
        const unsigned int expectedIndex[3] = {1, 2, 2};
        const SAnimSRT* onKey[3] = {&first, &middle, &last};
        for (unsigned int k = 0; k < 3; ++k) {
            EXPECT_TRUE(Same(Evaluate(track, kTimes[k]), *onKey[k])) << "key " << k;
            EXPECT_EQ(kind.cachedIndex(track), expectedIndex[k]) << "key " << k;
        }
        // Never the scale: every kind leaves it as the caller's record holds it.
        EXPECT_EQ(Evaluate(track, 2.0f).m_vScale, GVector3(7, 8, 9));
        Release(track);
    }
}

// After a later time the search walks back: the same result as a fresh track's.
TEST(AnimTrackEvaluation, AnEarlierTimeGivesWhatAFreshTrackGives) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        IAnimTrackKeyFramed* used = kind.make();
        for (float t : {0.6f, 1.7f, 3.9f, 4.0f}) Evaluate(used, t);
        for (float t : {3.0f, 1.0f, 0.5f, 0.9f}) {
            IAnimTrackKeyFramed* fresh = kind.make();
            EXPECT_TRUE(Same(Evaluate(used, t), Evaluate(fresh, t))) << "at " << t;
            Release(fresh);
        }
        Release(used);
    }
}

// Without keys (the last one removed) every kind gives the identity and no translation.
TEST(AnimTrackEvaluation, ATrackWithoutKeysGivesTheIdentity) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        IAnimTrackKeyFramed* track = kind.make();
        Evaluate(track, 4.0f);
        while (track->GetKeyFramesNumber() > 0) track->RemoveKeyFrame(0);
        for (float t : {-1.0f, 0.0f, 2.0f}) {
            const SAnimSRT s = Evaluate(track, t);
            EXPECT_EQ(s.m_qRotation.x, 0.0f);
            EXPECT_EQ(s.m_qRotation.y, 0.0f);
            EXPECT_EQ(s.m_qRotation.z, 0.0f);
            EXPECT_EQ(s.m_qRotation.w, 1.0f);
            EXPECT_EQ(s.m_vTranslation, GVector3(0, 0, 0));
            EXPECT_EQ(s.m_vScale, GVector3(7, 8, 9));
        }
        Release(track);
    }
}

TEST(AnimTrackEvaluation, RemoveKeyFrameKeepsTheTimesAndRestartsTheSearch) {
    auto* track = New<CQuaternionLinearAnimTrack>();
    for (int k = 0; k < 3; ++k) track->AddKeyFrame(QuatLinearKey(kTimes[k], Turn(GVector3(0, 0, 1), 0.5f * k), GVector3(k, 0, 0)));
    Evaluate(track, 3.0f);
    EXPECT_EQ(track->GetCachedKeyIndex(), 2u);
    track->RemoveKeyFrame(0);
    EXPECT_EQ(track->GetKeyFramesNumber(), 2u);
    EXPECT_EQ(track->GetStartTime(), kTimes[1]);
    EXPECT_EQ(track->GetEndTime(), kTimes[2]);
    EXPECT_EQ(track->GetKeyFrameTime(0), kTimes[1]);
    EXPECT_EQ(track->GetKeyFrame(0).m_vTranslation, GVector3(1, 0, 0));
    EXPECT_EQ(track->GetCachedKeyIndex(), 0u);
    // An index not below the count changes nothing; its time reads 0.0.
    Evaluate(track, 4.0f);
    track->RemoveKeyFrame(2);
    track->RemoveKeyFrame(0xFFFFFFFFu);
    EXPECT_EQ(track->GetKeyFramesNumber(), 2u);
    EXPECT_EQ(track->GetCachedKeyIndex(), 1u);
    EXPECT_EQ(track->GetKeyFrameTime(2), 0.0f);
    EXPECT_EQ(track->GetKeyFrameTime(0xFFFFFFFFu), 0.0f);
    // Removing the last key left; then the only one.
    track->RemoveKeyFrame(1);
    EXPECT_EQ(track->GetEndTime(), kTimes[1]);
    track->RemoveKeyFrame(0);
    EXPECT_EQ(track->GetKeyFramesNumber(), 0u);
    EXPECT_EQ(track->GetStartTime(), 0.0f);
    EXPECT_EQ(track->GetEndTime(), 0.0f);
    // Keys are only appended in time order.
    EXPECT_TRUE(track->AddKeyFrame(QuatLinearKey(2.0f, GQuaternion(0, 0, 0, 1), GVector3(0, 0, 0))));
    EXPECT_FALSE(track->AddKeyFrame(QuatLinearKey(2.0f, GQuaternion(0, 0, 0, 1), GVector3(0, 0, 0))));
    EXPECT_FALSE(track->AddKeyFrame(QuatLinearKey(1.0f, GQuaternion(0, 0, 0, 1), GVector3(0, 0, 0))));
    EXPECT_EQ(track->GetKeyFramesNumber(), 1u);
    // A track of one key gives it at every time.
    EXPECT_EQ(Evaluate(track, -5.0f).m_qRotation.w, 1.0f);
    EXPECT_EQ(track->GetCachedKeyIndex(), 0u);
    Release(track);
}

TEST(AnimTrackEvaluation, TheConstantTrackGivesItsValueAtEveryTime) {
    auto* track = New<CConstantAnimTrack>();
    EXPECT_FALSE(track->IsKeyFramed());
    const SAnimSRT made = Evaluate(track, 1.0f);
    EXPECT_EQ(made.m_qRotation.w, 0.0f);  // Create leaves the rotation all zero
    EXPECT_EQ(made.m_vTranslation, GVector3(0, 0, 0));
    track->SetRotation(Turn(GVector3(0, 1, 0), 1.0f));
    track->SetTranslation(GVector3(1, -2, 3));
    for (float t : {-10.0f, 0.0f, 1e9f}) {
        const SAnimSRT s = Evaluate(track, t);
        EXPECT_EQ(std::memcmp(&s.m_qRotation, &track->GetRotation(), sizeof(GQuaternion)), 0);
        EXPECT_EQ(s.m_vTranslation, GVector3(1, -2, 3));
        EXPECT_EQ(s.m_vScale, GVector3(7, 8, 9));
    }
    Release(track);
}

TEST(AnimTrackEvaluation, EulerLinearBlendsTheAnglesThenConvertsInItsOrder) {
    auto* track = New<CEulerLinearAnimTrack>();
    track->SetRotationOrder(4);
    track->AddKeyFrame(EulerLinearKey(1.0f, GVector3(0.2f, 0.4f, -0.2f), GVector3(0, 0, 0)));
    track->AddKeyFrame(EulerLinearKey(3.0f, GVector3(0.6f, 0.0f, 0.2f), GVector3(4, -8, 2)));
    const SAnimSRT s = Evaluate(track, 1.5f);  // u = 0.25
    GQuaternion expected;
    EulerRad2QuatZXY(GVector3(0.3f, 0.3f, -0.1f), expected);
    ExpectNear(s.m_qRotation, expected);
    ExpectNear(s.m_vTranslation, GVector3(1, -2, 0.5f));
    Release(track);
}

// Tangents are per unit of the segment's parameter: a segment ten seconds long does not
// scale them.
TEST(AnimTrackEvaluation, HermiteTangentsAreUsedPerUnitOfU) {
    auto* track = New<CEulerHermiteC1AnimTrack>();
    track->AddKeyFrame(HermiteKey(0.0f, GVector3(0, 0, 0), GVector3(0.8f, 0, 0), GVector3(0, 0, 0), GVector3(4, 0, -8)));
    track->AddKeyFrame(HermiteKey(10.0f, GVector3(0, 0, 0), GVector3(0, 0, 0), GVector3(0, 0, 0), GVector3(0, 16, 0)));
    // At u = 0.5: h10 = 0.125, h11 = -0.125.
    const SAnimSRT s = Evaluate(track, 5.0f);
    ExpectNear(s.m_vTranslation, GVector3(0.5f, -2.0f, -1.0f));
    GQuaternion expected;
    EulerRad2QuatXYZ(GVector3(0.1f, 0, 0), expected);
    ExpectNear(s.m_qRotation, expected);
    Release(track);
}

// The upper key's in-handle is its out-handle mirrored through its value.
TEST(AnimTrackEvaluation, BezierC1InHandleIsTheMirroredOutHandle) {
    auto* track = New<CEulerBezierC1AnimTrack>();
    track->AddKeyFrame(BezierC1Key(0.0f, GVector3(0, 0, 0), GVector3(0, 0, 0), GVector3(0, 0, 0), GVector3(8, 0, 0)));
    track->AddKeyFrame(BezierC1Key(2.0f, GVector3(0, 0, 0.4f), GVector3(0, 0, 0.6f), GVector3(16, 8, 0), GVector3(24, 0, 8)));
    // u = 0.5: weights 1/8, 3/8, 3/8, 1/8 over 0, 8, (8, 16, -8), (16, 8, 0).
    const SAnimSRT s = Evaluate(track, 1.0f);
    ExpectNear(s.m_vTranslation, GVector3(8.0f, 7.0f, -3.0f));
    GQuaternion expected;
    EulerRad2QuatXYZ(GVector3(0, 0, 0.125f * 0.4f + 0.375f * 0.2f), expected);
    ExpectNear(s.m_qRotation, expected);
    Release(track);
}

// Each component follows its own time curve: a curve that reaches the time late takes a
// smaller parameter than one that runs evenly.
TEST(AnimTrackEvaluation, BezierC0ComponentsTakeTheirOwnCurveParameters) {
    auto* track = New<CEulerBezierC0Point3AnimTrack>();
    SEulerBezierC0Point3KeyFrame a = BezierC0Key(0.0f, GVector3(0, 0, 0), GVector3(0, 0, 0), 0.0f, 1.0f);
    SEulerBezierC0Point3KeyFrame b = BezierC0Key(3.0f, GVector3(0, 0, 0), GVector3(3, 3, 3), 2.0f, 3.0f);
    for (SEulerBezierC0Point3KeyFrame* k : {&a, &b}) {
        k->m_vTranslationInHandle = k->m_vTranslation;
        k->m_vTranslationOutHandle = k->m_vTranslation;
    }
    // x runs evenly (handle times at thirds); y's handles both sit at the end.
    a.m_vTranslationOutTimes = GVector3(1.0f, 3.0f, 1.0f);
    b.m_vTranslationInTimes = GVector3(2.0f, 3.0f, 2.0f);
    track->AddKeyFrame(a);
    track->AddKeyFrame(b);
    CEulerBezierC0Point3AnimTrack::SInterpolationDataPoint3 data;
    ASSERT_TRUE(track->SelectInterpolationDataPoint3(data, 1.5f));
    EXPECT_EQ(data.m_pLower, &track->GetKeyFrame(0));
    EXPECT_EQ(data.m_pUpper, &track->GetKeyFrame(1));
    EXPECT_NEAR(data.m_afTranslationParams[0], 0.5f, 1e-5f);
    // y: T(s) = 3 - 3 (1 - s)^3 = 1.5 at s = 1 - 0.5^(1/3).
    EXPECT_NEAR(data.m_afTranslationParams[1], 1.0f - std::cbrt(0.5f), 1e-5f);
    const SAnimSRT s = Evaluate(track, 1.5f);
    const float sy = data.m_afTranslationParams[1];
    const float v = 1.0f - sy;
    EXPECT_NEAR(s.m_vTranslation.x, 1.5f, 1e-5f);
    EXPECT_NEAR(s.m_vTranslation.y, 3.0f * (3.0f * sy * sy * v + sy * sy * sy), 1e-5f);
    Release(track);
}

// With a time curve the solver finds no root of (here a quadratic too flat for it), a
// component uses the linear parameter u.
TEST(AnimTrackEvaluation, BezierC0WithoutARootInRangeUsesU) {
    auto* track = New<CEulerBezierC0Point3AnimTrack>();
    const float end = 3.0f * std::ldexp(1.0f, -22);  // T(s) = end s^2: a3 = a1 = 0, a2 below 1e-6
    SEulerBezierC0Point3KeyFrame a = BezierC0Key(0.0f, GVector3(0, 0, 0), GVector3(0, 0, 0), 0.0f, 0.0f);
    SEulerBezierC0Point3KeyFrame b = BezierC0Key(end, GVector3(0, 0, 0), GVector3(8, 8, 8), end / 3.0f, end);
    track->AddKeyFrame(a);
    track->AddKeyFrame(b);
    CEulerBezierC0Point3AnimTrack::SInterpolationDataPoint3 data;
    ASSERT_TRUE(track->SelectInterpolationDataPoint3(data, end / 4.0f));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(data.m_afTranslationParams[c], 0.25f) << c;
    Release(track);
}

// At or after the last key, and on any key, a component takes s = 0: the key's value,
// though the last key's own cubic has roots 0, 0.5 and 1.
TEST(AnimTrackEvaluation, BezierC0OnTheLastKeyGivesItsValue) {
    auto* track = New<CEulerBezierC0Point3AnimTrack>();
    track->AddKeyFrame(BezierC0Key(1.0f, GVector3(0, 0, 0), GVector3(0, 0, 0), 1.0f, 2.0f));
    track->AddKeyFrame(BezierC0Key(4.0f, GVector3(0.3f, -0.2f, 0.1f), GVector3(2, 4, 6), 3.0f, 5.0f));
    SAnimSRT last = Marked();
    g_aEulerRad2QuatFuncs[0](GVector3(0.3f, -0.2f, 0.1f), last.m_qRotation);
    last.m_vTranslation = GVector3(2, 4, 6);
    for (float t : {4.0f, 4.5f, 100.0f}) EXPECT_TRUE(Same(Evaluate(track, t), last)) << t;
    CEulerBezierC0Point3AnimTrack::SInterpolationDataPoint3 data;
    ASSERT_TRUE(track->SelectInterpolationDataPoint3(data, 4.0f));
    EXPECT_EQ(data.m_pLower, data.m_pUpper);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(data.m_afRotationParams[c], 0.0f);
    Release(track);
}

TEST(AnimTrackEvaluation, QuaternionLinearTakesTheShorterArc) {
    auto* track = New<CQuaternionLinearAnimTrack>();
    const GQuaternion quarter = Turn(GVector3(0, 0, 1), 1.5707963f);
    const GQuaternion negated(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    track->AddKeyFrame(QuatLinearKey(0.0f, GQuaternion(0, 0, 0, 1), GVector3(0, 0, 0)));
    track->AddKeyFrame(QuatLinearKey(1.0f, negated, GVector3(2, 0, 0)));
    // Half way: the eighth turn about +Z, not the long way round.
    const SAnimSRT s = Evaluate(track, 0.5f);
    ExpectNear(s.m_qRotation, Turn(GVector3(0, 0, 1), 0.78539816f));
    ExpectNear(s.m_vTranslation, GVector3(1, 0, 0));
    Release(track);
}

// 1 - d not above 0.0001: a linear blend of the two, not normalised.
TEST(AnimTrackEvaluation, CloseRotationsBlendLinearlyWithoutNormalising) {
    const float c = 0.99995f;
    const GQuaternion q0(0, 0, 0, 1);
    const GQuaternion q1(0, 0, std::sqrt(1.0f - c * c), c);
    ASSERT_EQ(q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w, c);
    for (float u : {0.25f, 0.5f}) {
        const GQuaternion r = AnimSlerp(q0, q1, u);
        EXPECT_EQ(r.w, (1.0f - u) * q0.w + u * q1.w);
        EXPECT_EQ(r.z, u * q1.z);
    }
    const GQuaternion half = AnimSlerp(q0, q1, 0.5f);
    EXPECT_LT(half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w, 0.99999f);
    // The negated key blends the same way round: towards q1, not -q1.
    const GQuaternion flipped = AnimSlerp(q0, GQuaternion(-q1.x, -q1.y, -q1.z, -q1.w), 0.5f);
    EXPECT_EQ(flipped.w, half.w);
    EXPECT_EQ(flipped.z, half.z);
}

// The cubic kind pulls towards the segment's inner pair by 2u(1 - u): with equal keys at
// the identity and an inner pair both turned by a about Z, the result at u is the turn by
// 2u(1 - u) a.
TEST(AnimTrackEvaluation, QuaternionCubicBlendsItsSlerpsBy2U1MinusU) {
    auto* track = New<CQuaternionCubicAnimTrack>();
    const float angle = 1.2f;
    const GQuaternion inner = Turn(GVector3(0, 0, 1), angle);
    const GQuaternion identity(0, 0, 0, 1);
    track->AddKeyFrame(QuatCubicKey(0.0f, identity, inner, inner, GVector3(0, 0, 0), GVector3(0, 0, 0)));
    track->AddKeyFrame(QuatCubicKey(2.0f, identity, identity, identity, GVector3(0, 0, 0), GVector3(0, 0, 0)));
    for (float u : {0.25f, 0.5f, 0.75f}) {
        const SAnimSRT s = Evaluate(track, 2.0f * u);
        ExpectNear(s.m_qRotation, Turn(GVector3(0, 0, 1), 2.0f * u * (1.0f - u) * angle), 2e-6f);
    }
    Release(track);
}
