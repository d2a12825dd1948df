// The spring a displaced bumper hangs on: its free end drops under gravity and the
// car's vertical acceleration, is pulled back by the stiffness, damped by the friction,
// and stopped at its travel limits, from which it rebounds at 30 % of its speed.
#pragma once

class CQW_SpringModifier {
public:
    static constexpr float kGravity = 9.8f;
    static constexpr float kRebound = 0.3f;

    // At rest, mass, stiffness and friction 0, travel -1 to 1.
    CQW_SpringModifier();

    // One step of dt seconds under the force; true when a travel limit was hit.
    bool UpdatePosition(float force, float dt);
    // Back to rest: acceleration, speed and position 0.
    void Reset();

    // The file's values. A mass of 0 or below would make the step divide by it: such a
    // spring takes a mass of 1.
    void SetParameters(float mass, float stiffness, float friction, float maxElongation);

    float GetAcceleration() const { return m_fAcceleration; }
    float GetSpeed() const { return m_fSpeed; }
    float GetPosition() const { return m_fPosition; }
    void SetPosition(float position) { m_fPosition = position; }
    void SetSpeed(float speed) { m_fSpeed = speed; }
    float GetMass() const { return m_fMass; }
    float GetStiffness() const { return m_fStiffness; }
    float GetFriction() const { return m_fFriction; }
    float GetMax() const { return m_fMax; }
    float GetMin() const { return m_fMin; }

private:
    float m_fAcceleration;
    float m_fSpeed;
    float m_fPosition;
    float m_fMass;
    float m_fStiffness;
    float m_fFriction;
    float m_fMax;
    float m_fMin;
};
