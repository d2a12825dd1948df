// The game options the race reads while it runs: each input device's steering dead zone
// and maximum steering, in the units of an action's value (0 to 127). The game's settings
// keep them and implement this interface; the application (or, until it exists, the
// launcher and the tests) sets the instance. A race without one steers with no dead zone
// and full range.
#pragma once

class IQW_GameOptions {
public:
    // The arrays are indexed by physical input device.
    static constexpr int kNumDevices = 8;

    virtual ~IQW_GameOptions() {}
    // kNumDevices values each; the race keeps the pointers for as long as it runs.
    virtual const float* GetSteerDeadZones() const = 0;
    virtual const float* GetSteerMaxAngles() const = 0;

    // The application's options, or null.
    static IQW_GameOptions* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IQW_GameOptions* options) { s_poAppInstance = options; }

private:
    static IQW_GameOptions* s_poAppInstance;
};

// Options held by value: one dead zone and one maximum for every device.
class CQW_SteeringOptions : public IQW_GameOptions {
public:
    CQW_SteeringOptions(float deadZone, float maxSteer) {
        for (int i = 0; i < kNumDevices; ++i) {
            m_afDeadZones[i] = deadZone;
            m_afMaxAngles[i] = maxSteer;
        }
    }
    const float* GetSteerDeadZones() const override { return m_afDeadZones; }
    const float* GetSteerMaxAngles() const override { return m_afMaxAngles; }
    float m_afDeadZones[kNumDevices];
    float m_afMaxAngles[kNumDevices];
};
