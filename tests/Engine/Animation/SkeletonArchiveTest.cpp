// Skeletons, bones, animations and animators in archives written by the project's
// archive writer and loaded in place: a world holding three bones, an animation and an
// animator, with the skeleton of the bones beside it; what the loaded objects keep and
// the references they take; the world's resources handed to other worlds; and images
// whose skeleton or animation lists an entry that is not there or not a bone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/GString.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/SkeletonRig.h"
#include "tests/Engine/Support/SkeletonTestSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using namespace SkeletonTest;

namespace {

const char* const kFiles = "host:skeleton.bin";

// What the world archive was written from.
constexpr u32 kStoredTargets = 4;  // tracks on 0 and 3 when the span was computed, then one on 5
constexpr float kTrackEnd = 0.0f;

class SkeletonArchive : public ::testing::Test {
protected:
    void SetUp() override {
        MeshTest::RegisterClasses();
        RegisterSceneNodeClasses();
        static CWIIArchive::Registerer archive;
        RegisterWorldClasses();
    }

    // A world listing bones a, b, c (b and c children of a), an animation with constant
    // tracks on targets 0, 3 and 5 whose span was computed before the third was added,
    // and an animator playing it twice on a and b with the default technique; and, with
    // the skeleton, the skeleton of a, b, c as a second root (a skinned model's holds it
    // the same way).
    void Write(bool withSkeleton) {
        CGenericWorld* world = static_cast<CGenericWorld*>(CGenericWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        CBone* bones[3];
        const char* names[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            bones[i] = NewBone(Placement(Turn(GVector3(0, 1, 0), 0.3f * i), GVector3(1.0f * i, 2, 0)),
                               Placement(Turn(GVector3(1, 0, 0), 0.1f * i), GVector3(0, -1.0f * i, 0)));
            bones[i]->SetName(names[i]);
            world->GetObjects3dManager()->Add(bones[i]);
        }
        bones[0]->AddChild(bones[1]);
        bones[0]->AddChild(bones[2]);

        CAnimation* animation = NOX_NEW CAnimation;
        animation->SetName(GString("walk"));
        IAnimTrack* tracks[3] = {Constant(Turn(GVector3(0, 0, 1), 0.5f), GVector3(1, 2, 3)),
                                 Constant(Turn(GVector3(1, 0, 0), -0.5f), GVector3(0, 0, 1)),
                                 Constant(Turn(GVector3(0, 1, 0), 0.2f), GVector3(4, 0, 0))};
        animation->AddTrack(tracks[0], 0);
        animation->AddTrack(tracks[1], 3);
        animation->Synchronize();
        animation->AddTrack(tracks[2], 5);
        animation->SetFlags(0);
        for (IAnimTrack*& track : tracks) Release(track);

        CAnimator* animator = NOX_NEW CAnimator;
        animator->SetName(GString("runner"));
        animator->AddEntry(animation, 0.0f, 1.0f);
        animator->AddEntry(animation, 0.5f, 0.25f);
        animator->SetTarget(0, bones[0]);
        animator->SetTarget(1, bones[1]);
        CAnimator::IBTechnique* technique = CAnimator::CDefaultBTechnique::Create();
        animator->AddTechnique(technique);
        Release(technique);
        animator->ResizeResults(0, 6);

        world->GetAnimationManager()->Add(animation);
        world->GetAnimatorManager()->Add(animator);
        Release(animation);
        Release(animator);

        CSkeleton* skeleton = nullptr;
        if (withSkeleton) {
            skeleton = CSkeletonManager::Create();
            for (CBone* bone : bones) skeleton->AddBone(bone);
        }
        for (CBone*& bone : bones) Release(bone);

        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<CWorld*>(world));
        writer.AddRoot(skeleton);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles(kFiles), ARCHIVE_OK);
        Release(skeleton);
        Release(world);
    }

    struct Loaded {
        CWIIArchiveMemory memory;
        CWorld* world = nullptr;
        CSkeleton* skeleton = nullptr;
        bool corrupt = true;

        Loaded() {
            CWIIArchive archive(kFiles);
            if (archive.StartLoad(kFiles, memory) != ARCHIVE_OK) return;
            archive.GetDeserializedData(world);
            archive.GetDeserializedData(skeleton);
            corrupt = archive.IsCorrupt();
            archive.EndLoad();
        }
        CBone* Bone(unsigned int i) const { return static_cast<CBone*>(world->GetObjects3dManager()->GetAt(i)); }
    };

