#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"

CQW_SprinklingOfWater::CQW_SprinklingOfWater(CQW_GraphicsComponent* owner)
    : m_poOwner(owner), m_aoWheel(), m_bHidden(false) {}

void CQW_SprinklingOfWater::SetState(int wheel, EQW_WaterWheelStatus state, float frameTime) {
    if (wheel < 0 || wheel >= kWheels) return;
    CQW_SprinklingOfWaterWheel& w = m_aoWheel[wheel];
    if (w.eState == state) {
        w.fTime += frameTime;
    } else {
        w.eState = state;
        w.fTime = 0.0f;
    }
}

EQW_WaterWheelStatus CQW_SprinklingOfWater::GetWheelState(int side, float& time) const {
    time = 0.0f;
    if (side != 0 && side != 1) return eQW_WaterNone;
    const CQW_SprinklingOfWaterWheel& front = m_aoWheel[side];
    const CQW_SprinklingOfWaterWheel& rear = m_aoWheel[side + 2];
    static const EQW_WaterWheelStatus kOrder[] = {eQW_WaterLeftToo, eQW_WaterLeft, eQW_WaterIn, eQW_WaterAquaplane};
    for (EQW_WaterWheelStatus state : kOrder) {
        const bool inFront = front.eState == state;
        const bool inRear = rear.eState == state;
        if (!inFront && !inRear) continue;
        if (inFront) time = front.fTime;
        if (inRear && rear.fTime > time) time = rear.fTime;
        return state;
    }
    return eQW_WaterNone;
}
