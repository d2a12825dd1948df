// The world-space rule of the car effects' particles: each particle flies freely under
// gravity, slowed by 1 % an update, fades from the start colour to the end colour and
// grows until its age limit, when it is dropped. The walk squeezes the live particles
// to the front of the range (each slot's emitter moves with its particle) and, with
// blur, rebuilds every particle's trail copies behind it each update.
//
// The emitter-bound rules (NOX_LocalParticleAffector and its subclasses) derive from it
// and share its fields.
#pragma once
#include "Core/GVector3.h"
#include "Core/GVector4.h"
#include "Engine/Particles/IParticleAffector.h"

namespace NOX {

class CParticleArray;

class NOX_SmokeAffector : public IParticleAffector {
public:
    // A velocity w this large marks a trail copy of the last update.
    static constexpr float kTrailMark = 0.01f;
    // Velocity kept each update, whatever the update's length.
    static constexpr float kDamping = 0.99f;

    NOX_SmokeAffector();
    ~NOX_SmokeAffector() override;

    // Copies every value into its field. The direction, speed and scalar gravity are kept
    // for whoever reads them; no rule does.
    void Initialize(const GVector4& gravity, unsigned int firstParticle, unsigned int endParticle,
                    const GVector4& colorStart, const GVector4& colorEnd, float ageLimit, const GVector4& sizeRate,
                    const GVector3& direction, const GVector3& directionBias, float velocity, float velocityBias,
                    float gravityScalar, bool blur, float blurSize, float blurDensity);

    void Update(CParticleArray* particles, float time, float dt) override;

    const GVector4& GetColorStart() const { return m_vColorStart; }
    const GVector4& GetColorEnd() const { return m_vColorEnd; }
    const GVector4& GetSizeRate() const { return m_vSizeRate; }
    const GVector4& GetGravity() const { return m_vGravity; }
    unsigned int GetFirstParticle() const { return m_uiFirstParticle; }
    unsigned int GetEndParticle() const { return m_uiEndParticle; }
    float GetAgeLimit() const { return m_fAgeLimit; }
    bool GetBlur() const { return m_bBlur; }
    float GetBlurSize() const { return m_fBlurSize; }
    float GetBlurDensity() const { return m_fBlurDensity; }

protected:
    // The colour of a particle at relative age r: start + (end - start) * r.
    GVector4 ColourAt(float r) const;
    // The end of the walked range, cut to the array.
    unsigned long EndOf(const CParticleArray& particles) const;

    alignas(16) GVector4 m_vColorStart;
    alignas(16) GVector4 m_vColorEnd;
    alignas(16) GVector4 m_vSizeRate;
    alignas(16) GVector4 m_vGravity;
    unsigned int m_uiFirstParticle;
    unsigned int m_uiEndParticle;
    float m_fAgeLimit;
    GVector3 m_vDirection;
    GVector3 m_vDirectionBias;
    float m_fVelocity;
    float m_fVelocityBias;
    float m_fGravity;
    bool m_bBlur;
    float m_fBlurSize;
    float m_fBlurDensity;
};

}  // namespace NOX