    TestSupport::MemoryFileSystem m_fs;
    AnimTest::TrackClassesScope m_tracks;
    AnimationClassesScope m_classes;
};

}  // namespace

TEST_F(SkeletonArchive, TheWorldsBonesAnimationAndAnimatorLoadInPlace) {
    Write(false);
    int withoutSkeleton[3] = {};
    {
        Loaded loaded;
        ASSERT_FALSE(loaded.corrupt);
        for (unsigned int i = 0; i < 3; ++i) withoutSkeleton[i] = loaded.Bone(i)->GetRefCount();
        loaded.memory.ReleaseMemory();
    }
    Write(true);

    EngineTest::HeapWatch heaps;
    {
        Loaded loaded;
        ASSERT_FALSE(loaded.corrupt);
        ASSERT_NE(loaded.world, nullptr);
        CSkeleton* skeleton = loaded.skeleton;
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->GetClassId(), 0x5C4E1E70u);
        ASSERT_EQ(skeleton->GetBoneCount(), 3u);
        for (unsigned int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CBone* bone = loaded.Bone(i);
            EXPECT_EQ(skeleton->GetBone(i), bone);
            EXPECT_EQ(bone->GetClassId(), 0x101715AFu);
            EXPECT_EQ(bone->GetSkeleton(), skeleton);
            // The skeleton's walk takes one reference on each bone.
            EXPECT_EQ(bone->GetRefCount(), withoutSkeleton[i] + 1);
            EXPECT_TRUE(Near(bone->GetBoneMatrix(),
                             Placement(Turn(GVector3(1, 0, 0), 0.1f * i), GVector3(0, -1.0f * i, 0)), 0.0f));
        }
        EXPECT_EQ(loaded.Bone(1)->GetParent(), loaded.Bone(0));
        EXPECT_EQ(loaded.Bone(2)->GetParent(), loaded.Bone(0));

        ASSERT_EQ(loaded.world->GetAnimationManager()->GetSize(), 1u);
        CAnimation* animation = loaded.world->GetAnimationManager()->GetAt(0);
        EXPECT_EQ(animation->GetClassId(), 0x69E45EC1u);
        EXPECT_TRUE(animation->GetName().IsEqual("walk"));
        ASSERT_EQ(animation->GetTrackCount(), 3u);
        EXPECT_EQ(animation->GetTrackEntry(1).m_uiTargetIndex, 3u);
        EXPECT_EQ(animation->GetTrackEntry(2).m_pTrack->GetClassId(), CConstantAnimTrack::kClassId);
        EXPECT_EQ(animation->GetTrackEntry(2).m_pTrack->GetRefCount(), 1);
        // As stored: the span was not recomputed with the third track.
        EXPECT_EQ(animation->GetNumTargets(), kStoredTargets);
        EXPECT_EQ(animation->GetStartTime(), 0.0f);
        EXPECT_EQ(animation->GetEndTime(), kTrackEnd);

        ASSERT_EQ(loaded.world->GetAnimatorManager()->GetSize(), 1u);
        CAnimator* animator = loaded.world->GetAnimatorManager()->GetAt(0);
        EXPECT_EQ(animator->GetClassId(), 0xEA987AFDu);
        EXPECT_TRUE(animator->GetName().IsEqual("runner"));
        ASSERT_EQ(animator->GetEntries().size(), 2u);
        EXPECT_EQ(animator->GetEntries()[0].m_pAnimation, animation);
        EXPECT_EQ(animator->GetEntries()[1].m_fWeight, 0.25f);
        // The world's list and the animator's two entries.
        EXPECT_EQ(animation->GetRefCount(), 3);
        ASSERT_EQ(animator->GetTargets().size(), 2u);
        EXPECT_EQ(animator->GetTargets()[0], loaded.Bone(0));
        EXPECT_EQ(animator->GetTargets()[1], loaded.Bone(1));
        ASSERT_EQ(animator->GetTechniques().size(), 1u);
        CAnimator::IBTechnique* technique = animator->GetTechniques()[0];
        EXPECT_EQ(technique->GetClassId(), 0xADB7EC43u);
        EXPECT_EQ(technique->GetOwner(), animator);
        EXPECT_EQ(technique->GetRefCount(), 1);

        // The loaded objects work in place: the blend fills the loaded results, and the
        // palette is compiled from the loaded bones.
        ASSERT_EQ(animator->GetResults().size(), 1u);
        ASSERT_EQ(animator->GetResults()[0].size(), 6u);
        technique->Update();
        SAnimSRT expected = SAnimSRT::Identity();
        animation->GetTrackEntry(2).m_pTrack->CalculateAnimSRT(expected, 0.0f);
        EXPECT_TRUE(SameTurn(animator->GetResults()[0][5].m_qRotation, expected.m_qRotation));
        CSkeleton::Palette palette;
        skeleton->CompileSkinMatrixPalette(palette, 0);
        ASSERT_EQ(palette.size(), 3u);
        EXPECT_TRUE(Near(palette[2], loaded.Bone(2)->GetBoneMatrix() * loaded.Bone(2)->GetWorldMatrix(), 0.0f));

        // Releasing the image destroys the world and the skeleton and everything they hold.
        loaded.memory.ReleaseMemory();
    }
    EXPECT_TRUE(heaps.Balanced());
}

