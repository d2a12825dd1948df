// The operations that rewrite a track's keys: Transform (a motion after the track's),
// PreTransform (one before it), ChangeCoordSystemType and ConvertToDeltaAnimTrack, for
// every kind; none of them changes the key count, the key times, the start or the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/GMatrix.h"
#include "Engine/Animation/AnimTrackMath.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"

using namespace NOX;
using namespace AnimTest;

namespace {

SAnimSRT Sample(const GQuaternion& q, const GVector3& t) {
    SAnimSRT s = SAnimSRT::Identity();
    s.m_qRotation = q;
    s.m_vTranslation = t;
    return s;
}

SAnimSRT Evaluate(const IAnimTrack* track, float time) {
    SAnimSRT s = SAnimSRT::Identity();
    track->CalculateAnimSRT(s, time);
    return s;
}

// Rotations compared up to their sign (q and -q are one rotation).
void ExpectSameRotation(const GQuaternion& a, const GQuaternion& b, float tolerance) {
    const float sign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Every float of two key records (the time included) within the tolerance.
template <class K>
void ExpectKeysNear(const K& a, const K& b, float tolerance) {
    float x[sizeof(K) / 4], y[sizeof(K) / 4];
    std::memcpy(x, &a, sizeof(K));
    std::memcpy(y, &b, sizeof(K));
    for (unsigned int i = 0; i < sizeof(K) / 4; ++i) EXPECT_NEAR(x[i], y[i], tolerance) << "float " << i;
}

// One kind of SevenTracks: its index, and a check of its keys against a copy taken before.
struct Kind {
    const char* name;
    int index;
    bool euler;
};
const Kind kKinds[] = {{"constant", 0, false},       {"quaternion linear", 1, false}, {"quaternion cubic", 2, false},
                       {"Euler linear", 3, true},    {"Euler Hermite C1", 4, true},   {"Euler Bezier C1", 5, true},
                       {"Euler Bezier C0", 6, true}};

// The key records (or the constant's value) of a track, as bytes.
std::string KeyBytes(const IAnimTrack* track) {
    switch (track->GetClassId()) {
        case CConstantAnimTrack::kClassId: {
            auto* t = static_cast<const CConstantAnimTrack*>(track);
            std::string bytes(reinterpret_cast<const char*>(&t->GetRotation()), sizeof(GQuaternion));
            return bytes + std::string(reinterpret_cast<const char*>(&t->GetTranslation()), sizeof(GVector3));
        }
#define RR_KEYS(T)                                                                                          \
    case T::kClassId: {                                                                                     \
        auto* t = static_cast<const T*>(track);                                                             \
        return std::string(reinterpret_cast<const char*>(&t->GetKeyFrame(0)),                               \
                           sizeof(T::KeyFrame) * t->GetKeyFramesNumber());                                  \
    }
        RR_KEYS(CQuaternionLinearAnimTrack)
        RR_KEYS(CQuaternionCubicAnimTrack)
        RR_KEYS(CEulerLinearAnimTrack)
        RR_KEYS(CEulerHermiteC1AnimTrack)
        RR_KEYS(CEulerBezierC1AnimTrack)
        RR_KEYS(CEulerBezierC0Point3AnimTrack)
#undef RR_KEYS
    }
    return std::string();
}

void ExpectBytesNear(const std::string& a, const std::string& b, float tolerance) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        float x, y;
        std::memcpy(&x, a.data() + i, 4);
        std::memcpy(&y, b.data() + i, 4);
        EXPECT_NEAR(x, y, tolerance) << "float " << i / 4;
    }
}

// Key count, key times, start and end of a track.
std::vector<float> Times(const IAnimTrack* track) {
    std::vector<float> times = {track->GetStartTime(), track->GetEndTime()};
    if (track->IsKeyFramed()) {
        auto* keyed = static_cast<const IAnimTrackKeyFramed*>(track);
        times.push_back(static_cast<float>(keyed->GetKeyFramesNumber()));
        for (unsigned int k = 0; k < keyed->GetKeyFramesNumber(); ++k) times.push_back(keyed->GetKeyFrameTime(k));
    }
    return times;
}

