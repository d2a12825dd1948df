// The water a car's wheels throw up on a wet track: two wave models, one at each side of
// the car, that grow and shrink with the car's speed and the wheels' contact with water,
// whose texture scrolls and which fade in and out. The obstacle manager reports each
// wheel's water state every physics step; the car graphics animate one side per frame.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

namespace NOX {
class CMaterial;
class CModel3d;
}  // namespace NOX
class CQW_AnimPlayer;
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

// A rise-and-fall envelope: the output climbs towards the peak at a fixed speed; once it
// has reached it, the peak falls, ever faster up to a limit, and the output with it.
class CQW_HeighFilter {
public:
    CQW_HeighFilter();
    // The peak rises to h when h is higher; it is never lowered here.
    void SetMaxHeigh(float h) {
        if (h > m_fMaxHeigh) m_fMaxHeigh = h;
    }
    void Update(float dt);
    float GetCurrHeigh() const { return m_fCurrHeigh; }
    float GetMaxHeigh() const { return m_fMaxHeigh; }
    void SetIncrementSpeed(float speed) { m_fIncrementSpeed = speed; }
    void SetMaxFallSpeed(float speed) { m_fMaxFallSpeed = speed; }
    void SetFallAcceleration(float acceleration) { m_fFallAcceleration = acceleration; }

private:
    float m_fMaxHeigh;
    float m_fCurrHeigh;
    float m_fFallSpeed;
    float m_fIncrementSpeed;
    float m_fMaxFallSpeed;
    float m_fFallAcceleration;
};

class CQW_SprinklingOfWater {
public:
    static constexpr int kWheels = 4;
    static constexpr int kSides = 2;

    // The side updated first is drawn from the standard random sequence.
    explicit CQW_SprinklingOfWater(CQW_GraphicsComponent* owner);

    // The left and right wave models (the animation players are not used): their
    // positions as loaded, the first material of each with its texture shift as loaded.
    void Init(NOX::CModel3d* left, NOX::CModel3d* right, CQW_AnimPlayer*, CQW_AnimPlayer*,
              CQW_GraphicsComponent* owner);

    // One wheel's water state for a physics step of frameTime seconds: the same state
    // adds the time, a new one starts from 0. A wheel outside 0 to 3 is ignored.
    void SetState(int wheel, EQW_WaterWheelStatus state, float frameTime);
    // Side 0 (wheels 0 and 2) or 1 (wheels 1 and 3): the first of the states 4, 3, 1, 2
    // that either wheel is in, with the longer time in it; 0 and a time of 0 when none.
    EQW_WaterWheelStatus GetWheelState(int side, float& time) const;
    const CQW_SprinklingOfWaterWheel& GetWheel(int wheel) const { return m_aoWheel[wheel]; }
    // The summed speeds of the side's two wheels (0 without a car).
    float GetWheelSpeed(int side) const;

    // The side's texture shift: factor times the shift as loaded (a generic material
    // only), and the alpha of its ambient and diffuse colours.
    void SetWaterSpeed(int side, float factor);
    void SetWaterAlpha(int side, unsigned int alpha);

    // The frame: one side, in turn, stepped with twice the frame time.
    void Update(float dt, bool hideEffects);
    // One side's frame: the wave's size and opacity from the wheels' water, the car's
    // speed and the camera's angle to that side of the car.
    void UpdateSide(int side, float dt, bool hideEffects);
    // The camera's factor for a side: 0 without a camera item, else 1 except when the
    // camera looks nearly along the car from that side (c = (0.88 - cos) / 0.037 below
    // 0.88, (cos - 0.96) / 0.037 above 0.96, 0 between, for cosines within 0.843 .. 0.997).
    float CameraFactor(int side) const;

    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    // Both wave models hidden (or shown) at once, and the spray marked so (a split
    // screen's viewport that looks from inside the car).
    void HideWaves(bool hidden);
    CQW_GraphicsComponent* GetOwner() const { return m_poOwner; }
    NOX::CModel3d* GetWave(int side) const { return m_apWave[side]; }
    NOX::CMaterial* GetWaveMaterial(int side) const { return m_apWaveMaterial[side]; }
    const CQW_HeighFilter& GetHeightFilter(int side) const { return m_aoHeightFilter[side]; }
    const CQW_HeighFilter& GetAlphaFilter(int side) const { return m_aoAlphaFilter[side]; }
    int GetFrameCounter() const { return m_iFrameCounter; }

private:
    NOX::CModel3d* m_apWave[kSides];            // the car's (its root holds them)
    NOX::CMaterial* m_apWaveMaterial[kSides];   // the wave model's
    float m_afUVShiftSecond[kSides];
    float m_afUVShiftFirst[kSides];
    NOX::GVector3 m_avWavePos[kSides];
    CQW_HeighFilter m_aoHeightFilter[kSides];
    CQW_HeighFilter m_aoAlphaFilter[kSides];
    CQW_GraphicsComponent* m_poOwner;
    CQW_SprinklingOfWaterWheel m_aoWheel[kWheels];
    int32_t m_iFrameCounter;
    bool m_bHidden;
};