TEST_F(SkeletonArchive, AnotherWorldTakesTheAnimationsAndAnimatorsOnce) {
    Write(true);
    Loaded loaded;
    ASSERT_FALSE(loaded.corrupt);
    CAnimation* animation = loaded.world->GetAnimationManager()->GetAt(0);
    CAnimator* animator = loaded.world->GetAnimatorManager()->GetAt(0);
    const int animationCount = animation->GetRefCount();
    const int animatorCount = animator->GetRefCount();

    CWorld* empty = NOX_NEW CWorld;
    CWorld* holding = NOX_NEW CWorld;
    CAnimation* own = NOX_NEW CAnimation;
    holding->GetAnimationManager()->Add(own);
    Release(own);
    for (CWorld* into : {empty, holding}) {
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(into->TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr,
                                              loaded.world->GetAnimationManager(), loaded.world->GetAnimatorManager(),
                                              nullptr),
                      1);
        }
    }
    EXPECT_EQ(empty->GetAnimationManager()->GetSize(), 1u);
    EXPECT_EQ(empty->GetAnimatorManager()->GetSize(), 1u);
    ASSERT_EQ(holding->GetAnimationManager()->GetSize(), 2u);
    EXPECT_EQ(holding->GetAnimationManager()->GetAt(1), animation);
    EXPECT_EQ(holding->GetAnimatorManager()->GetAt(0), animator);
    EXPECT_EQ(animation->GetRefCount(), animationCount + 2);
    EXPECT_EQ(animator->GetRefCount(), animatorCount + 2);
    // The worlds that took them go before the image.
    Release(empty);
    Release(holding);
    EXPECT_EQ(animation->GetRefCount(), animationCount);
    loaded.memory.ReleaseMemory();
}

namespace {

// The files of an archive whose one root is the object.
template <class T>
AnimTest::ArchiveFiles WriteOne(T* root) {
    TestSupport::MemoryFileSystem fs;
    GArchive writer;
    writer.StartWrite();
    writer.AddRoot(root);
    AnimTest::ArchiveFiles files;
    if (writer.EndWrite() == ARCHIVE_OK && writer.SaveFiles("host:one") == ARCHIVE_OK) {
        files.bin = fs.Get("host:one.bin");
        files.ptr = fs.Get("host:one.ptr");
    }
    return files;
}

// The root of the files, loaded: null when the archive was refused.
template <class T>
struct LoadedOne {
    GLoadArchiveMemory memory;
    T* root = nullptr;
    bool corrupt = true;
    explicit LoadedOne(const AnimTest::ArchiveFiles& files) {
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:one.bin", files.bin);
        fs.Put("host:one.ptr", files.ptr);
        GArchive archive;
        if (archive.StartLoad("host:one", memory) != ARCHIVE_OK) return;
        archive.GetDeserializedData(root);
        corrupt = archive.IsCorrupt();
        archive.EndLoad();
    }
};

unsigned long long Word(const std::string& bin, unsigned int imageOffset) {
    unsigned long long value = 0;
    if (32 + imageOffset + 8 <= bin.size()) std::memcpy(&value, bin.data() + 32 + imageOffset, 8);
    return value;
}

// The pointer word at the image offset becomes null: its entry leaves the pointer file.
void MakeNull(AnimTest::ArchiveFiles& files, unsigned int imageOffset) {
    AnimTest::Poke(files.bin, imageOffset, 0ull);
    u32 count = 0;
    std::memcpy(&count, files.ptr.data() + 8, 4);
    for (u32 i = 0; i < count; ++i) {
        u32 entry = 0;
        std::memcpy(&entry, files.ptr.data() + 32 + 4 * i, 4);
        if (entry != imageOffset) continue;
        files.ptr.erase(32 + 4 * i, 4);
        --count;
        std::memcpy(&files.ptr[8], &count, 4);
        return;
    }
    ADD_FAILURE() << "no pointer entry at " << imageOffset;
}

// Image offset of a member of the object at root offset.
template <class T, class M>
unsigned int MemberOffset(const std::string& bin, const T& object, const M& member) {
    return AnimTest::RootOffset(bin, 0) +
           static_cast<unsigned int>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object));
}

