// An animation track: motion over time that, asked for a time, yields one rotation and one
// translation. Seven kinds stand behind this interface (a constant, four that keep the
// rotation as Euler angles and two that keep it as a quaternion); they come out of world
// archives, loaded in place and named by class id, and an animation binds each to a
// target. Besides evaluation every track can rewrite its own keys so that it describes
// the same motion placed differently.
#pragma once
#include "Core/Object.h"
#include "Engine/Animation/SAnimSRT.h"
#include "Platform/Types.h"

namespace NOX {

struct GMatrix;

class IAnimTrack : public Object {
public:
    // The codes of GetInterpType.
    enum EInterpType {
        eInterpConstant = 0,
        eInterpLinear = 1,
        eInterpBezier = 2,
        eInterpHermite = 3,  // Hermite or cubic
    };

    IAnimTrack() : m_fStartTime(0.0f), m_fEndTime(0.0f) {}
    ~IAnimTrack() override {}

    // Start and end time, then the track's own fields.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override = 0;

    // Every key (or the constant value) becomes x applied after it: the motion carried
    // into another parent frame.
    virtual void Transform(const SAnimSRT& x) = 0;
    // Every key becomes itself applied after x: the animated object gets a fixed local
    // offset.
    virtual void PreTransform(const SAnimSRT& x) = 0;
    // Re-expresses the track in another axis convention: quaternion kinds take rotations
    // to B M A and vectors to v A; Euler kinds take A as a (signed, scaled) permutation of
    // the axes and ignore B.
    virtual void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) = 0;
    // Makes the motion relative to the track's own pose at the time: PreTransform by the
    // inverse of that pose. At a key time the track then gives the identity there.
    // Evaluating moves the cached key index of a key-framed track.
    virtual void ConvertToDeltaAnimTrack(float time);
    virtual bool IsKeyFramed() const { return false; }
    virtual unsigned int GetInterpType() const = 0;
    // Writes the rotation and the translation of the sample at the time (clamped to the
    // track's times) and leaves its scale alone. Const, but a key-framed track remembers
    // where it found its keys, so one track must not be evaluated from two threads.
    virtual void CalculateAnimSRT(SAnimSRT& sample, float time) const = 0;

    float GetStartTime() const { return m_fStartTime; }
    float GetEndTime() const { return m_fEndTime; }

protected:
    float m_fStartTime;
    float m_fEndTime;
};

}  // namespace NOX
