// A track-side camera's placement along its stretch of track, with focal keys along it.
// The placement comes with the camera effects; this holds the settings a group file
// gives: the position offset and the focal keys, sorted by their parameter.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "Core/GVector3.h"

class CQW_SplineInfo;

// One focal key: a focal at a parameter (0 to 1) along the camera's stretch.
struct CQW_KfFovNode {
    CQW_KfFovNode* poNext = nullptr;
    float fFocal = 0.0f;
    float fParam = 0.0f;
    // Deletes this node's successors.
    void RecRemoveKfFovNode();
};

class CQW_CamBehavModeTV : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        NOX::GVector3 vPosOffset;
    };

    ~CQW_CamBehavModeTV() override;
    void Update(CQW_CamBehavData*) override {}
    // Takes the offset and empties the key list.
    void Initialize(const void* params) override;
    bool GetParam(int& index, char* name, char* value) const override;
    const char* GetLabel() const override { return "ModeTV"; }
    // Inserts a key in parameter order; false without memory.
    bool AllocateFovKf(float focal, float param);
    int GetNumKeys() const;

    CQW_KfFovNode* m_poKeys = nullptr;
    NOX::GVector3 m_vPosOffset = NOX::GVector3(0.0f, 0.0f, 0.0f);
    float m_fLastT = 0.0f;
    CQW_SplineInfo* m_poFirst = nullptr;
    CQW_SplineInfo* m_poLast = nullptr;
    int m_iCameraId = -1;

private:
    void ClearKeys();
};
