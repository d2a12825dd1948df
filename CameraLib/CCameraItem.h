// One race camera: a player camera following a target, or a track-side camera of a
// group. It keeps the camera's working state between frames, fills the behaviour data,
// runs its behaviours and places the engine camera with what they leave (SetCamera).
//
// The settings of the player camera modes are shared by every item: the 20 records of
// the camera settings file and the two mode lists, GAME (slots 0 to 9, what the player
// cycles through) and REPLAY (slots 10 to 19, the replay viewer's), which map a slot to
// a record.
#pragma once
#include <cstdint>

#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CQW_CamBehavMng.h"
#include "Core/GVector3.h"

class CQW_AbsXmlElement;
class CQW_HermiteCurveGraph;
class IQW_CameraComponent;
namespace NOX {
class CCamera;
class CWorld;
}  // namespace NOX

// A fixed table of ints, one per human player: the GAME slot each player last chose.
class CStaticIntArray {
public:
    static constexpr int kSize = 20;
    // Every entry -1.
    CStaticIntArray();
    // The values, into a block of its own.
    CStaticIntArray(const CStaticIntArray& other);
    CStaticIntArray& operator=(const CStaticIntArray& other);
    int GetCount() const { return m_iCount; }
    int& operator[](int i) { return m_piData[i]; }
    int operator[](int i) const { return m_piData[i]; }
    // Every entry -1.
    void Clear();

private:
    int32_t m_aiBlock[kSize];
    int32_t* m_piData;
    int m_iCount;
};

extern CStaticIntArray g_aoInGameDefaultCameraIndex;

class CCameraItem {
public:
    enum EMode : int32_t {
        MODE_TV = 0,
        MODE_STARTING_GRID = 1,
        MODE_REAR_NEAR = 2,
        MODE_REAR_FAR = 3,
        MODE_INSIDE = 4,
        MODE_BONNET = 5,
        MODE_MUDGUARD = 6,
        MODE_NONE = 8,
        MODE_INVALID = 9,
    };
    // Damper types (SInfo::szSmorzerType).
    enum { SMORZER_NONE = 0, SMORZER_SOFT = 1, SMORZER_HARD = 2, SMORZER_ROTUP = 3, SMORZER_HARDUP = 4 };

    static constexpr int kNumInfos = 20;
    static constexpr int kNumSlots = 20;
    static constexpr int kNumListSlots = 10;  // per list: GAME 0 to 9, REPLAY 10 to 19
    static constexpr int kReplaySlot = 10;
    static constexpr int kNameSize = 32;
    static constexpr int32_t kNoIndex = static_cast<int32_t>(0xFBFBFBFBu);
    static constexpr int kNumPaths = 4;

    // The settings of one camera mode, as the settings file gives them.
    struct SInfo {
        float fFocal;  // degrees
        float fCameraAngle;  // degrees
        float fRotationSpeed;
        NOX::GVector3 vCameraDir;
        NOX::GVector3 vCrashSpeed;
        NOX::GVector3 vCrashIntensity;
        bool bShowCar;
        bool bShowForces;
        bool bMoveCamera;
        bool bSmoothRotation;
        int32_t szSmorzerType;
        EMode eMode;
        int32_t szCollTrackType;
        float fCollTrackThresh;
        float fMaxVibrInterest;
        float fLoadQuotient;
        NOX::GVector3 vCameraPos;
        bool bHasCameraPosBack;
        NOX::GVector3 vCameraPosBack;
        bool bHasCameraSideOffset;
        NOX::GVector3 vCameraSideOffset;
        NOX::GVector3 vExtCamDeltaFinalPos;
        float fExtCamMinSpeedThresh;
        float fExtCamMaxSpeedThresh;
        float fExtCamAccSmorz;
        float fExtCamYAccMult;
        float fExtCamBrakeAccStart;
        float fExtCamBrakeAccEnd;
        float fExtCamBrakeAccMult;
        float fIntCamAccSmorz;
        float fIntCamYAccMult;
        float fIntCamYChassisMult;
        float fIntCamYChassisMax;
        bool bIntReallyFixed;
        float fMaxCamDeceleration;
        float fFinalFocal;  // degrees

        // vCameraPosBack while looking back when the file gave one, else vCameraPos.
        const NOX::GVector3& GetCameraPos(bool back) const {
            return back && bHasCameraPosBack ? vCameraPosBack : vCameraPos;
        }
    };

    // A curve path the item may own.
    struct SPath {
        CQW_HermiteCurveGraph* poGraph;
        bool bOwned;
        float fStart;
        float fEnd;
        int32_t* piNodes;  // owned
        float fLength;
        int32_t iCount;
    };

    static SInfo s_aosInfo[kNumInfos];
    // Settings slot -> record index; negative: the slot has no record.
    static int32_t m_aiCameraIndex[kNumSlots];
    static int32_t m_iNumCameraIndex;
    static int32_t m_iNumReplayCameraIndex;

