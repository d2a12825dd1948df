// Animations and animators: the span Synchronize computes, the default technique's blend
// of entries into result array 0 (one entry, blend entries of weight 0 and 1, an additive
// entry, entries on different targets, entries the archive could supply broken), and
// Clear with its techniques.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Animation/AnimTrackMath.h"
#include "Engine/Animation/CQuaternionLinearAnimTrack.h"
#include "Engine/Scene/CNullObject.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"
#include "tests/Engine/Support/SkeletonTestSupport.h"

using namespace NOX;
using namespace SkeletonTest;

namespace {

// A quaternion track with two keys at the times.
IAnimTrack* Keyed(float start, float end) {
    // The caller owns the returned track's one reference and must release it. AddTrack takes a
    // second one for the animation.
    auto* track = static_cast<CQuaternionLinearAnimTrack*>(CQuaternionLinearAnimTrack::Create());
    track->AddKeyFrame(AnimTest::QuatLinearKey(start, Turn(GVector3(0, 1, 0), 0.1f), GVector3(0, 0, 0)));
    track->AddKeyFrame(AnimTest::QuatLinearKey(end, Turn(GVector3(0, 1, 0), 0.9f), GVector3(1, 0, 0)));
    return track;
}

// An animation of constant tracks, one per (target, rotation, translation).
struct Pose {
    u32 target;
    GQuaternion rotation;
    GVector3 translation;
};

// Builds the animation without calling Synchronize, so its target count and time span are not
// computed here. The blend tests still expect results, so the blend must work from the track
// entries rather than from that span. The caller receives the reference and has to hand it back,
// which Play does for the blend tests.
CAnimation* Animation(std::initializer_list<Pose> poses, u32 flags = 0) {
    CAnimation* animation = NOX_NEW CAnimation;
    for (const Pose& pose : poses) {
        IAnimTrack* track = Constant(pose.rotation, pose.translation);
        animation->AddTrack(track, pose.target);
        // The animation holds its own reference by now, so dropping this one leaves it as the
        // track's holder.
        Release(track);
    }
    animation->SetFlags(flags);
    return animation;
}

// Compares bit patterns, not values within a tolerance: 0.0f and -0.0f would count as different.
// Going member by member keeps any padding in the struct out of the comparison.
bool SameBytes(const SAnimSRT& a, const SAnimSRT& b) {
    return std::memcmp(&a.m_qRotation, &b.m_qRotation, sizeof(GQuaternion)) == 0 &&
           std::memcmp(&a.m_vTranslation, &b.m_vTranslation, sizeof(GVector3)) == 0 &&
           std::memcmp(&a.m_vScale, &b.m_vScale, sizeof(GVector3)) == 0;
}

}  // namespace

TEST(AnimationSynchronize, TheSpanCoversEveryTrackAndNoTracksGiveNothing) {
    CAnimation* animation = NOX_NEW CAnimation;
    IAnimTrack* early = Keyed(0.5f, 2.0f);
    IAnimTrack* late = Keyed(1.0f, 4.0f);
    // The later track goes in first and on the higher target, so neither entry alone gives the
    // expected span: the first runs from 1.0 to 4.0, the second from 0.5 to 2.0, and the result is
    // 0.5 to 4.0.
    animation->AddTrack(late, 3);
    animation->AddTrack(early, 0);
    EXPECT_EQ(animation->GetNumTargets(), 0u);  // added tracks leave the span alone
    animation->Synchronize();
    // The count is the highest target index plus one, 3 + 1 = 4, although just two tracks exist
    // and targets 1 and 2 have none.
    EXPECT_EQ(animation->GetNumTargets(), 4u);
    EXPECT_EQ(animation->GetStartTime(), 0.5f);
    EXPECT_EQ(animation->GetEndTime(), 4.0f);
    // One reference is the test's, the other the animation's. Destroying the animation gives its
    // one back, which brings the count to 1.
    EXPECT_EQ(early->GetRefCount(), 2);
    Release(animation);
    EXPECT_EQ(early->GetRefCount(), 1);
    Release(early);
    Release(late);

    CAnimation* empty = NOX_NEW CAnimation;
    // With no tracks there is no minimum or maximum to find, and the span has to come out as 0 to
    // 0.
    empty->Synchronize();
    EXPECT_EQ(empty->GetNumTargets(), 0u);
    EXPECT_EQ(empty->GetStartTime(), 0.0f);
    EXPECT_EQ(empty->GetEndTime(), 0.0f);
    EXPECT_FALSE(empty->AddTrack(nullptr, 0));
    EXPECT_EQ(empty->GetTrackCount(), 0u);
    Release(empty);
}

