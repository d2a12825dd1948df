// Places a track-side (TV) camera: it finds the stretch of guidance samples that carry
// the camera's id, measures how far along it the car has come (t, 0 to 1), and from that
// slides the camera (a sliding camera moves by the position offset times t) and zooms it
// through its focal keys, sorted by their parameter along the stretch.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "Core/GVector3.h"

class CQW_SplineInfo;
struct CQW_CamAI;

// One focal key: a focal at a parameter (0 to 1) along the camera's stretch.
struct CQW_KfFovNode {
    CQW_KfFovNode* poNext = nullptr;
    float fFocal = 0.0f;
    float fParam = 0.0f;
    // Deletes this node's successors.
    void RecRemoveKfFovNode();
    // On the list's head: the focal at a parameter, held flat before the first key and
    // after the last, interpolated between two keys.
    float CalcFovByDist(float param) const;
};

class CQW_CamBehavModeTV : public CQW_BaseCamBehaviour {
public:
    struct SParams {
        NOX::GVector3 vPosOffset;
    };

    // The field of view without focal keys (60 degrees).
    static constexpr float kDefaultFocal = 1.0471976f;
    // The item's dwType bit of a sliding camera.
    static constexpr unsigned int kTypeSliding = 2;
    // A walk along the samples stops after this many steps: sample links are 16-bit
    // indices, so no stretch is longer.
    static constexpr int kMaxWalk = 65536;

    ~CQW_CamBehavModeTV() override;
    void Update(CQW_CamBehavData* data) override;
    // The camera id of the car's previous sample; when it is a new one, the stretch of
    // samples carrying it, walked along single links both ways (a closed loop of one id
    // ends where the walk would come back to the car's sample). True.
    bool ComputeCameraInterval(CQW_CamAI* ai);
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
