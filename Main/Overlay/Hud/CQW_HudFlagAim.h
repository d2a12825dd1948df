// Aims a head-up view's opponent flag at the car one place ahead of the human car. The
// race views let a new car ahead settle for 0.02 s before the flag moves to it (two
// cars side by side would otherwise toss the flag back and forth); the first target is
// taken at once and the flag drops its opponent (and hides) as soon as the human car leads. The
// challenge view follows the car ahead on every frame (Follow).
#pragma once

class CQW_BaseVehicle;
class CQW_ZOGO_RPGFlag;

class CQW_HudFlagAim {
public:
    static constexpr float kSwitchDelay = 0.02f;

    // No target, timer 0.
    void Reset() {
        m_iTarget = -1;
        m_fTimer = 0.0f;
    }
    // One frame of aiming with the switch delay.
    void Aim(CQW_ZOGO_RPGFlag& flag, CQW_BaseVehicle* human, float dt);
    // The flag's target step with the car ahead now (none when the human car leads).
    static void Follow(CQW_ZOGO_RPGFlag& flag, CQW_BaseVehicle* human);
    // The vehicle index of the car ahead of the human car in the running race, or -1
    // (leading, or no race).
    static int CarAhead(const CQW_BaseVehicle* human);

    int GetTarget() const { return m_iTarget; }
    float GetTimer() const { return m_fTimer; }

private:
    int m_iTarget = -1;
    float m_fTimer = 0.0f;
};