namespace {

// An animator with the default technique and two result samples, whose scales start
// at 3 (tracks never write scale); its scratch sample's scale is 2.
class Blend : public ::testing::Test {
protected:
    void SetUp() override {
        m_animator = NOX_NEW CAnimator;
        CAnimator::IBTechnique* technique = CAnimator::CDefaultBTechnique::Create();
        ASSERT_TRUE(m_animator->AddTechnique(technique));
        Release(technique);
        ASSERT_TRUE(m_animator->ResizeResults(0, 2));
        // The 3 here and the 2 of the scratch sample differ on purpose: a scale in the results
        // shows how the two samples were combined, for example 2.5 for a half blend and 6 for a
        // product.
        for (SAnimSRT& sample : Results()) sample.m_vScale = GVector3(3, 3, 3);
        m_animator->GetScratchSample().m_vScale = GVector3(2, 2, 2);
    }
    void TearDown() override { Release(m_animator); }

    // Takes over the caller's reference: after the release the animator's entry keeps the
    // animation alive, so tests reach it through GetEntries.
    void Play(CAnimation* animation, float weight) {
        m_animator->AddEntry(animation, 0.0f, weight);
        Release(animation);
    }
    // Runs the technique directly. Index 0 stays valid after Clear, because Clear keeps the first
    // technique.
    void Update() { EXPECT_EQ(m_animator->GetTechniques()[0]->Update(), 0); }
    // Needs result array 0 to exist, so it must not be called once GetResults has been cleared.
    CAnimator::ResultArray& Results() { return m_animator->GetResults()[0]; }

    CAnimator* m_animator = nullptr;
};

// The two turns have different axes, so their product depends on the order and the additive case
// can tell second * first from first * second.
const GQuaternion kFirstTurn = Turn(GVector3(1, 2, 3), 0.8f);
const GVector3 kFirstMove(1, -2, 0.5f);
const GQuaternion kSecondTurn = Turn(GVector3(0, 1, 0), -1.3f);
const GVector3 kSecondMove(4, 0, -1);

}  // namespace

// The first entry to reach a target is written as it is, so weights 0 and 7 must give the same
// bytes as 0.4. The expected samples come from the same tracks, evaluated at the entry's time 0.
TEST_F(Blend, ASingleEntryWritesWhatItsTracksGiveWhateverItsWeight) {
    for (float weight : {0.0f, 0.4f, 7.0f}) {
        SCOPED_TRACE(weight);
        m_animator->Clear();
        // Clear empties the result arrays, so the samples have to be made again. The byte
        // comparison includes the scale, which the tracks leave alone, so the new samples must
        // carry the identity's scale and not the 3 from SetUp.
        m_animator->ResizeResults(0, 2);
        Play(Animation({{0, kFirstTurn, kFirstMove}, {1, kSecondTurn, kSecondMove}}), weight);
        Update();
        SAnimSRT expected0 = SAnimSRT::Identity();
        SAnimSRT expected1 = SAnimSRT::Identity();
        m_animator->GetEntries()[0].m_pAnimation->GetTrackEntry(0).m_pTrack->CalculateAnimSRT(expected0, 0.0f);
        m_animator->GetEntries()[0].m_pAnimation->GetTrackEntry(1).m_pTrack->CalculateAnimSRT(expected1, 0.0f);
        EXPECT_TRUE(SameBytes(Results()[0], expected0));
        EXPECT_TRUE(SameBytes(Results()[1], expected1));
    }
}

