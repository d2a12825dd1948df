// A box or a barrier: its eight corners, 0 to 3 the bottom face, 4 to 7 the top.
#pragma once
#include "GameLib/Collision/CQW_MobObj.h"

class CQW_MobObjDist : public CQW_MobObj {
public:
    static constexpr int kVertices = 8;

    void Init(NOX::CModel3d* model, const NOX::GVector3& scale, const NOX::GQuaternion& rotation,
              const NOX::GVector3& unused, const NOX::GVector3& position, const NOX::GVector3& min,
              const NOX::GVector3& max) override;
    void AddFriction(float step, float factor) override;
    // Both cars are tested as the human one.
    int CheckSingleCollisionWithCarAndApplyImpulse(const NOX::GVector2* points, const NOX::GVector2* edges,
                                                   const NOX::GVector2& centre, CIReference* car, float k,
                                                   float invStep, CQW_PlayComponent* play,
                                                   SQW_MobObjParam& param) override;
    // Every corner inside the car's box gets its impulse at once; the box leaves through
    // the box edge nearest their mean.
    int CheckSingleCollisionWithCarAndApplyImpulseHighlight(const NOX::GVector2* points, const NOX::GVector2* edges,
                                                            const NOX::GVector2& centre, CIReference* car, float k,
                                                            float invStep, CQW_PlayComponent* play,
                                                            SQW_MobObjParam& param) override;
};