const GQuaternion kIdentity(0, 0, 0, 1);

}  // namespace

// The identity changes nothing (the Euler kinds up to the rounding of their conversion
// there and back; their angles lie inside the conversion's range).
TEST(AnimTrackTransform, TheIdentityLeavesEveryKindsKeys) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        SevenTracks seven;
        IAnimTrack* track = seven.tracks[kind.index];
        const std::string before = KeyBytes(track);
        track->Transform(Sample(kIdentity, GVector3(0, 0, 0)));
        if (kind.euler) {
            ExpectBytesNear(KeyBytes(track), before, 2e-6f);
        } else {
            EXPECT_EQ(KeyBytes(track), before);
        }
    }
}

TEST(AnimTrackTransform, ATranslationMovesTheConstantTrackByExactlyThatMuch) {
    auto* track = New<CConstantAnimTrack>();
    track->SetRotation(Turn(GVector3(1, 1, 0), 0.9f));
    track->SetTranslation(GVector3(0.1f, 0.2f, 0.3f));
    const GQuaternion rotation = track->GetRotation();
    track->Transform(Sample(kIdentity, GVector3(1.5f, -2.25f, 1e-3f)));
    EXPECT_EQ(track->GetTranslation(), GVector3(0.1f + 1.5f, 0.2f - 2.25f, 0.3f + 1e-3f));
    EXPECT_EQ(std::memcmp(&track->GetRotation(), &rotation, sizeof rotation), 0);
    Release(track);
}

// At each key time the track then gives x after (Transform) or before (PreTransform) what
// it gave: x.q q and R(x.q) t + x.t, or q x.q and t + R(q) x.t.
TEST(AnimTrackTransform, KeysComposeWithTheSampleOnTheRightSide) {
    const SAnimSRT x = Sample(Turn(GVector3(0.3f, -1, 0.5f), 0.6f), GVector3(0.5f, -1, 2));
    for (bool pre : {false, true}) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(testing::Message() << kind.name << (pre ? " PreTransform" : " Transform"));
            SevenTracks seven;
            IAnimTrack* track = seven.tracks[kind.index];
            SAnimSRT before[3];
            for (int k = 0; k < 3; ++k) before[k] = Evaluate(track, kTimes[k]);
            const std::vector<float> times = Times(track);
            if (pre) {
                track->PreTransform(x);
            } else {
                track->Transform(x);
            }
            EXPECT_EQ(Times(track), times);
            for (int k = 0; k < 3; ++k) {
                const SAnimSRT after = Evaluate(track, kTimes[k]);
                const SAnimSRT& b = before[k];
                if (pre) {
                    ExpectSameRotation(after.m_qRotation, b.m_qRotation * x.m_qRotation, 2e-5f);
                    ExpectNear(after.m_vTranslation, b.m_vTranslation + Rotated(b.m_qRotation, x.m_vTranslation), 2e-5f);
                } else {
                    ExpectSameRotation(after.m_qRotation, x.m_qRotation * b.m_qRotation, 2e-5f);
                    ExpectNear(after.m_vTranslation, Rotated(x.m_qRotation, b.m_vTranslation) + x.m_vTranslation, 2e-5f);
                }
            }
        }
    }
}