constexpr unsigned int kArrayStorage = 8;  // a growable array: count, capacity, storage pointer

}  // namespace

// Every use of a skeleton's list takes each entry for a bone, and the blend and the span
// read every animation entry's track: images that break this are refused.
TEST_F(SkeletonArchive, AListEntryThatIsMissingOrNotABoneIsRefused) {
    CSkeleton* skeleton = CSkeletonManager::Create();
    CBone* bones[2] = {NewBone(GMatrix(GMatrix::IdentityFlag)), NewBone(GMatrix(GMatrix::IdentityFlag))};
    for (CBone*& bone : bones) {
        skeleton->AddBone(bone);
        Release(bone);
    }
    const AnimTest::ArchiveFiles good = WriteOne(skeleton);
    ASSERT_FALSE(good.bin.empty());
    const unsigned int storage = static_cast<unsigned int>(
        Word(good.bin, MemberOffset(good.bin, *skeleton, skeleton->GetBones()) + kArrayStorage));

    {
        AnimTest::ArchiveFiles files = good;
        MakeNull(files, storage + 8);
        LoadedOne<CSkeleton> loaded(files);
        EXPECT_TRUE(loaded.corrupt);
        EXPECT_EQ(loaded.root, nullptr);
    }
    {
        // The second entry names the skeleton itself.
        AnimTest::ArchiveFiles files = good;
        AnimTest::Poke(files.bin, storage + 8, static_cast<unsigned long long>(AnimTest::RootOffset(files.bin, 0)));
        LoadedOne<CSkeleton> loaded(files);
        EXPECT_TRUE(loaded.corrupt);
        EXPECT_EQ(loaded.root, nullptr);
    }
    {
        LoadedOne<CSkeleton> loaded(good);
        EXPECT_FALSE(loaded.corrupt);
        ASSERT_NE(loaded.root, nullptr);
        EXPECT_EQ(loaded.root->GetBoneCount(), 2u);
        loaded.memory.ReleaseMemory();
    }
    Release(skeleton);

    CAnimation* animation = NOX_NEW CAnimation;
    IAnimTrack* track = Constant(Turn(GVector3(0, 0, 1), 0.5f), GVector3(1, 2, 3));
    animation->AddTrack(track, 0);
    animation->AddTrack(track, 1);
    Release(track);
    AnimTest::ArchiveFiles files = WriteOne(animation);
    ASSERT_FALSE(files.bin.empty());
    const unsigned int tracks = static_cast<unsigned int>(
        Word(files.bin, MemberOffset(files.bin, *animation, animation->GetTracks()) + kArrayStorage));
    MakeNull(files, tracks + sizeof(CAnimation::SAnimTrackEntry));
    LoadedOne<CAnimation> loaded(files);
    EXPECT_TRUE(loaded.corrupt);
    EXPECT_EQ(loaded.root, nullptr);
    Release(animation);
}

