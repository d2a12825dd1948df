// A track-side camera that leads the car in the picture. Its placement comes with the
// camera effects; this holds the settings a group file gives.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"

class CQW_CamBehavAnticipation : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        float fMultMax;
        float fMultInit;
    };

    void Update(CQW_CamBehavData*) override {}
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "Anticipation"; }

    float m_fMult = 7.0f;
    float m_fMultMax = 15.0f;
    float m_fMultInit = 7.0f;
};
