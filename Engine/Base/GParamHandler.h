// Handlers of the engine's tweakable parameters: a value moved by actions (steps up and
// down, an analog stick), held between a minimum and a maximum.
#pragma once
#include "Core/GVariant.h"

namespace NOX {

class GParamHandler {
public:
    enum eHandleType {
        HANDLE_NONE = 0,
        HANDLE_LINEAR = 1,
        HANDLE_REAL = 2,
        HANDLE_TEXTURE_LOD_BIAS = 3,
    };

    virtual eHandleType GetHandleType() const { return HANDLE_NONE; }
    virtual void SetValue(const GVariant&) {}
    virtual GVariant GetValue() const { return GVariant(); }
    virtual void incAction(unsigned int index) = 0;
    virtual void decAction(unsigned int index) = 0;
    virtual void analogAction(float a, float b, float c, float d, unsigned int index) = 0;
    // Makes the value take effect; nothing here.
    virtual void apply() {}
    virtual ~GParamHandler() {}
};

template <class T>
class GLinearParamHandler;

// A float moved in steps between a minimum and a maximum.
template <>
class GLinearParamHandler<float> : public GParamHandler {
public:
    GLinearParamHandler(float minimum, float maximum, float step, float* value)
        : m_fMin(minimum), m_fMax(maximum), m_fStep(step), m_pValue(value) {}

    eHandleType GetHandleType() const override { return HANDLE_LINEAR; }
    void incAction(unsigned int) override {
        if (!m_pValue) return;
        *m_pValue += m_fStep;
        if (*m_pValue >= m_fMax) *m_pValue = m_fMax;
        apply();
    }
    void decAction(unsigned int) override {
        if (!m_pValue) return;
        *m_pValue -= m_fStep;
        if (*m_pValue <= m_fMin) *m_pValue = m_fMin;
        apply();
    }
    // The step times (5 b + d / 5); a zero change does nothing.
    void analogAction(float, float b, float, float d, unsigned int) override {
        if (!m_pValue) return;
        const float delta = m_fStep * (5.0f * b + d / 5.0f);
        if (delta == 0.0f) return;
        *m_pValue += delta;
        if (*m_pValue >= m_fMax) {
            *m_pValue = m_fMax;
        } else if (*m_pValue <= m_fMin) {
            *m_pValue = m_fMin;
        }
        apply();
    }

    float GetMin() const { return m_fMin; }
    float GetMax() const { return m_fMax; }
    float GetStep() const { return m_fStep; }

protected:
    float m_fMin;
    float m_fMax;
    float m_fStep;
    float* m_pValue;
};

// The same, read and written as a real value.
class GParamHandlerGReal : public GLinearParamHandler<float> {
public:
    using GLinearParamHandler<float>::GLinearParamHandler;

    eHandleType GetHandleType() const override { return HANDLE_REAL; }
    void SetValue(const GVariant& value) override {
        if (m_pValue && value.GetType() == GVariant::TYPE_REAL) *m_pValue = value.GetReal();
    }
    GVariant GetValue() const override { return m_pValue ? GVariant(*m_pValue) : GVariant(); }
};

}  // namespace NOX
