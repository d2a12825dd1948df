#include "Engine/Animation/IAnimTrack.h"

#include "Core/GArchive.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

// Not padded to the size of the class: the next kind's first field sits in this record's
// tail padding, so each concrete kind pads its walk to its own size instead.
unsigned int IAnimTrack::Serialize(GArchive& archive) {
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_fStartTime;
        total += archive >> m_fEndTime;
    }
    return total;
}

void IAnimTrack::ConvertToDeltaAnimTrack(float time) {
    SAnimSRT pose = SAnimSRT::Identity();
    CalculateAnimSRT(pose, time);
    SAnimSRT inverse = SAnimSRT::Identity();
    inverse.m_qRotation = Conjugate(pose.m_qRotation);
    inverse.m_vTranslation = -Rotated(inverse.m_qRotation, pose.m_vTranslation);
    PreTransform(inverse);
}

}  // namespace NOX
