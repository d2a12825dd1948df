// A track of Euler angles and translations on cubic Hermite curves through the keys, one tangent per key.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TEulerAnimTrack.h"

namespace NOX {

class CEulerHermiteC1AnimTrack : public TEulerAnimTrack<SEulerHermiteC1KeyFrame> {
public:
    static constexpr u32 kClassId = 0x4E5E111Eu;

    ~CEulerHermiteC1AnimTrack() override {}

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
