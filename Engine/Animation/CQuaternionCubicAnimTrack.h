// A track of Quaternion rotations on a cubic of spherical interpolations between keys, translations on Hermite curves.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TAnimTrackKeyFramed.h"

namespace NOX {

class CQuaternionCubicAnimTrack : public TAnimTrackKeyFramed<SQuaternionCubicKeyFrame> {
public:
    static constexpr u32 kClassId = 0xE521B7E5u;

    ~CQuaternionCubicAnimTrack() override {}

    // An empty track (reference count 1), or null without memory.
    static IAnimTrack* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    unsigned int GetInterpType() const override { return eInterpHermite; }

    void Transform(const SAnimSRT& x) override;
    void PreTransform(const SAnimSRT& x) override;
    void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) override;
    void CalculateAnimSRT(SAnimSRT& sample, float time) const override;
};

}  // namespace NOX
