// A number shown as the length of a movie shape: the bound object is stretched along x
// (or y, vertical) between the output minimum and maximum as the value runs over the
// input range. The shape is drawn at its full size, centred on its clip's origin; the
// bar grows from its left (top) end. The owner writes the range, value, axis, size and
// start and then calls Update; drawing applies the bar after the object's own transform
// and puts the object's transform back afterwards.
#pragma once
#include "Core/GMatrix2D.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CDUX_ZOProgressBar : public CQW_ZCallbackInterface {
public:
    // The scale a bar at (or near) its output minimum keeps, so that it never flattens.
    static constexpr float kSmallest = 0.00001f;

    // Binds to the object of that name (null or empty: the first object offered).
    explicit CDUX_ZOProgressBar(const char* name);
    // The bound object forgets the bar.
    ~CDUX_ZOProgressBar();

    u32 GetFlags() const override { return kDrawHook; }
    void Frame(float) override {}
    bool PreDraw(float dt) override;
    void PostDraw(float dt) override;

    // Recomputes the bar transform (nothing while unbound). A bar without an input range
    // or with an output maximum of 0 keeps the transform it had: there is no length to
    // give it.
    void Update();

    void SetInputRange(float minimum, float maximum) { m_fInMin = minimum, m_fInMax = maximum; }
    void SetOutputRange(float minimum, float maximum) { m_fOutMin = minimum, m_fOutMax = maximum; }
    void SetValue(float value) { m_fValue = value; }
    void SetVertical(bool vertical) { m_bVertical = vertical; }
    void SetSize(float size) { m_fSize = size; }
    void SetStart(float start) { m_fStart = start; }
    // The object's own transform, as the composite bars copy it when they bind.
    void SetSavedTransform(const NOX::GMatrix2D& saved) { m_oSaved = saved; }

    float GetValue() const { return m_fValue; }
    float GetInputMin() const { return m_fInMin; }
    float GetInputMax() const { return m_fInMax; }
    float GetSize() const { return m_fSize; }
    bool IsVertical() const { return m_bVertical; }
    const NOX::GMatrix2D& GetBarTransform() const { return m_oBar; }
    const NOX::GMatrix2D& GetSavedTransform() const { return m_oSaved; }

private:
    NOX::GMatrix2D m_oSaved;
    NOX::GMatrix2D m_oBar;
    float m_fInMin = -1.0f;
    float m_fInMax = -1.0f;
    float m_fValue = -1.0f;
    bool m_bVertical = true;
    float m_fSize = 0.0f;
    float m_fOutMax = 1000.0f;
    float m_fOutMin = 0.0f;
    float m_fStart = 0.0f;
};
