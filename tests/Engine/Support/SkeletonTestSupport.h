// Helpers of the skeleton and animator tests: the animation classes registered for one
// test, bones placed in code, constant tracks, and comparisons of matrices and samples.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CSerializationRegistry.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/AnimationClasses.h"
#include "Engine/Animation/CAnimation.h"
#include "Engine/Animation/CAnimator.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CConstantAnimTrack.h"
#include "Engine/Animation/CDefaultBTechnique.h"
#include "Engine/Animation/CSkeleton.h"

namespace SkeletonTest {

using NOX::GMatrix;
using NOX::GQuaternion;
using NOX::GVector3;

// The bone, skeleton, animation, animator and technique classes registered for a test's
// life: the ids no registry held before are taken out again at its end.
class AnimationClassesScope {
public:
    AnimationClassesScope() {
        m_bNode = Nodes()->IsRegistered(NOX::CBone::kClassId);
        m_bTechnique = Techniques()->IsRegistered(kTechnique);
        for (int i = 0; i < kStored; ++i) m_bStored[i] = Stored()->IsRegistered(kStoredIds[i]);
        NOX::RegisterAnimationClasses();
    }
    ~AnimationClassesScope() {
        if (!m_bNode) Nodes()->Unregister(NOX::CBone::kClassId);
        if (!m_bTechnique) Techniques()->Unregister(kTechnique);
        for (int i = 0; i < kStored; ++i) {
            if (!m_bStored[i]) Stored()->Unregister(kStoredIds[i]);
        }
    }
    AnimationClassesScope(const AnimationClassesScope&) = delete;
    AnimationClassesScope& operator=(const AnimationClassesScope&) = delete;

private:
    static constexpr u32 kTechnique = NOX::CAnimator::CDefaultBTechnique::kClassId;
    static constexpr int kStored = 5;
    static constexpr u32 kStoredIds[kStored] = {NOX::CBone::kClassId, NOX::CSkeleton::kClassId,
                                                NOX::CAnimation::kClassId, NOX::CAnimator::kClassId, kTechnique};
    static NOX::TRegistry<NOX::CObject3d>* Nodes() { return NOX::TRegistry<NOX::CObject3d>::GetInstance(); }
    static NOX::TRegistry<NOX::CAnimator::IBTechnique>* Techniques() {
        return NOX::TRegistry<NOX::CAnimator::IBTechnique>::GetInstance();
    }
    static NOX::CSerializationRegistry* Stored() { return NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance(); }
    bool m_bNode;
    bool m_bTechnique;
    bool m_bStored[kStored];
};

// A unit quaternion: the turn by angle (radians) about the axis.
inline GQuaternion Turn(const GVector3& axis, float angle) { return GQuaternion(axis, angle, NOX::eEulerRadFlag); }

// The matrix that turns by q, then moves by t (row vectors).
inline GMatrix Placement(const GQuaternion& q, const GVector3& t) {
    GMatrix m;
    q.ToMatrix(m);
    m.SetTranslation(t);
    return m;
}

// A new bone (count 1) with the local placement and bone matrix.
inline NOX::CBone* NewBone(const GMatrix& local, const GMatrix& boneMatrix = GMatrix(GMatrix::IdentityFlag)) {
    NOX::CBone* bone = static_cast<NOX::CBone*>(NOX::CBone::Create());
    bone->SetLocalMatrix(local);
    bone->SetBoneMatrix(boneMatrix);
    return bone;
}

// A constant track (count 1) at the rotation and translation.
inline NOX::CConstantAnimTrack* Constant(const GQuaternion& q, const GVector3& t) {
    auto* track = static_cast<NOX::CConstantAnimTrack*>(NOX::CConstantAnimTrack::Create());
    track->SetRotation(q);
    track->SetTranslation(t);
    return track;
}

inline ::testing::AssertionResult Near(const GMatrix& a, const GMatrix& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " against " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const GVector3& a, const GVector3& b, float tolerance = 1e-5f) {
    if (std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance) {
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", "
                                             << b.y << ", " << b.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// Equal rotations: q or -q.
inline ::testing::AssertionResult SameTurn(const GQuaternion& a, const GQuaternion& b, float tolerance = 1e-5f) {
    const float plus = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    const float minus = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) + std::fabs(a.w + b.w);
    if (plus <= tolerance || minus <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") against (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace SkeletonTest
