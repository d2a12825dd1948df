// Which after-effects a track-side camera asks for: blur, depth of field, heat haze.
// Switching them on the world comes with the camera effects; this holds the settings a
// group file gives.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"

class CQW_CamBehavModeFX : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        bool bBlur;
        bool bDepthOfField;
        bool bHeatFx;
    };

    void Update(CQW_CamBehavData*) override {}
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "ModeFX"; }

    bool m_bBlur = false;
    bool m_bDepthOfField = false;
    bool m_bHeatFx = false;
};
