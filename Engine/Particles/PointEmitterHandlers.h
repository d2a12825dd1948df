// The eighteen tuning handlers of a point emitter, one per field of its emission
// parameters (the emission rate edits the emitter's period). SetValue writes the
// variant's value as it is (a variant of another kind writes zero); GetValue answers the
// field; the analog change follows one of three rules (PointEmitterParamHandler.h):
// proportional for scales, biases of position and direction, direction and period;
// scalar for the single floats; a switch (b > 0.5) for the flags. The direction is
// normalised after each change, unless it is the zero vector, which stays.
#pragma once
#include "Core/GColor.h"
#include "Engine/Particles/PointEmitterParamHandler.h"
#include "Engine/Particles/SPointEmissionParams.h"

namespace NOX {

// What the handlers share: the parameters they read (the defaults without an emitter)
// and write (none without one).
class PointEmitterFieldHandler : public PointEmitterParamHandler {
public:
    using PointEmitterParamHandler::PointEmitterParamHandler;

protected:
    const SPointEmissionParams& Params() const;
    SPointEmissionParams* EditParams() const;
};

// A float field moved by the scalar rule.
template <float SPointEmissionParams::*Field>
class TPointEmitterScalarHandler : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;

    void SetValue(const GVariant& value) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = value.GetReal();
    }
    GVariant GetValue() const override { return GVariant(Params().*Field); }
    void analogAction(float, float b, float, float d) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = ScalarChange(p->*Field, b, d);
    }
};

// A flag set by the analog change's second input.
template <bool SPointEmissionParams::*Field>
class TPointEmitterSwitchHandler : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;

    void SetValue(const GVariant& value) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = value.GetBool();
    }
    GVariant GetValue() const override {
        GVariant v;
        v.SetBool(Params().*Field);
        return v;
    }
    void analogAction(float, float b, float, float) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = b > 0.5f;
    }
};

// A width and height, each moved proportionally: x with a + c / 10, y with b + d / 10.
template <GVector2 SPointEmissionParams::*Field>
class TPointEmitterScaleHandler : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;

    void SetValue(const GVariant& value) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = value.GetVector2();
    }
    GVariant GetValue() const override {
        GVariant v;
        v.SetVector2(Params().*Field);
        return v;
    }
    void analogAction(float a, float b, float c, float d) override {
        if (SPointEmissionParams* p = EditParams()) {
            GVector2& s = p->*Field;
            s.x = ProportionalChange(s.x, a + c / 10.0f);
            s.y = ProportionalChange(s.y, b + d / 10.0f);
        }
    }
};

// A vector, each component moved proportionally: x with a, y with b, z with c.
template <GVector3 SPointEmissionParams::*Field>
class TPointEmitterVectorHandler : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;

    void SetValue(const GVariant& value) override {
        if (SPointEmissionParams* p = EditParams()) p->*Field = value.GetVector3();
    }
    GVariant GetValue() const override {
        GVariant v;
        v.SetVector3(Params().*Field);
        return v;
    }
    void analogAction(float a, float b, float c, float) override {
        if (SPointEmissionParams* p = EditParams()) {
            GVector3& v = p->*Field;
            v.Set(ProportionalChange(v.x, a), ProportionalChange(v.y, b), ProportionalChange(v.z, c));
        }
    }
};

class PointEmitterHandlerStartColor : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;
    const char* GetLabel() const override { return "Start Color"; }
    void SetValue(const GVariant& value) override;
    GVariant GetValue() const override;
    // Red, green, blue and alpha move by a, b, c and d.
    void analogAction(float a, float b, float c, float d) override;
};

class PointEmitterHandlerStartScale : public TPointEmitterScaleHandler<&SPointEmissionParams::m_StartScale> {
public:
    using TPointEmitterScaleHandler::TPointEmitterScaleHandler;
    const char* GetLabel() const override { return "Start Scale"; }
};