// The rig of the fuzz target loads and is used as written.
TEST(SkeletonRigArchive, TheRigLoadsWithItsSkeletonAndAnimator) {
    AnimTest::TrackClassesScope tracks;
    AnimationClassesScope classes;
    const AnimTest::ArchiveFiles files = SkeletonRig::Write();
    ASSERT_FALSE(files.bin.empty());
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:rig.bin", files.bin);
    fs.Put("host:rig.ptr", files.ptr);
    GLoadArchiveMemory memory;
    GArchive archive;
    ASSERT_EQ(archive.StartLoad("host:rig", memory), ARCHIVE_OK);
    CSkeleton* skeleton = nullptr;
    CAnimator* animator = nullptr;
    archive.GetDeserializedData(skeleton);
    archive.GetDeserializedData(animator);
    ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
    archive.EndLoad();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(skeleton->GetBoneCount(), 3u);
    ASSERT_EQ(animator->GetTargets().size(), 2u);
    EXPECT_EQ(animator->GetTargets()[1], skeleton->GetBone(1));
    EXPECT_EQ(animator->GetEntries()[0].m_pAnimation->GetNumTargets(), 4u);
    memory.ReleaseMemory();
}

// Seeds of the fuzz target skeletons: edit records (flags, little-endian 16-bit offset
// into the file, byte) of the rig's archive.
TEST(SkeletonRigArchive, FuzzSeedsAimAtTheListsAndIndices) {
    AnimTest::TrackClassesScope tracks;
    AnimationClassesScope classes;
    const AnimTest::ArchiveFiles files = SkeletonRig::Write();
    ASSERT_FALSE(files.bin.empty());
    auto edit = [](unsigned int fileOffset, unsigned char byte) {
        std::string r(4, '\0');
        r[1] = static_cast<char>(fileOffset & 0xFF);
        r[2] = static_cast<char>(fileOffset >> 8);
        r[3] = static_cast<char>(byte);
        return r;
    };
    auto at = [](const void* object, const void* member) {
        return static_cast<unsigned int>(static_cast<const char*>(member) - static_cast<const char*>(object));
    };
    CSkeleton* skeleton = CSkeletonManager::Create();
    CAnimator* animator = NOX_NEW CAnimator;
    CAnimation* animation = NOX_NEW CAnimation;
    const unsigned int skeletonAt = AnimTest::RootOffset(files.bin, SkeletonRig::kSkeletonRoot);
    const unsigned int animatorAt = AnimTest::RootOffset(files.bin, SkeletonRig::kAnimatorRoot);
    const auto bones = static_cast<unsigned int>(Word(files.bin, skeletonAt + at(skeleton, &skeleton->GetBones()) + 8));
    const auto entries =
        static_cast<unsigned int>(Word(files.bin, animatorAt + at(animator, &animator->GetEntries()) + 8));
    const auto animationAt = static_cast<unsigned int>(Word(files.bin, entries));
    const auto trackEntries =
        static_cast<unsigned int>(Word(files.bin, animationAt + at(animation, &animation->GetTracks()) + 8));
    Release(animation);
    Release(animator);
    Release(skeleton);

    const std::string first(1, '\0');
    TestSupport::MatchSeed("skeletons", "unchanged", first);
    TestSupport::MatchSeed("skeletons", "palette_at_one", std::string(1, '\1'));
    // The second track's target index past the four result samples.
    TestSupport::MatchSeed("skeletons", "target_index",
                           first + edit(32 + trackEntries + sizeof(CAnimation::SAnimTrackEntry) + 8, 0x40));
    // The third bone entry moved into the middle of another object.
    TestSupport::MatchSeed("skeletons", "bone_entry", first + edit(32 + bones + 16, 0x08));
    std::string cut = first;
    cut += static_cast<char>(2);  // cut the image
    cut += edit(32 + animationAt, 0).substr(1);
    TestSupport::MatchSeed("skeletons", "image_cut", cut);
}

// The record sizes docs/formats/skeletons-and-animators.md gives for this host.
TEST(SkeletonRigArchive, RecordSizesAreThoseTheFormatNoteGives) {
    EXPECT_EQ(sizeof(CBone), 296u);
    EXPECT_EQ(sizeof(CSkeleton), 32u);
    EXPECT_EQ(sizeof(CAnimation), 72u);
    EXPECT_EQ(sizeof(CAnimation::SAnimTrackEntry), 16u);
    EXPECT_EQ(sizeof(CAnimator), 176u);
    EXPECT_EQ(sizeof(CAnimator::SAnimEntry), 16u);
    EXPECT_EQ(sizeof(CAnimator::CDefaultBTechnique), 24u);
}
