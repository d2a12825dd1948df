// Animation tracks in archive images, written by the project's archive writer and loaded
// in place: every kind comes back with its class id, interpolation code and keys and
// evaluates as the track it was written from; the conversion words of an Euler track
// come from its order, whatever the image held; a track that breaks the rules of its
// keys or stores an order outside the six is refused; releasing the image frees nothing
// inside it. The fuzz target's seeds are edit records aimed at the tracks' words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/EulerRotation.h"
#include "Core/TRegistry.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "tests/Engine/Support/AnimTrackTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/FuzzSeeds.h"

using namespace NOX;
using namespace AnimTest;

namespace {

const unsigned int kInterpTypes[SevenTracks::kCount] = {0, 1, 3, 1, 3, 2, 2};
// Roots of the seven tracks in an archive of SevenTracks.
enum { kConstant, kQuatLinear, kQuatCubic, kEulerLinear, kHermite, kBezierC1, kBezierC0 };
const float kProbeTimes[] = {-1.0f, 0.5f, 1.0f, 1.5f, 2.2f, 3.9f, 4.0f, 7.0f, 0.7f};

struct Loaded {
    GLoadArchiveMemory memory;
    IAnimTrack* roots[SevenTracks::kCount] = {};
    bool corrupt = true;
    int result = 0;

    explicit Loaded(const ArchiveFiles& files) {
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:load.bin", files.bin);
        fs.Put("host:load.ptr", files.ptr);
        GArchive archive;
        result = archive.StartLoad("host:load", memory);
        if (result != ARCHIVE_OK) return;
        for (IAnimTrack*& root : roots) archive.GetDeserializedData(root);
        corrupt = archive.IsCorrupt();
        archive.EndLoad();
    }
};

void ExpectSameSample(const SAnimSRT& a, const SAnimSRT& b) {
    EXPECT_EQ(std::memcmp(&a.m_qRotation, &b.m_qRotation, sizeof(GQuaternion)), 0);
    EXPECT_EQ(std::memcmp(&a.m_vTranslation, &b.m_vTranslation, sizeof(GVector3)), 0);
}

// The image offset of key index's time in a key-framed root of the archive.
unsigned int KeyTimeOffset(const std::string& bin, int root, unsigned int index, unsigned int keySize) {
    const unsigned int track = RootOffset(bin, root);
    unsigned long long storage = 0;
    std::memcpy(&storage, bin.data() + 32 + track + kKeyStorageOffset, 8);
    return static_cast<unsigned int>(storage) + index * keySize + keySize - 4;
}

}  // namespace

