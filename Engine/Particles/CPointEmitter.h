// A point emitter: a scene node that fills slots of a particle system from its own world
// position, along its own world orientation. Being a node it follows whatever it hangs
// under; the particle system that holds it runs its emission step every update (its own
// Update does nothing) against the system's simulation array, within the slot range the
// system gave it.
//
// Emission is paced by a period: each step emits floor(elapsed / period) particles at
// most (fewer when its range has fewer dead slots) and drops the rest of the elapsed
// time, so a long frame never releases a burst. Every random value comes from the
// emitter's own seed, which starts at 0 and is never reseeded: emitters that draw alike
// repeat the same sequence, and a run is the same frame for frame.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Particles/SPointEmissionParams.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CParticleArray;

class CPointEmitter : public CObject3d {
public:
    // The id the scene-node registry makes emitters under. GetClassId stays the scene
    // node's: an emitter is stored and listed as a plain node.
    static constexpr u32 kClassId = 0xDCF226D1u;

    // Disabled, restart pending, seed 0, no slots, period 0, at the origin, the default
    // emission parameters.
    CPointEmitter();
    ~CPointEmitter() override;

    // The create function of the scene-node registry: a new emitter, or null without memory.
    static CObject3d* Create();

    // Driven by its particle system: nothing here.
    void Update(float, float) override {}

    // The number of slots it asks of its system and the seconds between two particles;
    // the previous position becomes the current world position. 1.
    int Initialize(unsigned int slotBudget, float emissionPeriod);
    // Enabling a disabled emitter restarts its clock at the next step: that step counts
    // one step of time and emits from the current position only.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // The period in seconds between two particles; the spread is not used.
    void SetEmissionRate(float period, float spread);
    float GetEmissionPeriod() const { return m_fEmissionPeriod; }
    void SetEmissionParams(const SPointEmissionParams& params) { m_Params = params; }
    const SPointEmissionParams& GetEmissionParams() const { return m_Params; }
    // The parameters in place, for the tuning handlers; a change shows at the next emission.
    SPointEmissionParams& EditEmissionParams() { return m_Params; }

    // The slots it may fill: [first, first + budget). Its particle system sets them when
    // the emitter is added (and may cut the budget).
    void SetSlotRange(unsigned int first, unsigned int budget) {
        m_uiFirstSlot = first;
        m_uiSlotBudget = budget;
    }
    unsigned int GetFirstSlot() const { return m_uiFirstSlot; }
    unsigned int GetSlotBudget() const { return m_uiSlotBudget; }

    // One emission step at system time t after a step of dt seconds, into the dead slots
    // of its range in ascending order (slots past the array's end are never touched).
    void RunEmissionStep(CParticleArray& particles, float t, float dt);
    // Fills slot with one particle, fraction of the way along the emitter's path since
    // the last step; nine random values are drawn. Nothing for a null array or a slot
    // past its end.
    void Emit(CParticleArray* particles, float fraction, unsigned int slot, float t, float dt);

    float GetLastEmissionTime() const { return m_fLastEmissionTime; }
    const GVector3& GetPreviousPosition() const { return m_PreviousPosition; }
    bool IsRestartPending() const { return m_bRestartPending; }
    int GetRandomSeed() const { return m_iRandomSeed; }

private:
    // A random factor of a bias: from (-1, 1] when centred, else from (0, 1].
    float DrawBiasFactor(bool centred);

    bool m_bEnabled;
    bool m_bRestartPending;
    int m_iRandomSeed;
    unsigned int m_uiFirstSlot;
    unsigned int m_uiSlotBudget;
    float m_fLastEmissionTime;
    float m_fEmissionPeriod;
    GVector3 m_PreviousPosition;
    SPointEmissionParams m_Params;
};

}  // namespace NOX