// The second entry against the first one's result at target 0.
TEST_F(Blend, ASecondEntryBlendsOrLayersItsPoseOnTheFirst) {
    struct Case {
        const char* what;
        float weight;
        u32 flags;
        GQuaternion rotation;
        GVector3 translation;
        GVector3 scale;
    };
    const GQuaternion composed = kSecondTurn * kFirstTurn;
    // The second pose is applied after the first: it turns the first translation, then adds its
    // own. Its axis is y, so the y part of the first move stays -2 here.
    const GVector3 carried = Rotated(kSecondTurn, kFirstMove) + kSecondMove;
    // Blends go from the result towards the new pose by the weight. At 0.5 the translation is
    // (2.5, -1, -0.25) and the scale 3 + 0.5 * (2 - 3) = 2.5. The additive case multiplies the
    // scales, 3 * 2 = 6, and its weight of 0.3 must have no effect.
    const Case cases[] = {
        {"blend of weight 0 leaves the result", 0.0f, 0, kFirstTurn, kFirstMove, GVector3(3, 3, 3)},
        {"blend of weight 1 replaces it", 1.0f, 0, kSecondTurn, kSecondMove, GVector3(2, 2, 2)},
        {"blend of weight 0.5 goes half way", 0.5f, 0, AnimSlerp(kFirstTurn, kSecondTurn, 0.5f),
         (kFirstMove + kSecondMove) * 0.5f, GVector3(2.5f, 2.5f, 2.5f)},
        {"additive composes, whatever the weight", 0.3f, CAnimation::kFlagAdditive, composed, carried,
         GVector3(6, 6, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_animator->Clear();
        m_animator->ResizeResults(0, 2);
        // The resized samples have lost the 3 from SetUp, so it is set again for each case. The
        // scratch sample's 2 is not, and the expected scales rely on it lasting through Clear and
        // earlier updates.
        for (SAnimSRT& sample : Results()) sample.m_vScale = GVector3(3, 3, 3);
        Play(Animation({{0, kFirstTurn, kFirstMove}}), 1.0f);
        Play(Animation({{0, kSecondTurn, kSecondMove}}, c.flags), c.weight);
        Update();
        const SAnimSRT& result = Results()[0];
        EXPECT_TRUE(SameTurn(result.m_qRotation, c.rotation));
        EXPECT_TRUE(Near(result.m_vTranslation, c.translation));
        EXPECT_TRUE(Near(result.m_vScale, c.scale));
    }
}

TEST_F(Blend, EntriesOnDifferentTargetsLeaveEachOtherAlone) {
    Play(Animation({{0, kFirstTurn, kFirstMove}}), 1.0f);
    Play(Animation({{1, kSecondTurn, kSecondMove}}), 0.5f);
    Update();
    SAnimSRT first = SAnimSRT::Identity();
    first.m_qRotation = kFirstTurn;
    first.m_vTranslation = kFirstMove;
    first.m_vScale = GVector3(3, 3, 3);
    // Exact bytes, since the second entry has no track for target 0 and no blend arithmetic may
    // touch it.
    EXPECT_TRUE(SameBytes(Results()[0], first));
    // Target 1 starts from what the result array held (the identity, scale 3), which no
    // track of the first entry wrote.
    EXPECT_TRUE(SameTurn(Results()[1].m_qRotation, AnimSlerp(GQuaternion(0, 0, 0, 1), kSecondTurn, 0.5f)));
    // Half way from the zero translation to (4, 0, -1) is (2, 0, -0.5), so the weight counts here
    // even though no earlier entry wrote this target.
    EXPECT_TRUE(Near(Results()[1].m_vTranslation, kSecondMove * 0.5f));
    EXPECT_TRUE(Near(Results()[1].m_vScale, GVector3(2.5f, 2.5f, 2.5f)));
}

// Archives supply the animations and the target indices: an entry without an animation
// and a track past result array 0 are skipped, and the rest is blended as usual.
TEST_F(Blend, EntriesWithoutAnimationAndTargetsPastTheResultsAreSkipped) {
    m_animator->AddEntry(nullptr, 0.0f, 1.0f);
    // Target 2 is the first index past the two samples, which checks the boundary itself.
    Play(Animation({{0, kFirstTurn, kFirstMove}, {2, kSecondTurn, kSecondMove}}), 1.0f);
    m_animator->AddEntry(nullptr, 0.0f, 1.0f);
    // The track with target 7 comes before the one with target 1, so skipping it must go on to the
    // next track and not end the entry. Weight 1 then replaces target 1 with the second pose.
    Play(Animation({{7, kSecondTurn, kSecondMove}, {1, kSecondTurn, kSecondMove}}), 1.0f);
    Update();
    EXPECT_TRUE(SameTurn(Results()[0].m_qRotation, kFirstTurn));
    EXPECT_TRUE(SameTurn(Results()[1].m_qRotation, kSecondTurn));
    EXPECT_TRUE(Near(Results()[1].m_vTranslation, kSecondMove));

    // Without result arrays nothing is written.
    m_animator->GetResults().clear();
    Update();
}

TEST(AnimatorClear, KeepsTheFirstTechniqueAndGivesEverythingElseBack) {
    AnimationClassesScope classes;
    CAnimator* animator = NOX_NEW CAnimator;
    // The test keeps its own reference to each technique, so the counts can still be read after
    // Clear has dropped two of them.
    CAnimator::IBTechnique* techniques[3];
    for (CAnimator::IBTechnique*& technique : techniques) {
        technique = CAnimator::CDefaultBTechnique::Create();
        ASSERT_TRUE(animator->AddTechnique(technique));
        EXPECT_EQ(technique->GetOwner(), animator);
    }
    CAnimation* animation = Animation({{0, kFirstTurn, kFirstMove}});
    animator->AddEntry(animation, 0.0f, 1.0f);
    animator->AddEntry(animation, 1.0f, 0.5f);
    CObject3d* nodes[2] = {CNullObject::Create(), CBone::Create()};
    animator->SetTarget(0, nodes[0]);
    // Setting index 3 grows the list to four targets, with 1 and 2 never set. Clear has to cope
    // with those gaps.
    animator->SetTarget(3, nodes[1]);
    ASSERT_EQ(animator->GetTargets().size(), 4u);
    animator->ResizeResults(1, 4);
    // The test's reference and one for each of the two entries, although both play the same
    // animation.
    EXPECT_EQ(animation->GetRefCount(), 3);
    EXPECT_EQ(nodes[1]->GetRefCount(), 2);

    animator->Clear();
    EXPECT_EQ(animator->GetEntries().size(), 0u);
    EXPECT_EQ(animator->GetTargets().size(), 0u);
    // The two result arrays stay but lose their samples, so code that blends after Clear has to
    // call ResizeResults first.
    ASSERT_EQ(animator->GetResults().size(), 2u);
    EXPECT_EQ(animator->GetResults()[0].size(), 0u);
    EXPECT_EQ(animator->GetResults()[1].size(), 0u);
    ASSERT_EQ(animator->GetTechniques().size(), 1u);
    EXPECT_EQ(animator->GetTechniques()[0], techniques[0]);
    // The kept technique has the test's and the animator's references, the dropped ones just the
    // test's.
    EXPECT_EQ(techniques[0]->GetRefCount(), 2);
    EXPECT_EQ(techniques[1]->GetRefCount(), 1);
    EXPECT_EQ(techniques[2]->GetRefCount(), 1);
    EXPECT_EQ(animation->GetRefCount(), 1);
    EXPECT_EQ(nodes[0]->GetRefCount(), 1);
    EXPECT_EQ(nodes[1]->GetRefCount(), 1);

    // This is the animator's last reference, so its destruction must give back the technique that
    // Clear kept.
    Release(animator);
    EXPECT_EQ(techniques[0]->GetRefCount(), 1);
    for (CAnimator::IBTechnique*& technique : techniques) Release(technique);
    for (CObject3d*& node : nodes) Release(node);
    Release(animation);
}

// An animator without a technique has no first one to keep: Clear leaves the list empty
// and the destruction gives back nothing that is not there.
TEST(AnimatorClear, AnAnimatorWithoutTechniquesStaysWithout) {
    CAnimator* animator = NOX_NEW CAnimator;
    animator->Clear();
    EXPECT_EQ(animator->GetTechniques().size(), 0u);
    Release(animator);
}
