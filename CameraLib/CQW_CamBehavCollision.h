// Keeps a chase camera on the track side of the walls: when the line from the car to the
// camera crosses a border of the track map, the camera is pulled onto the border, and the
// settings may lift it above the track. In-car cameras (damper types none and hardup)
// are left alone.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"

class CQW_CollisionManager;

class CQW_CamBehavCollision : public CQW_BaseCamBehaviour {
public:
    // The track's collision manager and the obstacle id of its map.
    struct SParams {
        CQW_CollisionManager* poCollisionManager;
        unsigned int uObstacleId;
    };
    static constexpr int kNumProbes = 8;

    void Update(CQW_CamBehavData* data) override;
    void Initialize(const void* params) override;
    const char* GetLabel() const override { return "Collision"; }

    CQW_CollisionManager* m_poCollisionManager = nullptr;
    unsigned int m_uObstacleId = 0;
};
