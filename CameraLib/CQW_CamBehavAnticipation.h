// A track-side camera that looks ahead of the car while the car stays near the middle of
// the picture: the look-at point moves along the car's direction by a multiplier that
// grows while the car is centred and shrinks as it drifts out (faster once it leaves the
// picture).
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "Core/GVector3.h"

namespace NOX {
class CCamera;
}

class CQW_CamBehavAnticipation : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        float fMultMax;
        float fMultInit;
    };

    void Update(CQW_CamBehavData* data) override;
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "Anticipation"; }
    // The multiplier's change for the car's place in the picture: the camera projects
    // the point; a point it cannot project (behind it) counts as outside.
    void UpdateMultiplier(const NOX::CCamera* camera, const NOX::GVector3& point);

    float m_fMult = 7.0f;
    float m_fMultMax = 15.0f;
    float m_fMultInit = 7.0f;
};