// A pure translation before the track: no rotation, tangent or handle of a rotation
// changes, each key's translation (and its handles) moves by the translation turned by
// that key's rotation, and translation tangents stay.
TEST(AnimTrackTransform, APureTranslationBeforeMovesOnlyTranslations) {
    const GVector3 offset(1, -2, 0.5f);
    const SAnimSRT x = Sample(kIdentity, offset);
    SevenTracks seven;
    auto* cubic = static_cast<CQuaternionCubicAnimTrack*>(seven.tracks[2]);
    auto* hermite = static_cast<CEulerHermiteC1AnimTrack*>(seven.tracks[4]);
    auto* c0 = static_cast<CEulerBezierC0Point3AnimTrack*>(seven.tracks[6]);
    std::vector<SQuaternionCubicKeyFrame> cubicKeys;
    std::vector<SEulerHermiteC1KeyFrame> hermiteKeys;
    std::vector<SEulerBezierC0Point3KeyFrame> c0Keys;
    for (unsigned int k = 0; k < 3; ++k) {
        cubicKeys.push_back(cubic->GetKeyFrame(k));
        hermiteKeys.push_back(hermite->GetKeyFrame(k));
        c0Keys.push_back(c0->GetKeyFrame(k));
    }
    cubic->PreTransform(x);
    hermite->PreTransform(x);
    c0->PreTransform(x);
    for (unsigned int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        SQuaternionCubicKeyFrame expectedCubic = cubicKeys[k];
        expectedCubic.m_vTranslation += Rotated(expectedCubic.m_qRotation, offset);
        ExpectKeysNear(cubic->GetKeyFrame(k), expectedCubic, 0.0f);  // quaternions times the identity: exact

        SEulerHermiteC1KeyFrame expectedHermite = hermiteKeys[k];
        GQuaternion qk;
        g_aEulerRad2QuatFuncs[hermite->GetRotationOrder()](expectedHermite.m_vRotation, qk);
        expectedHermite.m_vTranslation += Rotated(qk, offset);
        ExpectKeysNear(hermite->GetKeyFrame(k), expectedHermite, 2e-6f);
        EXPECT_EQ(hermite->GetKeyFrame(k).m_vTranslationTangent, hermiteKeys[k].m_vTranslationTangent);

        SEulerBezierC0Point3KeyFrame expectedC0 = c0Keys[k];
        g_aEulerRad2QuatFuncs[c0->GetRotationOrder()](expectedC0.m_vRotation, qk);
        const GVector3 moved = Rotated(qk, offset);
        expectedC0.m_vTranslation += moved;
        expectedC0.m_vTranslationInHandle += moved;
        expectedC0.m_vTranslationOutHandle += moved;
        ExpectKeysNear(c0->GetKeyFrame(k), expectedC0, 2e-6f);
    }
}

