// A track of Euler angles and translations on cubic Bezier curves whose handles mirror through each key.
#pragma once
#include "Engine/Animation/AnimKeyFrames.h"
#include "Engine/Animation/TEulerAnimTrack.h"

namespace NOX {

class CEulerBezierC1AnimTrack : public TEulerAnimTrack<SEulerBezierC1KeyFrame> {
public:
    static constexpr u32 kClassId = 0xE111E5BEu;

    CEulerBezierC1AnimTrack() : m_uiReserved(0) {}
    ~CEulerBezierC1AnimTrack() override {}

    // An empty track (reference count 1), or null without memory.
    static IAnimTrack* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    unsigned int GetInterpType() const override { return eInterpBezier; }

    void Transform(const SAnimSRT& x) override;
    void PreTransform(const SAnimSRT& x) override;
    void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) override;
    void CalculateAnimSRT(SAnimSRT& sample, float time) const override;

private:
    u32 m_uiReserved;  // carried by archives; nothing reads or writes it
};

}  // namespace NOX
