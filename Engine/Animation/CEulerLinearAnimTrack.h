// A track of Euler angles and translations blended linearly between keys.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TEulerAnimTrack.h"

namespace NOX {

class CEulerLinearAnimTrack : public TEulerAnimTrack<SEulerLinearKeyFrame> {
public:
    static constexpr u32 kClassId = 0x5D6D202Du;

    ~CEulerLinearAnimTrack() override {}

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
