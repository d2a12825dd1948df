// Fuzz target of skeletons, bones, animations and animators read from archives: the rig
// of tests/Engine/Support/SkeletonRig.h, written by the archive writer, edited, loaded in
// place, then used the way the engine uses them: the default technique's blend, the span
// recomputed, the skin palette compiled, the skeleton copied into a world, the animator
// cleared.
//
// Input: 4-byte edit records after a first byte: flags (bit 0: the pointer file rather
// than the image; bit 1: cut the file at the offset instead of writing a byte), a
// little-endian 16-bit offset (modulo the file's size), a byte value. Bit 0 of the first
// byte makes the palette start at entry 1.
#include <cstdint>
#include <string>

#include "Engine/World/CWorld.h"
#include "fuzz/FuzzParts.h"
#include "tests/Engine/Support/SkeletonRig.h"

namespace {

struct Canonical {
    AnimTest::ArchiveFiles files;
    Canonical() {
        NOX::RegisterAnimTrackClasses();
        NOX::RegisterAnimationClasses();
        files = SkeletonRig::Write();
    }
};

float Use(NOX::CSkeleton* skeleton, NOX::CAnimator* animator, uint8_t first) {
    float sum = 0.0f;
    if (animator) {
        for (unsigned long i = 0; i < animator->GetTechniques().size(); ++i) {
            if (NOX::CAnimator::IBTechnique* technique = animator->GetTechniques()[i]) technique->Update();
        }
        for (unsigned long i = 0; i < animator->GetEntries().size(); ++i) {
            if (NOX::CAnimation* animation = animator->GetEntries()[i].m_pAnimation) {
                animation->Synchronize();
                sum += animation->GetEndTime();
            }
        }
        if (!animator->GetResults().empty() && !animator->GetResults()[0].empty()) {
            sum += animator->GetResults()[0][0].m_qRotation.w;
        }
    }
    if (skeleton) {
        NOX::CSkeleton::Palette palette;
        skeleton->CompileSkinMatrixPalette(palette, first & 1u);
        if (!palette.empty()) sum += palette[palette.size() - 1].m[12];
        NOX::CWorld* world = NOX_NEW NOX::CWorld;
        NOX::CSkeleton* copy = NOX::CSkeletonManager::Create();
        skeleton->Copy(*copy, world);
        sum += static_cast<float>(copy->GetBoneCount());
        NOX::Release(copy);
        NOX::Release(world);
    }
    if (animator) animator->Clear();
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    std::string files[2] = {canonical.files.bin, canonical.files.ptr};
    FuzzParts::ApplyEdits(data, size, files, 2);
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:fuzz.bin", files[0]);
    fs.Put("host:fuzz.ptr", files[1]);
    volatile float sink = 0;
    NOX::GLoadArchiveMemory memory;
    {
        NOX::GArchive archive;
        if (archive.StartLoad("host:fuzz", memory) == NOX::ARCHIVE_OK) {
            NOX::CSkeleton* skeleton = nullptr;
            NOX::CAnimator* animator = nullptr;
            archive.GetDeserializedData(skeleton);
            archive.GetDeserializedData(animator);
            if (!archive.IsCorrupt()) sink = sink + Use(skeleton, animator, size ? data[0] : 0);
            archive.EndLoad();
        }
    }
    memory.ReleaseMemory();
    (void)sink;
    return 0;
}
