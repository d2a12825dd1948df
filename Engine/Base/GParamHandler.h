// Handlers of the engine's tweakable parameters: a tuning tool edits a value through
// them live, by actions (steps up and down, an analog stick) or by setting it outright.
#pragma once
#include "Core/GVariant.h"

namespace NOX {

class GParamHandler {
public:
    // What kind of handler it is, for the tool that lists them; fixed at construction.
    enum eHandleType {
        HANDLE_NONE = 0,
        HANDLE_LINEAR = 1,
        HANDLE_REAL = 2,
        HANDLE_TEXTURE_LOD_BIAS = 3,
        HANDLE_POINT_EMITTER = 4,
    };

    explicit GParamHandler(unsigned int handleType) : m_uiHandleType(handleType) {}

    virtual unsigned int GetHandleType() const { return m_uiHandleType; }
    virtual void SetValue(const GVariant& value) = 0;
    virtual GVariant GetValue() const = 0;
    // The actions change nothing here.
    virtual void incAction(unsigned int) {}
    virtual void decAction(unsigned int) {}
    virtual void analogAction(float, float, float, float, unsigned int) {}
    // Makes the value take effect; nothing here.
    virtual void apply() {}
    virtual ~GParamHandler() {}

private:
    unsigned int m_uiHandleType;
};

template <class T>
class GLinearParamHandler;

// A float moved in steps between a minimum and a maximum.
template <>
class GLinearParamHandler<float> : public GParamHandler {
public:
    GLinearParamHandler(float minimum, float maximum, float step, float* value,
                        unsigned int handleType = HANDLE_LINEAR)
        : GParamHandler(handleType), m_fMin(minimum), m_fMax(maximum), m_fStep(step), m_pValue(value) {}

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
    GParamHandlerGReal(float minimum, float maximum, float step, float* value, unsigned int handleType = HANDLE_REAL)
        : GLinearParamHandler<float>(minimum, maximum, step, value, handleType) {}

    // A real inside [minimum, maximum] is stored; anything else leaves the value as it
    // was. apply() follows either way.
    void SetValue(const GVariant& value) override {
        if (m_pValue && value.GetType() == GVariant::TYPE_REAL) {
            const float v = value.GetReal();
            if (m_fMin <= v && v <= m_fMax) *m_pValue = v;
        }
        apply();
    }
    GVariant GetValue() const override { return m_pValue ? GVariant(*m_pValue) : GVariant(); }
};

}  // namespace NOX
