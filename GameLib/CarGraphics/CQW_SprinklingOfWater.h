// The water a car's wheels throw up on a wet track. The obstacle manager reports each
// wheel's water state every physics step; the car graphics grow, fade and scroll the
// two wave models from it each frame (that side comes with the car graphics' frame).
#pragma once
#include <cstdint>

class CQW_GraphicsComponent;

enum EQW_WaterWheelStatus : int32_t {
    eQW_WaterNone = 0,       // no water contact
    eQW_WaterIn = 1,
    eQW_WaterAquaplane = 2,  // in water while aquaplaning
    eQW_WaterLeft = 3,       // left the water (the spray fades out)
    eQW_WaterLeftToo = 4,
};

struct CQW_SprinklingOfWaterWheel {
    EQW_WaterWheelStatus eState;
    float fTime;  // seconds in that state
};

class CQW_SprinklingOfWater {
public:
    static constexpr int kWheels = 4;

    explicit CQW_SprinklingOfWater(CQW_GraphicsComponent* owner);

    // One wheel's water state for a physics step of frameTime seconds: the same state
    // adds the time, a new one starts from 0. A wheel outside 0 to 3 is ignored.
    void SetState(int wheel, EQW_WaterWheelStatus state, float frameTime);
    // Side 0 (wheels 0 and 2) or 1 (wheels 1 and 3): the first of the states 4, 3, 1, 2
    // that either wheel is in, with the longer time in it; 0 and a time of 0 when none.
    EQW_WaterWheelStatus GetWheelState(int side, float& time) const;
    const CQW_SprinklingOfWaterWheel& GetWheel(int wheel) const { return m_aoWheel[wheel]; }

    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    CQW_GraphicsComponent* GetOwner() const { return m_poOwner; }

private:
    CQW_GraphicsComponent* m_poOwner;
    CQW_SprinklingOfWaterWheel m_aoWheel[kWheels];
    bool m_bHidden;
};
