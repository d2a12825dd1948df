// Helpers of the animation track tests, benchmark and fuzz target: tracks built in code
// with their keys, the archive of one track of each kind that the project's archive
// writer makes of them, and where the walked words of a track lie in its image record.
// Header-only, so that programs outside the test suite can use it.
#pragma once
#include <cstring>
#include <string>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/AnimTrackClasses.h"
#include "Engine/Animation/CConstantAnimTrack.h"
#include "Engine/Animation/CEulerBezierC0Point3AnimTrack.h"
#include "Engine/Animation/CEulerBezierC1AnimTrack.h"
#include "Engine/Animation/CEulerHermiteC1AnimTrack.h"
#include "Engine/Animation/CEulerLinearAnimTrack.h"
#include "Engine/Animation/CQuaternionCubicAnimTrack.h"
#include "Engine/Animation/CQuaternionLinearAnimTrack.h"
#include "tests/Support/MemoryFileSystem.h"

namespace AnimTest {

using NOX::GQuaternion;
using NOX::GVector3;

// The seven class ids, in the order of the platform table.
constexpr unsigned int kTrackClassIds[7] = {0x991199ABu, 0x011A7E53u, 0xE521B7E5u, 0x5D6D202Du,
                                            0x4E5E111Eu, 0xE111E5BEu, 0x00810F4Cu};

// The track kinds registered for a test's life: the ids that neither registry held
// before are taken out again at its end, so the process is left as it was found.
class TrackClassesScope {
public:
    TrackClassesScope() {
        for (int i = 0; i < 7; ++i) m_bHeld[i] = Tracks()->IsRegistered(kTrackClassIds[i]);
        for (int i = 0; i < 7; ++i) m_bStored[i] = Stored()->IsRegistered(kTrackClassIds[i]);
        NOX::RegisterAnimTrackClasses();
    }
    ~TrackClassesScope() {
        for (int i = 0; i < 7; ++i) {
            if (!m_bHeld[i]) Tracks()->Unregister(kTrackClassIds[i]);
            if (!m_bStored[i]) Stored()->Unregister(kTrackClassIds[i]);
        }
    }
    TrackClassesScope(const TrackClassesScope&) = delete;
    TrackClassesScope& operator=(const TrackClassesScope&) = delete;

private:
    static NOX::TRegistry<NOX::IAnimTrack>* Tracks() { return NOX::TRegistry<NOX::IAnimTrack>::GetInstance(); }
    static NOX::CSerializationRegistry* Stored() { return NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance(); }
    bool m_bHeld[7];
    bool m_bStored[7];
};

// A new empty track of the kind.
template <class T>
T* New() {
    return static_cast<T*>(T::Create());
}

// Host offsets of the walked words of a track record (docs/formats/anim-tracks.md).
constexpr unsigned int kStartOffset = 12;
constexpr unsigned int kEndOffset = 16;
constexpr unsigned int kCachedIndexOffset = 20;
constexpr unsigned int kKeyCountOffset = 24;
constexpr unsigned int kKeyCapacityOffset = 28;
constexpr unsigned int kKeyStorageOffset = 32;
constexpr unsigned int kRotationOrderOffset = 40;
constexpr unsigned int kEulerToQuatOffset = 48;
constexpr unsigned int kQuatToEulerOffset = 56;

inline NOX::SEulerLinearKeyFrame EulerLinearKey(float time, const GVector3& rotation, const GVector3& translation) {
    NOX::SEulerLinearKeyFrame k;
    k.m_vRotation = rotation;
    k.m_vTranslation = translation;
    k.m_fTime = time;
    return k;
}

inline NOX::SEulerHermiteC1KeyFrame HermiteKey(float time, const GVector3& rotation, const GVector3& rotationTangent,
                                               const GVector3& translation, const GVector3& translationTangent) {
    NOX::SEulerHermiteC1KeyFrame k;
    k.m_vRotation = rotation;
    k.m_vRotationTangent = rotationTangent;
    k.m_vTranslation = translation;
    k.m_vTranslationTangent = translationTangent;
    k.m_fTime = time;
    return k;
}

inline NOX::SEulerBezierC1KeyFrame BezierC1Key(float time, const GVector3& rotation, const GVector3& rotationOut,
                                               const GVector3& translation, const GVector3& translationOut) {
    NOX::SEulerBezierC1KeyFrame k;
    k.m_vRotation = rotation;
    k.m_vRotationOutHandle = rotationOut;
    k.m_vTranslation = translation;
    k.m_vTranslationOutHandle = translationOut;
    k.m_fTime = time;
    return k;
}

// A Bezier C0 key whose handle values sit a third of the way to its neighbours' values
// (given as offsets), with handle times a third of the way to the neighbouring key times.
inline NOX::SEulerBezierC0Point3KeyFrame BezierC0Key(float time, const GVector3& rotation, const GVector3& translation,
                                                     float inTime, float outTime) {
    NOX::SEulerBezierC0Point3KeyFrame k;
    k.m_vRotation = rotation;
    k.m_vRotationInHandle = rotation - GVector3(0.05f, 0.02f, -0.01f);
    k.m_vRotationOutHandle = rotation + GVector3(0.05f, 0.02f, -0.01f);
    k.m_vTranslation = translation;
    k.m_vTranslationInHandle = translation - GVector3(0.5f, -0.25f, 0.125f);
    k.m_vTranslationOutHandle = translation + GVector3(0.5f, -0.25f, 0.125f);
    k.m_vRotationInTimes = GVector3(inTime, inTime, inTime);
    k.m_vRotationOutTimes = GVector3(outTime, outTime, outTime);
    k.m_vTranslationInTimes = GVector3(inTime, inTime, inTime);
    k.m_vTranslationOutTimes = GVector3(outTime, outTime, outTime);
    k.m_fTime = time;
    return k;
}

inline NOX::SQuaternionLinearKeyFrame QuatLinearKey(float time, const GQuaternion& rotation, const GVector3& translation) {
    NOX::SQuaternionLinearKeyFrame k;
    k.m_qRotation = rotation;
    k.m_vTranslation = translation;
    k.m_fTime = time;
    return k;
}

inline NOX::SQuaternionCubicKeyFrame QuatCubicKey(float time, const GQuaternion& rotation, const GQuaternion& first,
                                                  const GQuaternion& second, const GVector3& translation,
                                                  const GVector3& translationTangent) {
    NOX::SQuaternionCubicKeyFrame k;
    k.m_qRotation = rotation;
    k.m_qFirstInner = first;
    k.m_qSecondInner = second;
    k.m_vTranslation = translation;
    k.m_vTranslationTangent = translationTangent;
    k.m_fTime = time;
    k.m_uiPadding = 0;
    return k;
}

// A unit quaternion: the turn by angle (radians) about the axis.
inline GQuaternion Turn(const GVector3& axis, float angle) { return GQuaternion(axis, angle, NOX::eEulerRadFlag); }

// Key times of the built tracks: uneven segments.
constexpr float kTimes[3] = {0.5f, 1.5f, 4.0f};

// One track of each kind with three keys at kTimes, in the order of the platform table;
// the Euler tracks in the orders ZXY (4), YXZ (2), ZYX (5) and XYZ (0).
struct SevenTracks {
    static constexpr int kCount = 7;
    NOX::IAnimTrack* tracks[kCount];

