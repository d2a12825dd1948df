// A track of Euler angles and translations where every component of every vector follows
// a Bezier curve of its own in (time, value): each key carries in- and out-handles in
// value and in time per component, so the handles need not mirror one another.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TEulerAnimTrack.h"

namespace NOX {

class CEulerBezierC0Point3AnimTrack : public TEulerAnimTrack<SEulerBezierC0Point3KeyFrame> {
public:
    static constexpr u32 kClassId = 0x00810F4Cu;

    // The keys around a time and each component's curve parameter there.
    struct SInterpolationDataPoint3 {
        const SEulerBezierC0Point3KeyFrame* m_pLower;
        const SEulerBezierC0Point3KeyFrame* m_pUpper;
        float m_afRotationParams[3];
        float m_afTranslationParams[3];
    };

    ~CEulerBezierC0Point3AnimTrack() override {}

    // An empty track (reference count 1), or null without memory.
    static IAnimTrack* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    unsigned int GetInterpType() const override { return eInterpBezier; }

    void Transform(const SAnimSRT& x) override;
    void PreTransform(const SAnimSRT& x) override;
    void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) override;
    void CalculateAnimSRT(SAnimSRT& sample, float time) const override;

    // For a time already clamped to the track: the keys around it and, per component, the
    // parameter s at which that component's time curve reaches the time (the first root
    // of the cubic in [0, 1]; the linear parameter u when there is none, and 0 when the
    // two keys are one or the time is the lower key's). False, with nothing written, for
    // a track without keys.
    bool SelectInterpolationDataPoint3(SInterpolationDataPoint3& data, float time) const;
};

}  // namespace NOX
