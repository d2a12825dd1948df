// The tuning handlers of a point emitter's emission parameters: each edits one field of
// one emitter in place (the change shows at the emitter's next emission). They take no
// lock and check no range. A handler without an emitter ignores every change and
// answers the field's default. The handler does not keep its emitter alive: whoever
// makes one keeps the emitter alive as long as the handler.
//
// Their analog change takes four inputs; the engine's five-input form does nothing for
// them.
#pragma once
#include "Engine/Base/GParamHandler.h"

namespace NOX {

class CPointEmitter;

class PointEmitterParamHandler : public GParamHandler {
public:
    explicit PointEmitterParamHandler(CPointEmitter* emitter) : GParamHandler(HANDLE_POINT_EMITTER), m_pEmitter(emitter) {}

    using GParamHandler::analogAction;
    virtual void analogAction(float a, float b, float c, float d) = 0;
    // The name a tuning tool shows.
    virtual const char* GetLabel() const = 0;

    CPointEmitter* GetEmitter() const { return m_pEmitter; }

protected:
    CPointEmitter* m_pEmitter;  // not owned, may be null
};

// The three rules of the analog changes.
// Proportional, with input x: k = x / 100; v > 0 becomes v (1 + k) + k, v <= 0 becomes
// v (1 - k) + k. No bounds.
float ProportionalChange(float v, float x);
// Scalar: v moves by max(v / 100, 0.01) x (5 b + d / 5). No bounds.
float ScalarChange(float v, float b, float d);
// A colour byte moves by the input truncated toward zero, wrapping around 8 bits.
unsigned char WrappedByteChange(unsigned char v, float x);

}  // namespace NOX