class PointEmitterHandlerStartScaleBias : public TPointEmitterScaleHandler<&SPointEmissionParams::m_StartScaleBias> {
public:
    using TPointEmitterScaleHandler::TPointEmitterScaleHandler;
    const char* GetLabel() const override { return "Start Scale Bias"; }
};

class PointEmitterHandlerStartRotation : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fStartRotation> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Start Rotation (RAD)"; }
};

class PointEmitterHandlerStartRotationBias
    : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fStartRotationBias> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Start Rotation Bias (RAD)"; }
};

class PointEmitterHandlerSpeedRotation : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fRotationSpeed> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Speed Rotation (RAD)"; }
};

class PointEmitterHandlerSpeedRotationBias
    : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fRotationSpeedBias> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Speed Rotation Bias (RAD)"; }
};

class PointEmitterHandlerVelocity : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fVelocity> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Velocity"; }
};

class PointEmitterHandlerVelocityBias : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fVelocityBias> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Velocity Bias"; }
};

class PointEmitterHandlerVelocityBiasCentered
    : public TPointEmitterSwitchHandler<&SPointEmissionParams::m_bVelocityBiasCentered> {
public:
    using TPointEmitterSwitchHandler::TPointEmitterSwitchHandler;
    const char* GetLabel() const override { return "Velocity Bias Centered"; }
};

class PointEmitterHandlerInheritVelocity : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fInheritVelocity> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Inherit Velocity"; }
};

class PointEmitterHandlerInheritPosition : public TPointEmitterScalarHandler<&SPointEmissionParams::m_fInheritPosition> {
public:
    using TPointEmitterScalarHandler::TPointEmitterScalarHandler;
    const char* GetLabel() const override { return "Inherit Position"; }
};

class PointEmitterHandlerPositionBias : public TPointEmitterVectorHandler<&SPointEmissionParams::m_PositionBias> {
public:
    using TPointEmitterVectorHandler::TPointEmitterVectorHandler;
    const char* GetLabel() const override { return "Position Bias"; }
};

class PointEmitterHandlerPositionBiasCentered
    : public TPointEmitterSwitchHandler<&SPointEmissionParams::m_bPositionBiasCentered> {
public:
    using TPointEmitterSwitchHandler::TPointEmitterSwitchHandler;
    const char* GetLabel() const override { return "Position Bias Centered"; }
};

class PointEmitterHandlerDirection : public TPointEmitterVectorHandler<&SPointEmissionParams::m_Direction> {
public:
    using TPointEmitterVectorHandler::TPointEmitterVectorHandler;
    using PointEmitterParamHandler::analogAction;
    const char* GetLabel() const override { return "Direction"; }
    // The vector's change, then unit length (a zero direction stays zero).
    void analogAction(float a, float b, float c, float d) override;
};

class PointEmitterHandlerDirectionBias : public TPointEmitterVectorHandler<&SPointEmissionParams::m_DirectionBias> {
public:
    using TPointEmitterVectorHandler::TPointEmitterVectorHandler;
    const char* GetLabel() const override { return "Direction Bias"; }
};

class PointEmitterHandlerDirectionBiasCentered
    : public TPointEmitterSwitchHandler<&SPointEmissionParams::m_bDirectionBiasCentered> {
public:
    using TPointEmitterSwitchHandler::TPointEmitterSwitchHandler;
    const char* GetLabel() const override { return "Direction Bias Centered"; }
};

// The seconds between two particles, moved proportionally with the second input.
class PointEmitterHandlerEmissionRate : public PointEmitterFieldHandler {
public:
    using PointEmitterFieldHandler::PointEmitterFieldHandler;
    using PointEmitterParamHandler::analogAction;
    const char* GetLabel() const override { return "Emission Rate"; }
    void SetValue(const GVariant& value) override;
    // The period; 0 (a new emitter's) without an emitter.
    GVariant GetValue() const override;
    void analogAction(float a, float b, float c, float d) override;
};

}  // namespace NOX
