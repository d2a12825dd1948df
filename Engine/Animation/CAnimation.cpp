/*
 * Holds an animation's track list and derives its target count and time span from it. The code
 * works on one reference per entry: AddTrack takes it, loading takes it once the list is known to
 * be complete, and the destructor gives it back. Synchronize alone computes the span, so building
 * in code means adding the tracks first and calling it afterwards.
 */
#include "Engine/Animation/CAnimation.h"

#include <algorithm>

#include "Core/GArchive.h"
#include "Engine/Animation/IAnimTrack.h"

namespace NOX {

unsigned int CAnimation::SAnimTrackEntry::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = archive >> m_pTrack;
    total += archive >> m_uiTargetIndex;
    return SERIALIZE_END(archive, total, start, this);
}

CAnimation::CAnimation() : m_uiNumTargets(0), m_uiFlags(0), m_fStartTime(0.0f), m_fEndTime(0.0f) {}

CAnimation::~CAnimation() {
    for (unsigned long i = 0; i < m_Tracks.size(); ++i) Release(m_Tracks[i].m_pTrack);
    m_Tracks.clear();
    // Must follow the clear, since Synchronize reads every listed track and these have just been
    // released.
    Synchronize();
}

unsigned int CAnimation::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Name;
        total += archive >> m_Tracks;
        total += archive >> m_uiNumTargets;
        total += archive >> m_uiFlags;
        total += archive >> m_fStartTime;
        total += archive >> m_fEndTime;
        if (archive.IsReading()) {
            // The whole list is checked before any reference is taken, so an incomplete list gets
            // none.
            bool complete = true;
            for (unsigned long i = 0; i < m_Tracks.size(); ++i) complete = complete && m_Tracks[i].m_pTrack != nullptr;
            if (!complete) {
                archive.MarkCorrupt("an animation has a track entry without a track");
            } else {
                for (unsigned long i = 0; i < m_Tracks.size(); ++i) AddRef(m_Tracks[i].m_pTrack);
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

void CAnimation::Synchronize() {
    m_uiNumTargets = 0;
    m_fStartTime = 0.0f;
    m_fEndTime = 0.0f;
    if (m_Tracks.empty()) return;
    // The span is seeded from the first track, not from zero; otherwise tracks that start at 1.0
    // would give a start of 0.0. Tracks on targets 0 and 4 spanning 0.5 to 2.0 and 0.0 to 1.5 give
    // 5 targets and 0.0 to 2.0.
    const SAnimTrackEntry& first = m_Tracks[0];
    m_uiNumTargets = first.m_uiTargetIndex + 1;
    m_fStartTime = first.m_pTrack->GetStartTime();
    m_fEndTime = first.m_pTrack->GetEndTime();
    for (unsigned long i = 1; i < m_Tracks.size(); ++i) {
        const SAnimTrackEntry& entry = m_Tracks[i];
        m_uiNumTargets = std::max(m_uiNumTargets, entry.m_uiTargetIndex + 1);
        m_fStartTime = std::min(m_fStartTime, entry.m_pTrack->GetStartTime());
        m_fEndTime = std::max(m_fEndTime, entry.m_pTrack->GetEndTime());
    }
}

bool CAnimation::AddTrack(IAnimTrack* track, u32 targetIndex) {
    if (!track) return false;
    const unsigned long before = m_Tracks.size();
    SAnimTrackEntry entry;
    entry.m_pTrack = track;
    entry.m_uiTargetIndex = targetIndex;
    m_Tracks.push_back(entry);
    // An unchanged size is how a failed append shows; the reference is taken only after this test.
    if (m_Tracks.size() == before) return false;
    AddRef(track);
    return true;
}

}  // namespace NOX
