// A track of Quaternion rotations interpolated on the sphere and translations blended linearly between keys.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TAnimTrackKeyFramed.h"

namespace NOX {

class CQuaternionLinearAnimTrack : public TAnimTrackKeyFramed<SQuaternionLinearKeyFrame> {
public:
    static constexpr u32 kClassId = 0x011A7E53u;

    ~CQuaternionLinearAnimTrack() override {}

    // An empty track (reference count 1), or null without memory.
    static IAnimTrack* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    unsigned int GetInterpType() const override { return eInterpLinear; }

    void Transform(const SAnimSRT& x) override;
    void PreTransform(const SAnimSRT& x) override;
    void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) override;
    void CalculateAnimSRT(SAnimSRT& sample, float time) const override;
};

}  // namespace NOX