TEST(AnimTrackArchive, OneTrackOfEachKindLoadsInPlaceAndEvaluatesAsWritten) {
    TrackClassesScope classes;
    SevenTracks written;
    ArchiveFiles files = WriteTracks(written.tracks, SevenTracks::kCount);
    ASSERT_FALSE(files.bin.empty());
    // Whatever the image holds in the conversion words of the ZXY track, loading takes
    // them from its order.
    const unsigned int linear = RootOffset(files.bin, kEulerLinear);
    Poke(files.bin, linear + kEulerToQuatOffset, 0x1111111111111111ull);
    Poke(files.bin, linear + kQuatToEulerOffset, reinterpret_cast<unsigned long long>(&EulerRad2QuatXYZ));

    EngineTest::HeapWatch heaps;
    {
        Loaded loaded(files);
        ASSERT_EQ(loaded.result, ARCHIVE_OK);
        ASSERT_FALSE(loaded.corrupt);
        for (int i = 0; i < SevenTracks::kCount; ++i) {
            IAnimTrack* track = loaded.roots[i];
            ASSERT_NE(track, nullptr) << i;
            EXPECT_EQ(track->GetClassId(), kTrackClassIds[i]) << i;
            EXPECT_EQ(track->GetInterpType(), kInterpTypes[i]) << i;
            EXPECT_EQ(track->IsKeyFramed(), i != kConstant) << i;
            EXPECT_EQ(track->GetRefCount(), 1) << i;
            EXPECT_EQ(track->GetStartTime(), written.tracks[i]->GetStartTime()) << i;
            EXPECT_EQ(track->GetEndTime(), written.tracks[i]->GetEndTime()) << i;
            if (track->IsKeyFramed()) {
                auto* keyed = static_cast<IAnimTrackKeyFramed*>(track);
                ASSERT_EQ(keyed->GetKeyFramesNumber(), 3u) << i;
                for (unsigned int k = 0; k < 3; ++k) EXPECT_EQ(keyed->GetKeyFrameTime(k), kTimes[k]) << i;
            }
            for (float t : kProbeTimes) {
                SAnimSRT expected = SAnimSRT::Identity();
                SAnimSRT got = SAnimSRT::Identity();
                written.tracks[i]->CalculateAnimSRT(expected, t);
                track->CalculateAnimSRT(got, t);
                SCOPED_TRACE(testing::Message() << "track " << i << " at " << t);
                ExpectSameSample(got, expected);
            }
        }
        auto* zxy = static_cast<CEulerLinearAnimTrack*>(loaded.roots[kEulerLinear]);
        EXPECT_EQ(zxy->GetRotationOrder(), 4u);
        SAnimSRT onKey = SAnimSRT::Identity();
        zxy->CalculateAnimSRT(onKey, kTimes[1]);
        GQuaternion expected;
        EulerRad2QuatZXY(zxy->GetKeyFrame(1).m_vRotation, expected);
        EXPECT_EQ(onKey.m_qRotation.x, expected.x);
        EXPECT_EQ(onKey.m_qRotation.y, expected.y);
        EXPECT_EQ(onKey.m_qRotation.z, expected.z);
        EXPECT_EQ(onKey.m_qRotation.w, expected.w);
        // Evaluating, transforming and removing keys work on the image in place.
        zxy->RemoveKeyFrame(0);
        loaded.roots[kQuatCubic]->ConvertToDeltaAnimTrack(kTimes[2]);
        // The release gives back the roots' references: every track goes, and nothing
        // inside the image is freed (the sanitizer would stop a free of image memory).
        loaded.memory.ReleaseMemory();
    }
    EXPECT_TRUE(heaps.Balanced());
}

// A track whose keys were all removed is stored and loaded as it was left.
TEST(AnimTrackArchive, AnEmptiedTrackLoadsAndGivesTheIdentity) {
    TrackClassesScope classes;
    SevenTracks written;
    auto* cubic = static_cast<CQuaternionCubicAnimTrack*>(written.tracks[kQuatCubic]);
    for (int i = 0; i < 3; ++i) cubic->RemoveKeyFrame(0);
    ArchiveFiles files = WriteTracks(written.tracks, SevenTracks::kCount);
    Loaded loaded(files);
    ASSERT_FALSE(loaded.corrupt);
    ASSERT_NE(loaded.roots[kQuatCubic], nullptr);
    EXPECT_EQ(static_cast<IAnimTrackKeyFramed*>(loaded.roots[kQuatCubic])->GetKeyFramesNumber(), 0u);
    SAnimSRT sample = SAnimSRT::Identity();
    sample.m_qRotation = GQuaternion(1, 2, 3, 4);
    sample.m_vTranslation = GVector3(5, 6, 7);
    loaded.roots[kQuatCubic]->CalculateAnimSRT(sample, 1.0f);
    EXPECT_EQ(sample.m_qRotation.w, 1.0f);
    EXPECT_EQ(sample.m_qRotation.x, 0.0f);
    EXPECT_EQ(sample.m_vTranslation, GVector3(0, 0, 0));
}

