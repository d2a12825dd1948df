// Fuzz target of animation tracks read from archives: one track of each of the seven
// kinds (tests/Engine/Support/AnimTrackTestSupport.h), written by the archive writer,
// edited, loaded in place, then used the way the animation code uses them: evaluated at
// times in and out of their range, rising and falling, their keys read and removed, and
// each of the four rewriting operations run.
//
// Input: 4-byte edit records after a first byte: flags (bit 0: the pointer file rather
// than the image; bit 1: cut the file at the offset instead of writing a byte), a
// little-endian 16-bit offset (modulo the file's size), a byte value. The first byte
// picks which rewriting operation runs.
#include <cstdint>
#include <string>

#include "Core/GMatrix.h"
#include "fuzz/FuzzParts.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"

namespace {

struct Canonical {
    AnimTest::ArchiveFiles files;
    Canonical() {
        NOX::RegisterAnimTrackClasses();
        AnimTest::SevenTracks tracks;
        files = AnimTest::WriteTracks(tracks.tracks, AnimTest::SevenTracks::kCount);
    }
};

float Use(NOX::IAnimTrack* track, uint8_t operation) {
    float sum = static_cast<float>(track->GetClassId() + track->GetInterpType());
    const float start = track->GetStartTime();
    const float end = track->GetEndTime();
    const float times[] = {start - 1.0f, start, 0.5f * (start + end), end, end + 1.0f, start + 0.1f, 2.0f};
    NOX::SAnimSRT sample = NOX::SAnimSRT::Identity();
    for (float t : times) {
        track->CalculateAnimSRT(sample, t);
        sum += sample.m_qRotation.w + sample.m_vTranslation.x;
    }
    const NOX::SAnimSRT x = NOX::SAnimSRT::Identity();
    NOX::GMatrix axes(NOX::GMatrix::IdentityFlag);
    switch (operation % 5) {
        case 0:
            track->Transform(x);
            break;
        case 1:
            track->PreTransform(x);
            break;
        case 2:
            track->ChangeCoordSystemType(axes, axes);
            break;
        case 3:
            track->ConvertToDeltaAnimTrack(end);
            break;
        default:
            break;
    }
    if (track->IsKeyFramed()) {
        auto* keyed = static_cast<NOX::IAnimTrackKeyFramed*>(track);
        const unsigned int n = keyed->GetKeyFramesNumber();
        for (unsigned int k = 0; k <= n; ++k) sum += keyed->GetKeyFrameTime(k);
        keyed->RemoveKeyFrame(operation % 4);
        keyed->RemoveKeyFrame(n);
    }
    track->CalculateAnimSRT(sample, start);
    return sum + sample.m_qRotation.x;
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
            NOX::IAnimTrack* roots[AnimTest::SevenTracks::kCount] = {};
            for (NOX::IAnimTrack*& root : roots) archive.GetDeserializedData(root);
            if (!archive.IsCorrupt()) {
                for (NOX::IAnimTrack* root : roots) {
                    if (root) sink = sink + Use(root, size ? data[0] : 0);
                }
            }
            archive.EndLoad();
        }
    }
    // The release gives back the roots' references (loading settled every count) and
    // unlocks the image.
    memory.ReleaseMemory();
    (void)sink;
    return 0;
}
