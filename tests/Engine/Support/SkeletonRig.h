// A small rig in an archive, for the skeleton archive tests and the fuzz target of
// skeletons and animators: the skeleton of bones a, b, c (b and c children of a) and an
// animator playing an animation with constant tracks on targets 0 and 3 on bones a and b,
// with the default technique and four result samples. Roots: the skeleton, the animator.
// Header-only, without the test framework, so that the fuzz target can use it.
#pragma once
#include <string>

#include "Core/GArchive.h"
#include "Core/GQuaternion.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/AnimationClasses.h"
#include "Engine/Animation/CAnimation.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CConstantAnimTrack.h"
#include "Engine/Animation/CDefaultBTechnique.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

namespace SkeletonRig {

// Roots of the rig's archive.
enum { kSkeletonRoot, kAnimatorRoot, kRoots };

inline NOX::GMatrix Placement(const NOX::GQuaternion& q, const NOX::GVector3& t) {
    NOX::GMatrix m;
    q.ToMatrix(m);
    m.SetTranslation(t);
    return m;
}

// The archive writer's files of the rig.
inline AnimTest::ArchiveFiles Write() {
    using namespace NOX;
    CSkeleton* skeleton = CSkeletonManager::Create();
    CBone* bones[3];
    for (int i = 0; i < 3; ++i) {
        bones[i] = static_cast<CBone*>(CBone::Create());
        const float f = static_cast<float>(i);
        bones[i]->SetLocalMatrix(Placement(AnimTest::Turn(GVector3(0, 1, 0), 0.3f * f), GVector3(f, 1, 0)));
        bones[i]->SetBoneMatrix(Placement(AnimTest::Turn(GVector3(1, 0, 0), -0.2f * f), GVector3(0, -f, 0)));
        skeleton->AddBone(bones[i]);
    }
    bones[0]->AddChild(bones[1]);
    bones[0]->AddChild(bones[2]);

    CAnimation* animation = NOX_NEW CAnimation;
    for (u32 target : {0u, 3u}) {
        auto* track = static_cast<CConstantAnimTrack*>(CConstantAnimTrack::Create());
        track->SetRotation(AnimTest::Turn(GVector3(0, 0, 1), 0.1f + 0.2f * static_cast<float>(target)));
        track->SetTranslation(GVector3(1, 0, static_cast<float>(target)));
        animation->AddTrack(track, target);
        Release(track);
    }
    animation->Synchronize();
    CAnimator* animator = NOX_NEW CAnimator;
    animator->AddEntry(animation, 0.0f, 1.0f);
    animator->AddEntry(animation, 0.5f, 0.5f);
    animator->SetTarget(0, bones[0]);
    animator->SetTarget(1, bones[1]);
    CAnimator::IBTechnique* technique = CAnimator::CDefaultBTechnique::Create();
    animator->AddTechnique(technique);
    Release(technique);
    animator->ResizeResults(0, 4);
    Release(animation);
    for (CBone*& bone : bones) Release(bone);

    TestSupport::MemoryFileSystem fs;
    GArchive writer;
    writer.StartWrite();
    writer.AddRoot(skeleton);
    writer.AddRoot(animator);
    AnimTest::ArchiveFiles files;
    if (writer.EndWrite() == ARCHIVE_OK && writer.SaveFiles("host:rig") == ARCHIVE_OK) {
        files.bin = fs.Get("host:rig.bin");
        files.ptr = fs.Get("host:rig.ptr");
    }
    Release(animator);
    Release(skeleton);
    return files;
}

}  // namespace SkeletonRig