// Words of a stored track that would send the key search past its keys, or index the
// six-entry conversion tables past their end: the archive is refused.
TEST(AnimTrackArchive, TracksThatBreakTheRulesOfTheirKeysAreRefused) {
    TrackClassesScope classes;
    SevenTracks written;
    const ArchiveFiles good = WriteTracks(written.tracks, SevenTracks::kCount);
    ASSERT_FALSE(good.bin.empty());
    struct Case {
        const char* what;
        int root;
        unsigned int offset;  // in the track record; 0: a key time (below)
        unsigned int value;
        bool isFloat;
        float floatValue;
    };
    const Case cases[] = {
        {"cached index at the count", kQuatLinear, kCachedIndexOffset, 3, false, 0},
        {"cached index far past the keys", kBezierC0, kCachedIndexOffset, 0x7FFFFFFF, false, 0},
        {"start before the first key", kHermite, kStartOffset, 0, true, 0.25f},
        {"end after the last key", kQuatCubic, kEndOffset, 0, true, 9.0f},
        {"start not a number", kEulerLinear, kStartOffset, 0x7FC00000, false, 0},
        {"more keys than room", kBezierC1, kKeyCountOffset, 4, false, 0},
        {"order 6", kBezierC1, kRotationOrderOffset, 6, false, 0},
        {"order far outside", kBezierC0, kRotationOrderOffset, 0xFFFFFFFF, false, 0},
        {"key times that do not rise", kEulerLinear, 0, 0, true, kTimes[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveFiles files = good;
        const unsigned int at = c.offset ? RootOffset(files.bin, c.root) + c.offset
                                         : KeyTimeOffset(files.bin, c.root, 1, sizeof(SEulerLinearKeyFrame));
        if (c.isFloat) {
            Poke(files.bin, at, c.floatValue);
        } else {
            Poke(files.bin, at, c.value);
        }
        Loaded loaded(files);
        EXPECT_EQ(loaded.result, ARCHIVE_OK);
        EXPECT_TRUE(loaded.corrupt);
        // The refused track and every root fetched after it are null.
        for (int i = c.root; i < SevenTracks::kCount; ++i) EXPECT_EQ(loaded.roots[i], nullptr) << i;
    }
    Loaded unchanged(good);
    EXPECT_FALSE(unchanged.corrupt);
}

// Each Create gives an empty track with one reference, of the class the registries name.
TEST(AnimTrackArchive, EveryKindIsRegisteredAndCreatedEmpty) {
    TrackClassesScope classes;
    TRegistry<IAnimTrack>* registry = TRegistry<IAnimTrack>::GetInstance();
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    ASSERT_NE(registry, nullptr);
    ASSERT_NE(stored, nullptr);
    for (int i = 0; i < SevenTracks::kCount; ++i) {
        SCOPED_TRACE(i);
        TRegistry<IAnimTrack>::CreateFunc create = registry->GetCreateFunc(kTrackClassIds[i]);
        ASSERT_NE(create, nullptr);
        IAnimTrack* track = create();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetClassId(), kTrackClassIds[i]);
        ASSERT_NE(stored->FindById(kTrackClassIds[i]), nullptr);
        EXPECT_EQ(stored->FindById(kTrackClassIds[i])->vtable, *reinterpret_cast<void**>(track));
        EXPECT_EQ(track->GetRefCount(), 1);
        EXPECT_EQ(track->GetStartTime(), 0.0f);
        EXPECT_EQ(track->GetEndTime(), 0.0f);
        if (track->IsKeyFramed()) {
            EXPECT_EQ(static_cast<IAnimTrackKeyFramed*>(track)->GetKeyFramesNumber(), 0u);
        }
        Release(track);
    }
    auto* euler = New<CEulerHermiteC1AnimTrack>();
    EXPECT_EQ(euler->GetRotationOrder(), 0u);
    EXPECT_FALSE(euler->SetRotationOrder(6));
    EXPECT_EQ(euler->GetRotationOrder(), 0u);
    Release(euler);
}

namespace {

// In a child process, so that the registrations do not outlive the test.
void RegisterTheTableAndCount() {
    RegisterPlatformClasses();
    int held = 0;
    for (unsigned int id : kTrackClassIds) {
        const bool created = TRegistry<IAnimTrack>::GetInstance()->GetCreateFunc(id) != nullptr;
        const bool stored = TSingleton<CSerializationRegistry>::GetInstance()->IsRegistered(id);
        held += created && stored ? 1 : 0;
    }
    std::fprintf(stderr, "%d of 7 track kinds registered\n", held);
    std::_Exit(0);
}

}  // namespace

// The platform start's table enters the seven kinds in both registries.
TEST(AnimTrackArchive, ThePlatformStartRegistersEveryKind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RegisterTheTableAndCount(), testing::ExitedWithCode(0), "7 of 7 track kinds registered");
    GTEST_FLAG_SET(death_test_style, "fast");
}

