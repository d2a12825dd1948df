// A key-framed animation: a named set of tracks, each bound to a target index, with the
// number of targets and the time span of its tracks. An animator plays it on the nodes
// at those indices. Animations come out of world archives (or are built in code) and a
// world's animation manager holds them.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class IAnimTrack;

class CAnimation : public Object {
public:
    static constexpr u32 kClassId = 0x69E45EC1u;
    // Flag bit: the animation is layered on the earlier ones of a blend (additive).
    static constexpr u32 kFlagAdditive = 1u;

    // One track and the target index it drives; the track holds one reference.
    struct SAnimTrackEntry {
        IAnimTrack* m_pTrack;
        u32 m_uiTargetIndex;

        unsigned int Serialize(GArchive& archive);
    };
    typedef CGrowableArray<SAnimTrackEntry> TrackArray;

    // Reference count 1, no tracks, 0 targets, flags 0, times 0.0, hash 0.
    CAnimation();
    // Gives every track back, then the span of no tracks.
    ~CAnimation() override;

    // The name, the track entries (each track walked once), the number of targets, the
    // flags and the times as stored (not recomputed); loading then takes one reference on
    // each track. An entry without a track is refused: the blend and Synchronize read
    // every entry's track.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Number of targets = highest target index + 1, start = the tracks' earliest start,
    // end = their latest end; 0 targets and times 0.0 without tracks.
    void Synchronize();

    // Appends a track for a target (building in code), taking a reference; the span is
    // not recomputed. False, with nothing changed, for a null track or without memory.
    bool AddTrack(IAnimTrack* track, u32 targetIndex);
    unsigned int GetTrackCount() const { return static_cast<unsigned int>(m_Tracks.size()); }
    const SAnimTrackEntry& GetTrackEntry(unsigned int i) const { return m_Tracks.at(i); }
    const TrackArray& GetTracks() const { return m_Tracks; }

    u32 GetNumTargets() const { return m_uiNumTargets; }
    u32 GetFlags() const { return m_uiFlags; }
    void SetFlags(u32 flags) { m_uiFlags = flags; }
    bool IsAdditive() const { return (m_uiFlags & kFlagAdditive) != 0; }
    float GetStartTime() const { return m_fStartTime; }
    float GetEndTime() const { return m_fEndTime; }
    const CObjectId& GetName() const { return m_Name; }
    void SetName(const GString& name) { m_Name.SetName(name); }

    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

private:
    CObjectId m_Name;
    TrackArray m_Tracks;
    u32 m_uiNumTargets;
    u32 m_uiFlags;
    float m_fStartTime;
    float m_fEndTime;
};

}  // namespace NOX
