// A traffic cone: the four corners of its base and its apex.
#pragma once
#include "GameLib/Collision/CQW_MobObj.h"

class CQW_MobObjCone : public CQW_MobObj {
public:
    static constexpr int kVertices = 5;

    void Init(NOX::CModel3d* model, const NOX::GVector3& scale, const NOX::GQuaternion& rotation,
              const NOX::GVector3& unused, const NOX::GVector3& position, const NOX::GVector3& min,
              const NOX::GVector3& max) override;
    void AddFriction(float step, float factor) override;
    // A computer car: one contact where the object's margin circle enters the car's box.
    int CheckSingleCollisionWithCarAndApplyImpulse(const NOX::GVector2* points, const NOX::GVector2* edges,
                                                   const NOX::GVector2& centre, CIReference* car, float k,
                                                   float invStep, CQW_PlayComponent* play,
                                                   SQW_MobObjParam& param) override;
    // The human car: the base and the apex tested each, sharing the impulse.
    int CheckSingleCollisionWithCarAndApplyImpulseHighlight(const NOX::GVector2* points, const NOX::GVector2* edges,
                                                            const NOX::GVector2& centre, CIReference* car, float k,
                                                            float invStep, CQW_PlayComponent* play,
                                                            SQW_MobObjParam& param) override;
};