namespace {

// Images are memory images of this host: the words the walk visits lie where the
// format note says.
struct TrackPeek : CEulerBezierC0Point3AnimTrack {
    unsigned int At(const void* field) const {
        return static_cast<unsigned int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(this));
    }
    void Check() const {
        EXPECT_EQ(At(&m_fStartTime), kStartOffset);
        EXPECT_EQ(At(&m_fEndTime), kEndOffset);
        EXPECT_EQ(At(&m_uiCachedKeyIndex), kCachedIndexOffset);
        EXPECT_EQ(At(&m_KeyFrames), kKeyCountOffset);
        EXPECT_EQ(At(&m_uiRotationOrder), kRotationOrderOffset);
        EXPECT_EQ(At(&m_pfnEulerToQuat), kEulerToQuatOffset);
        EXPECT_EQ(At(&m_pfnQuatToEuler), kQuatToEulerOffset);
    }
};

}  // namespace

TEST(AnimTrackArchive, TrackRecordsHaveTheHostLayoutTheNoteGives) {
    TrackPeek peek;
    peek.Check();
    EXPECT_EQ(sizeof(CConstantAnimTrack), 48u);
    EXPECT_EQ(sizeof(CQuaternionLinearAnimTrack), 40u);
    EXPECT_EQ(sizeof(CQuaternionCubicAnimTrack), 40u);
    EXPECT_EQ(sizeof(CEulerLinearAnimTrack), 64u);
    EXPECT_EQ(sizeof(CEulerHermiteC1AnimTrack), 64u);
    EXPECT_EQ(sizeof(CEulerBezierC0Point3AnimTrack), 64u);
    EXPECT_EQ(sizeof(CEulerBezierC1AnimTrack), 72u);
}

// Seeds of the fuzz target anim_tracks: edit records (flags, little-endian 16-bit
// offset into the file, byte) of the archive that SevenTracks writes.
TEST(AnimTrackArchive, FuzzSeedsAimAtTheTracksWords) {
    TrackClassesScope classes;
    SevenTracks written;
    const ArchiveFiles files = WriteTracks(written.tracks, SevenTracks::kCount);
    ASSERT_FALSE(files.bin.empty());
    auto edit = [](unsigned int fileOffset, unsigned char byte) {
        std::string r(4, '\0');
        r[1] = static_cast<char>(fileOffset & 0xFF);
        r[2] = static_cast<char>(fileOffset >> 8);
        r[3] = static_cast<char>(byte);
        return r;
    };
    auto field = [&](int root, unsigned int offset) { return 32 + RootOffset(files.bin, root) + offset; };
    const std::string first(1, '\0');
    TestSupport::MatchSeed("anim_tracks", "unchanged", first);
    TestSupport::MatchSeed("anim_tracks", "order_word", first + edit(field(kBezierC1, kRotationOrderOffset), 6));
    TestSupport::MatchSeed("anim_tracks", "cached_index", first + edit(field(kQuatLinear, kCachedIndexOffset), 1) +
                                                             edit(field(kHermite, kCachedIndexOffset), 2));
    TestSupport::MatchSeed("anim_tracks", "key_count", first + edit(field(kBezierC0, kKeyCountOffset), 2));
    TestSupport::MatchSeed("anim_tracks", "key_time",
                           first + edit(32 + KeyTimeOffset(files.bin, kEulerLinear, 2, sizeof(SEulerLinearKeyFrame)) + 3, 0x40));
    TestSupport::MatchSeed("anim_tracks", "end_time", first + edit(field(kQuatCubic, kEndOffset) + 3, 0x41));
    std::string cut = first;
    cut += static_cast<char>(2);  // cut the image
    cut += edit(field(kBezierC0, 0), 0).substr(1);
    TestSupport::MatchSeed("anim_tracks", "image_cut", cut);
}