// A maps X to Z, Y to X and Z to Y: an XYZ track becomes a ZXY track whose vectors
// (a, b, c) become (b, c, -a) and whose handle times (p, q, r) become (q, r, p).
TEST(AnimTrackTransform, AnAxisPermutationRenamesTheEulerOrderAndTheComponents) {
    GMatrix a;
    const float rows[16] = {0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 6, 7, 1};
    std::memcpy(a.m, rows, sizeof rows);
    const GMatrix b(GMatrix::IdentityFlag);
    auto permuted = [](const GVector3& v) { return GVector3(v.y, v.z, -v.x); };
    auto rotated = [](const GVector3& v) { return GVector3(v.y, v.z, v.x); };

    SevenTracks seven;
    auto* linear = static_cast<CEulerLinearAnimTrack*>(seven.tracks[3]);
    auto* hermite = static_cast<CEulerHermiteC1AnimTrack*>(seven.tracks[4]);
    auto* bezier = static_cast<CEulerBezierC1AnimTrack*>(seven.tracks[5]);
    linear->SetRotationOrder(0);
    hermite->SetRotationOrder(0);
    bezier->SetRotationOrder(0);
    // A Bezier C0 track in XYZ whose handle times differ per component.
    auto* source = static_cast<CEulerBezierC0Point3AnimTrack*>(seven.tracks[6]);
    auto* c0xyz = New<CEulerBezierC0Point3AnimTrack>();
    for (unsigned int k = 0; k < 3; ++k) {
        SEulerBezierC0Point3KeyFrame key = source->GetKeyFrame(k);
        key.m_vRotationInTimes = GVector3(key.m_fTime - 0.1f, key.m_fTime - 0.2f, key.m_fTime - 0.3f);
        key.m_vTranslationOutTimes = GVector3(key.m_fTime + 0.3f, key.m_fTime + 0.2f, key.m_fTime + 0.1f);
        c0xyz->AddKeyFrame(key);
    }

    std::vector<SEulerLinearKeyFrame> l;
    std::vector<SEulerHermiteC1KeyFrame> h;
    std::vector<SEulerBezierC1KeyFrame> z;
    std::vector<SEulerBezierC0Point3KeyFrame> p;
    for (unsigned int k = 0; k < 3; ++k) {
        l.push_back(linear->GetKeyFrame(k));
        h.push_back(hermite->GetKeyFrame(k));
        z.push_back(bezier->GetKeyFrame(k));
        p.push_back(c0xyz->GetKeyFrame(k));
    }
    const std::vector<float> times = Times(c0xyz);
    for (IAnimTrack* track : {static_cast<IAnimTrack*>(linear), static_cast<IAnimTrack*>(hermite),
                              static_cast<IAnimTrack*>(bezier), static_cast<IAnimTrack*>(c0xyz)}) {
        track->ChangeCoordSystemType(a, b);
    }
    EXPECT_EQ(linear->GetRotationOrder(), 4u);
    EXPECT_EQ(hermite->GetRotationOrder(), 4u);
    EXPECT_EQ(bezier->GetRotationOrder(), 4u);
    EXPECT_EQ(c0xyz->GetRotationOrder(), 4u);
    EXPECT_EQ(Times(c0xyz), times);
    for (unsigned int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(linear->GetKeyFrame(k).m_vRotation, permuted(l[k].m_vRotation));
        EXPECT_EQ(linear->GetKeyFrame(k).m_vTranslation, permuted(l[k].m_vTranslation));
        EXPECT_EQ(hermite->GetKeyFrame(k).m_vRotationTangent, permuted(h[k].m_vRotationTangent));
        EXPECT_EQ(hermite->GetKeyFrame(k).m_vTranslationTangent, permuted(h[k].m_vTranslationTangent));
        EXPECT_EQ(bezier->GetKeyFrame(k).m_vRotation, permuted(z[k].m_vRotation));
        EXPECT_EQ(bezier->GetKeyFrame(k).m_vRotationOutHandle, permuted(z[k].m_vRotationOutHandle));
        EXPECT_EQ(bezier->GetKeyFrame(k).m_vTranslationOutHandle, permuted(z[k].m_vTranslationOutHandle));
        const SEulerBezierC0Point3KeyFrame& got = c0xyz->GetKeyFrame(k);
        EXPECT_EQ(got.m_vRotation, permuted(p[k].m_vRotation));
        EXPECT_EQ(got.m_vRotationInHandle, permuted(p[k].m_vRotationInHandle));
        EXPECT_EQ(got.m_vTranslationOutHandle, permuted(p[k].m_vTranslationOutHandle));
        EXPECT_EQ(got.m_vRotationInTimes, rotated(p[k].m_vRotationInTimes));
        EXPECT_EQ(got.m_vTranslationOutTimes, rotated(p[k].m_vTranslationOutTimes));
        EXPECT_EQ(got.m_fTime, p[k].m_fTime);
    }
    Release(c0xyz);
}

// The order follows the axes: a ZXY track under the same A becomes YZX; a matrix that
// sends two axes to one gives XYZ.
TEST(AnimTrackTransform, TheNewOrderIsTheImageOfTheOldAxes) {
    GMatrix a(GMatrix::IdentityFlag);
    a(0, 0) = 0;
    a(0, 2) = -1;
    a(1, 1) = 0;
    a(1, 0) = 1;
    a(2, 2) = 0;
    a(2, 1) = 1;
    auto* track = New<CEulerLinearAnimTrack>();
    track->SetRotationOrder(4);
    track->ChangeCoordSystemType(a, a);
    EXPECT_EQ(track->GetRotationOrder(), 3u);
    GMatrix collapsed(GMatrix::IdentityFlag);
    collapsed(1, 0) = 2;  // Y goes to X as well
    track->SetRotationOrder(5);
    track->ChangeCoordSystemType(collapsed, a);
    EXPECT_EQ(track->GetRotationOrder(), 0u);
    Release(track);
}