    // Reads a settings file into the shared tables (variant: the element read after each
    // CAMERA's own keys, null or empty for none). The tables change only when the file
    // parses; false otherwise.
    static bool InitInfos(const char* file, const char* variant);
    // The mode named exactly so, else MODE_INVALID.
    static EMode GetModeFromName(const char* name);
    // The record of a settings slot, or null when the slot is outside the table or has
    // none.
    static SInfo* GetInfoOfSlot(int slot);
    // The vertical field of view (degrees) that shows at aspect what fovDegrees shows at 4:3.
    static float QW_NormalizeFocal(float fovDegrees, float aspect);
    static float QW_NormalizeClipPlane(float a, float aspect);

    CCameraItem();
    virtual ~CCameraItem();
    CCameraItem(const CCameraItem&) = delete;
    CCameraItem& operator=(const CCameraItem&) = delete;

    virtual bool EndOfPlayback() { return true; }
    // A new item (the caller's) with this one's persistent fields.
    virtual CCameraItem* Backup();
    virtual void FromBackup(CCameraItem* source);

    // Back to the item's own placement: default focal, its position and rotation,
    // looking along +z; the next placement starts afresh.
    void Reset();
    // The mode that counts: the override mode while the override flag is set.
    EMode GetEffectiveMode() const { return m_bOverrideMode ? m_eOverrideMode : m_eMode; }
    bool IsModeTV() const { return GetEffectiveMode() == MODE_TV; }
    bool IsModeStartingGrid() const { return GetEffectiveMode() == MODE_STARTING_GRID; }
    // The record of the item's settings slot (null when the slot has none).
    SInfo* GetCameraInfos() const { return GetInfoOfSlot(m_iSettingsSlot); }
    // Where the item places its camera (its behaviour data's position), and the unit
    // direction it last looked along: the race sounds put the listener there.
    NOX::GVector3 GetPosition() const { return m_oBehavData.GetCameraPosition(); }
    const NOX::GVector3& GetNormalizedDirection() const { return m_vCameraDirection; }

    // Places camera for this frame from the item and its behaviours. The first float
    // and the first bool are not used.
    void SetCamera(NOX::CWorld* world, NOX::CCamera* camera, IQW_CameraComponent* target, float, float frameTime,
                   bool, bool forceReset);
    // Rewrites the camera's frustum for a new field of view (radians), or when the item
    // restarts; then normalises the near plane to the camera's aspect. A perspective
    // camera's optical zoom returns to 1; an orthographic camera keeps its zoom.
    void SetFocal(NOX::CCamera* camera, float fov);
    // Orients the camera at eye towards target; an up parallel to the view keeps the
    // camera's previous up.
    static void LookAt(NOX::CCamera* camera, const NOX::GVector3& eye, const NOX::GVector3& target,
                       const NOX::GVector3& up);
    // Takes the focal, position and rotation the behaviours left in the item's data and
    // turns the camera to look along that rotation (the focal is set by the caller).
    void TakeBehaviourPlacement(NOX::CCamera* camera);
    CQW_CamBehavData* GetCamBehavData() { return &m_oBehavData; }
    CQW_CamBehavMng* GetBehaviours() { return &m_oBehaviours; }

    // Persistent fields (kept in camera group files).
    char m_szName[kNameSize];
    int32_t m_iCameraId;
    EMode m_eMode;
    uint32_t m_dwType;
    NOX::GVector3 m_vRotation;
    float m_fDefaultFocal;  // radians
    float m_fRollLength;
    float m_fDollyLength;
    float m_fCameraSpeed;
    float m_fCameraRadius;
    NOX::GVector3 m_vTrackStartPos;
    float m_fStartPos;
    float m_fStopPos;
    uint8_t m_iBranch;
    float m_fSpan;
    float m_fStopTime;
    int32_t m_iDepthOfView;
    int32_t m_ePriority;
    NOX::GVector3 m_vPosition;
    // Working state.
    NOX::GVector3 m_vCameraOffset;
    NOX::GVector3 m_vCameraRotation;
    NOX::GVector3 m_vCameraDirection;
    IQW_CameraComponent* m_poTarget;
    float m_fFocal;      // radians
    float m_fLastFocal;  // radians
    SPath m_aoPaths[kNumPaths];
    bool m_bOverrideMode;
    EMode m_eOverrideMode;
    float m_fRotSmorz;
    float m_fUpSmorz;
    float m_fPosSmorz;
    NOX::GVector3 m_vLag;
    NOX::GVector3 m_vAnchor;
    NOX::GVector3 m_vUp;
    bool m_bReset;
    CQW_CamBehavMng m_oBehaviours;
    int32_t m_iSettingsSlot;
    bool m_bLookBack;
    CQW_CamBehavData m_oBehavData;

    // Reads one CAMERA (or variant) element's keys into a record.
    friend void InitCameraInfos(CQW_AbsXmlElement* element, SInfo& info);
};

void InitCameraInfos(CQW_AbsXmlElement* element, CCameraItem::SInfo& info);
