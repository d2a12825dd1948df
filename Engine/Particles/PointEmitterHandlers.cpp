/*
 * Connects the tuning handlers to a point emitter's live data. Reads go through Params and writes
 * through EditParams, so a handler without an emitter answers defaults and ignores changes. The
 * emission rate bypasses both, because the period is kept in the emitter itself and not in its
 * parameters.
 */
#include "Engine/Particles/PointEmitterHandlers.h"

#include <cmath>

#include "Engine/Particles/CPointEmitter.h"

namespace NOX {

const SPointEmissionParams& PointEmitterFieldHandler::Params() const {
    // Static because a reference to it is returned and must outlive the call.
    static const SPointEmissionParams defaults;
    return m_pEmitter ? m_pEmitter->GetEmissionParams() : defaults;
}

SPointEmissionParams* PointEmitterFieldHandler::EditParams() const {
    return m_pEmitter ? &m_pEmitter->EditEmissionParams() : nullptr;
}

void PointEmitterHandlerStartColor::SetValue(const GVariant& value) {
    if (SPointEmissionParams* p = EditParams()) p->m_StartColor = value.GetColor();
}

GVariant PointEmitterHandlerStartColor::GetValue() const {
    GVariant v;
    v.SetColor(Params().m_StartColor);
    return v;
}

void PointEmitterHandlerStartColor::analogAction(float a, float b, float c, float d) {
    SPointEmissionParams* p = EditParams();
    if (!p) return;
    GColor& color = p->m_StartColor;
    color.r = WrappedByteChange(color.r, a);
    color.g = WrappedByteChange(color.g, b);
    color.b = WrappedByteChange(color.b, c);
    color.a = WrappedByteChange(color.a, d);
}

void PointEmitterHandlerDirection::analogAction(float a, float b, float c, float d) {
    // The components change first and are normalised after: a result of (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8). The length test keeps a zero vector out of the division.
    TPointEmitterVectorHandler::analogAction(a, b, c, d);
    SPointEmissionParams* p = EditParams();
    if (!p) return;
    const float length = p->m_Direction.Length();
    if (length > 0.0f) p->m_Direction *= 1.0f / length;
}

void PointEmitterHandlerEmissionRate::SetValue(const GVariant& value) {
    if (m_pEmitter) m_pEmitter->SetEmissionRate(value.GetReal(), 0.0f);
}

GVariant PointEmitterHandlerEmissionRate::GetValue() const {
    return GVariant(m_pEmitter ? m_pEmitter->GetEmissionPeriod() : 0.0f);
}

void PointEmitterHandlerEmissionRate::analogAction(float, float b, float, float) {
    if (m_pEmitter) m_pEmitter->SetEmissionRate(ProportionalChange(m_pEmitter->GetEmissionPeriod(), b), 0.0f);
}

}  // namespace NOX