    SevenTracks() {
        NOX::CConstantAnimTrack* constant = New<NOX::CConstantAnimTrack>();
        constant->SetRotation(Turn(GVector3(0, 1, 0), 0.7f));
        constant->SetTranslation(GVector3(1, 2, 3));
        auto* quatLinear = New<NOX::CQuaternionLinearAnimTrack>();
        auto* quatCubic = New<NOX::CQuaternionCubicAnimTrack>();
        auto* linear = New<NOX::CEulerLinearAnimTrack>();
        auto* hermite = New<NOX::CEulerHermiteC1AnimTrack>();
        auto* bezier = New<NOX::CEulerBezierC1AnimTrack>();
        auto* c0 = New<NOX::CEulerBezierC0Point3AnimTrack>();
        linear->SetRotationOrder(4);
        hermite->SetRotationOrder(2);
        bezier->SetRotationOrder(5);
        for (int i = 0; i < 3; ++i) {
            const float t = kTimes[i];
            const float f = static_cast<float>(i);
            const GVector3 e(0.1f + 0.2f * f, -0.3f * f, 0.25f * f);
            const GVector3 p(f, 2.0f * f - 1.0f, 0.5f * f * f);
            const GQuaternion q = Turn(GVector3(1, 2, 3), 0.4f * f + 0.1f);
            quatLinear->AddKeyFrame(QuatLinearKey(t, q, p));
            quatCubic->AddKeyFrame(QuatCubicKey(t, q, Turn(GVector3(0, 1, 0), 0.3f * f), Turn(GVector3(1, 0, 0), 0.2f + f),
                                                p, GVector3(0.5f, 0, -0.5f)));
            linear->AddKeyFrame(EulerLinearKey(t, e, p));
            hermite->AddKeyFrame(HermiteKey(t, e, GVector3(0.1f, 0.2f, -0.1f), p, GVector3(1, 0, 1)));
            bezier->AddKeyFrame(BezierC1Key(t, e, e + GVector3(0.05f, 0, 0), p, p + GVector3(0, 0.5f, 0)));
            const float before = i > 0 ? kTimes[i - 1] : t;
            const float after = i < 2 ? kTimes[i + 1] : t;
            c0->AddKeyFrame(BezierC0Key(t, e, p, t - (t - before) / 3.0f, t + (after - t) / 3.0f));
        }
        NOX::IAnimTrack* all[kCount] = {constant, quatLinear, quatCubic, linear, hermite, bezier, c0};
        for (int i = 0; i < kCount; ++i) tracks[i] = all[i];
    }
    ~SevenTracks() {
        for (NOX::IAnimTrack*& track : tracks) NOX::Release(track);
    }
    SevenTracks(const SevenTracks&) = delete;
    SevenTracks& operator=(const SevenTracks&) = delete;
};

// The two files of an archive whose roots are the tracks, in order.
struct ArchiveFiles {
    std::string bin, ptr;
};

// The archive writer's files for the tracks; empty files when it refuses them.
inline ArchiveFiles WriteTracks(NOX::IAnimTrack* const* tracks, int count) {
    TestSupport::MemoryFileSystem fs;
    NOX::GArchive writer;
    writer.StartWrite();
    for (int i = 0; i < count; ++i) writer.AddRoot(tracks[i]);
    ArchiveFiles files;
    if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:tracks") == NOX::ARCHIVE_OK) {
        files.bin = fs.Get("host:tracks.bin");
        files.ptr = fs.Get("host:tracks.ptr");
    }
    return files;
}

// The image offset of a track record: its root slot's value (the image follows the
// 32-byte header of the ".bin" file).
inline unsigned int RootOffset(const std::string& bin, int root) {
    unsigned long long offset = 0;
    const std::size_t at = 32 + 8 * static_cast<std::size_t>(root);
    if (at + 8 <= bin.size()) std::memcpy(&offset, bin.data() + at, 8);
    return static_cast<unsigned int>(offset);
}

// Writes value over the bytes at offset of the image (after the file's header).
template <class V>
void Poke(std::string& bin, unsigned int imageOffset, const V& value) {
    if (32 + imageOffset + sizeof(V) <= bin.size()) std::memcpy(&bin[32 + imageOffset], &value, sizeof(V));
}

}  // namespace AnimTest
