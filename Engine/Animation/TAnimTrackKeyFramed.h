// The key list shared by every key-framed track kind, over its key record K (a plain
// record whose last field is the time m_fTime), and the search for the keys around a
// time.
//
// The keys of a track keep these rules: times strictly rise, the start time is the first
// key's time and the end time the last key's, and the cached key index (where the last
// search ended) is below the count. Evaluation at steadily rising times then costs a step
// or two per call; a jump costs a walk along the keys. An archive whose track breaks them
// is refused at load (an empty track only as RemoveKeyFrame leaves it: times 0.0, index 0).
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GArchive.h"
#include "Engine/Animation/IAnimTrackKeyFramed.h"

namespace NOX {

template <class K>
class TAnimTrackKeyFramed : public IAnimTrackKeyFramed {
public:
    typedef K KeyFrame;
    // Storage aligned as the record asks (16 bytes for the quaternion kinds).
    typedef CGrowableArray<K> KeyFrameArray;

    TAnimTrackKeyFramed() : m_uiCachedKeyIndex(0) {}
    // The key storage goes with the array, unless it lies inside a locked archive image.
    ~TAnimTrackKeyFramed() override {}

    // The cached key index and the key list (the records hold no pointers and are not
    // walked); when loading, the keys are checked against the rules above.
    unsigned int Serialize(GArchive& archive) override;

    void RemoveKeyFrame(unsigned int index) override {
        if (index >= m_KeyFrames.size()) return;
        m_KeyFrames.erase(m_KeyFrames.begin() + index);
        SynchronizeTimes();
        m_uiCachedKeyIndex = 0;
    }
    unsigned int GetKeyFramesNumber() const override { return static_cast<unsigned int>(m_KeyFrames.size()); }
    float GetKeyFrameTime(unsigned int index) const override {
        return index < m_KeyFrames.size() ? m_KeyFrames[index].m_fTime : 0.0f;
    }

    // For tools and tests that build tracks in code: appends a key later than the last
    // one, and the start and end follow. False (nothing changed) for a key that is not
    // later, or without memory.
    bool AddKeyFrame(const K& key) {
        const unsigned long n = m_KeyFrames.size();
        if (n > 0 && !(key.m_fTime > m_KeyFrames[n - 1].m_fTime)) return false;
        if (n == 0 && key.m_fTime != key.m_fTime) return false;  // NaN: no order to keep
        m_KeyFrames.push_back(key);
        if (m_KeyFrames.size() == n) return false;
        SynchronizeTimes();
        return true;
    }
    // The key at an index below the count.
    const K& GetKeyFrame(unsigned int index) const { return m_KeyFrames[index]; }
    unsigned int GetCachedKeyIndex() const { return m_uiCachedKeyIndex; }

protected:
    // The keys around the time, clamped to [start, end]: lower is the last key not later
    // than it, upper the next one (the lower key itself when it is the last), u the
    // parameter between them (0.0 when they are one key). The upper key's index is
    // remembered for the next search. False, with nothing written, for a track without
    // keys. The walks are bounded by the list even when the rules do not hold (a track
    // built in code), so that no search leaves the keys.
    bool FindKeys(float time, const K*& lower, const K*& upper, float& u) const {
        const u32 n = static_cast<u32>(m_KeyFrames.size());
        if (n == 0) return false;
        time = ClampTime(time);
        const K* keys = m_KeyFrames.begin();
        u32 i = m_uiCachedKeyIndex < n ? m_uiCachedKeyIndex : n - 1;
        while (i + 1 < n && keys[i].m_fTime < time) ++i;
        while (i > 0 && keys[i].m_fTime > time) --i;
        const u32 j = i + 1 < n ? i + 1 : i;
        m_uiCachedKeyIndex = j;
        lower = keys + i;
        upper = keys + j;
        u = i == j ? 0.0f : (time - lower->m_fTime) / (upper->m_fTime - lower->m_fTime);
        return true;
    }

    // The same for an evaluation: a track without keys writes the identity pose into the
    // sample and answers false.
    bool FindKeys(SAnimSRT& sample, float time, const K*& lower, const K*& upper, float& u) const {
        if (FindKeys(time, lower, upper, u)) return true;
        SetIdentityPose(sample);
        return false;
    }

    float ClampTime(float time) const {
        if (time > m_fEndTime) return m_fEndTime;
        if (time < m_fStartTime) return m_fStartTime;
        return time;
    }

    // What a track without keys gives: the identity rotation and no translation.
    static void SetIdentityPose(SAnimSRT& sample) {
        sample.m_qRotation = GQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
        sample.m_vTranslation = GVector3(0.0f, 0.0f, 0.0f);
    }

    // Start and end from the first and last key (0.0 without keys).
    void SynchronizeTimes() {
        const unsigned long n = m_KeyFrames.size();
        m_fStartTime = n ? m_KeyFrames[0].m_fTime : 0.0f;
        m_fEndTime = n ? m_KeyFrames[n - 1].m_fTime : 0.0f;
    }

    // Why loaded keys break the rules, or null.
    const char* CheckLoadedKeys() const {
        const unsigned long n = m_KeyFrames.size();
        if (n == 0) {
            if (m_uiCachedKeyIndex != 0 || m_fStartTime != 0.0f || m_fEndTime != 0.0f) {
                return "an animation track without keys that has times or a cached key";
            }
            return nullptr;
        }
        if (m_uiCachedKeyIndex >= n) return "an animation track's cached key index is not below its key count";
        if (m_fStartTime != m_KeyFrames[0].m_fTime || m_fEndTime != m_KeyFrames[n - 1].m_fTime) {
            return "an animation track's start and end are not its first and last key times";
        }
        for (unsigned long i = 1; i < n; ++i) {
            if (!(m_KeyFrames[i].m_fTime > m_KeyFrames[i - 1].m_fTime)) return "an animation track's key times do not rise";
        }
        return nullptr;
    }

    mutable u32 m_uiCachedKeyIndex;
    KeyFrameArray m_KeyFrames;
};

template <class K>
unsigned int TAnimTrackKeyFramed<K>::Serialize(GArchive& archive) {
    unsigned int total = IAnimTrack::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_uiCachedKeyIndex;
        total += archive >> m_KeyFrames;
        if (archive.IsReading()) {
            if (const char* reason = CheckLoadedKeys()) archive.MarkCorrupt(reason);
        }
    }
    return total;
}

}  // namespace NOX
