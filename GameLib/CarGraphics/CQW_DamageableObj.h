// One damageable part of a car (a bumper, a light, a glass, a window...): its state and
// the damage it has taken. Its model, its box and a bumper's spring come with the car
// damage, which completes this class.
#pragma once
#include <cstdint>

enum EQW_PartState : int32_t {
    eQW_PartIntact = 0,
    eQW_PartBroken = 1,
    eQW_PartDisplaced = 2,  // a bumper hanging and swinging
};

class CQW_DamageableObj {
public:
    CQW_DamageableObj() : m_ePartState(eQW_PartIntact), m_fDamage(0.0f) {}

    EQW_PartState GetPartState() const { return m_ePartState; }
    void SetPartState(EQW_PartState state) { m_ePartState = state; }
    float GetDamage() const { return m_fDamage; }
    void SetDamage(float damage) { m_fDamage = damage; }

private:
    EQW_PartState m_ePartState;
    float m_fDamage;
};
