// Which after-effects a track-side camera asks for: depth of field and heat haze are
// switched on the race world's first viewport each frame; the blur flag is kept for the
// group files but switches nothing.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"

class CQW_CamBehavModeFX : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        bool bBlur;
        bool bDepthOfField;
        bool bHeatFx;
    };

    // Bit values of the race world's after-effects.
    static constexpr unsigned int kAfxDepthOfField = 0x08;
    static constexpr unsigned int kAfxHeat = 0x20;

    void Update(CQW_CamBehavData* data) override;
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "ModeFX"; }

    bool m_bBlur = false;
    bool m_bDepthOfField = false;
    bool m_bHeatFx = false;
};