// A = B = identity leaves the quaternion kinds as they were, up to sign; vectors map
// by A without its translation row.
TEST(AnimTrackTransform, IdentityBasesLeaveTheQuaternionKinds) {
    GMatrix identity(GMatrix::IdentityFlag);
    identity(3, 0) = 10;  // A's translation is not added
    const GMatrix b(GMatrix::IdentityFlag);
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        SevenTracks seven;
        IAnimTrack* track = seven.tracks[index];
        SAnimSRT before[3];
        for (int k = 0; k < 3; ++k) before[k] = Evaluate(track, kTimes[k]);
        const std::string keys = KeyBytes(track);
        track->ChangeCoordSystemType(identity, b);
        for (int k = 0; k < 3; ++k) {
            const SAnimSRT after = Evaluate(track, kTimes[k]);
            ExpectSameRotation(after.m_qRotation, before[k].m_qRotation, 1e-6f);
            EXPECT_EQ(after.m_vTranslation, before[k].m_vTranslation);
        }
        if (index == 2) {
            // The inner pairs too.
            auto* cubic = static_cast<CQuaternionCubicAnimTrack*>(track);
            for (unsigned int k = 0; k < 3; ++k) {
                SQuaternionCubicKeyFrame old;
                std::memcpy(&old, keys.data() + k * sizeof old, sizeof old);
                ExpectSameRotation(cubic->GetKeyFrame(k).m_qFirstInner, old.m_qFirstInner, 1e-6f);
                ExpectSameRotation(cubic->GetKeyFrame(k).m_qSecondInner, old.m_qSecondInner, 1e-6f);
            }
        }
    }
}

// A quarter turn about Y as the new axes (B its inverse): the rotation is re-expressed,
// R' = B R A, and the translation turned.
TEST(AnimTrackTransform, AChangeOfBasisReexpressesQuaternionRotations) {
    GMatrix a;
    Turn(GVector3(0, 1, 0), 1.5707963f).ToMatrix(a);
    GMatrix b;
    Turn(GVector3(0, 1, 0), -1.5707963f).ToMatrix(b);
    auto* track = New<CQuaternionLinearAnimTrack>();
    track->AddKeyFrame(QuatLinearKey(0.0f, Turn(GVector3(1, 0, 0), 0.5f), GVector3(1, 2, 3)));
    track->ChangeCoordSystemType(a, b);
    // The turn about X becomes the turn about X's image, X A.
    GVector3 axis(1, 0, 0);
    axis.TransformVect(a);
    ExpectSameRotation(track->GetKeyFrame(0).m_qRotation, Turn(axis, 0.5f), 1e-5f);
    GVector3 moved(1, 2, 3);
    moved.TransformVect(a);
    ExpectNear(track->GetKeyFrame(0).m_vTranslation, moved, 1e-6f);
    Release(track);
}

// After the conversion at a key time the track gives the identity there; key times and
// counts stay.
TEST(AnimTrackTransform, ADeltaTrackIsTheIdentityAtItsKeyTime) {
    for (const Kind& kind : kKinds) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << kind.name << " at key " << k);
            SevenTracks seven;
            IAnimTrack* track = seven.tracks[kind.index];
            const std::vector<float> times = Times(track);
            track->ConvertToDeltaAnimTrack(kTimes[k]);
            EXPECT_EQ(Times(track), times);
            const SAnimSRT s = Evaluate(track, kTimes[k]);
            ExpectSameRotation(s.m_qRotation, kIdentity, 2e-6f);
            ExpectNear(s.m_vTranslation, GVector3(0, 0, 0), 2e-6f);
        }
    }
}
