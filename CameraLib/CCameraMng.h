// The camera of one view: it places one engine camera (its own, or one handed in) each
// frame through its current camera item, which is the built-in player camera or a
// track-side camera of the selected group. It switches the camera mode, cycles the
// player through the GAME list and the replay viewer through the REPLAY list, handles
// looking back, and loads and saves camera groups as XML ("CamEditGroups" files).
//
// Managers are pooled: eight slots, one per view (GetCameraMng, ReleaseCameraMng).
#pragma once
#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_StartingGridParam.h"
#include "Core/CGrowableArray.h"
#include "GenericLib/IObject.h"

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;
class CQW_BaseCamBehaviour;
class CQW_CamBehavMng;
class CQW_HermiteCurveGraph;
class IQW_CameraComponent;
namespace NOX {
class CCamera;
class CWorld;
}  // namespace NOX

class CCameraMng : public IObject {
public:
    static constexpr int kPoolSize = 8;
    static constexpr int kNameSize = 32;
    static const char* const kDefaultGroup;
    static const char* const kBehaviourKey;  // "ExternalBehaviour"

    struct SGroup {
        char szName[kNameSize];
        NOX::CGrowableArray<CCameraItem*> aCameras;  // owned
        int iNumCameras;
    };

    struct SPoolEntry {
        CCameraMng* poManager;
        int iRefCount;
        bool bAutoFree;
    };

    // The pool: the manager of a slot, made when the slot is empty (created is then
    // set, and firstEver for the first manager of the program); its count grows.
    static CCameraMng* GetCameraMng(bool autoFree, int slot, bool* created, bool* firstEver);
    // Counts down every slot that holds the manager; at 0 a slot without auto-free
    // destroys it, one with auto-free keeps it for the next GetCameraMng.
    static void ReleaseCameraMng(CCameraMng* manager);
    static void DisableAutoFreeResource();
    static const SPoolEntry& GetPoolEntry(int slot) { return s_aiAllocCamMng[slot]; }
    // The track's spline, which the TV cameras follow (not owned).
    static void AttachSpline(CQW_HermiteCurveGraph* spline);
    static CQW_HermiteCurveGraph* m_poSpline;
    static float m_fSplineLength;
    static bool m_bSplineAttach;
    static bool bAllocatedStatic;

    // A new behaviour for the labels a group file may name ("Vibration", "ModeTV",
    // "ModeFX", "TargetNoise", "Anticipation"), null for any other.
    static CQW_BaseCamBehaviour* CreateBehaviour(const char* label, NOX::CWorld* world);
    // A camera's behaviours under key in the camera element (the list is rebuilt; a
    // camera without the key gets none, one with it always gets a ModeFX).
    static void LoadCamBehav(CQW_CamBehavMng* list, const char* key, CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* camera);
    static void SaveCamBehav(CQW_CamBehavMng* list, const char* key, CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* camera);

    CCameraMng();
    ~CCameraMng() override;
    // Detaches, removes every group, destroys the manager.
    void Release() override;

    virtual void AttachTo(NOX::CWorld* world, NOX::CCamera* camera);
    virtual void AttachCamera(NOX::CCamera* camera);
    virtual void Deattach();
    virtual void SetTarget(IQW_CameraComponent* target, bool restart);
    virtual bool LoadData(const char*) { return false; }
    virtual CQW_HermiteCurveGraph* SplineWithName(const char* name);
    virtual bool HasGroup(const char* name);
    virtual bool SelectGroup(const char* name);
    virtual bool CreateGroup(const char* name);
    virtual bool RemoveGroup(const char* name);
    virtual void RemoveAllGroups();
    virtual bool LoadGroup(const char* file, const char* group, float);
    virtual bool SaveGroup(const char* file, const char* group, const char*);
    virtual bool IsPlaybackGroup() { return false; }
    virtual bool SetMode(CCameraItem::EMode mode, bool, const char* group, bool* changed, float frameTime);
    virtual CCameraItem* NewCamera();
    virtual bool RemoveCamera(CCameraItem* item);
    virtual void RemoveAllCameras(const char* group);
    virtual bool Init();
    virtual void Reset();
    virtual CCameraItem* CameraFromID(int id);
    // One frame: answers whether the TV camera changed.
    virtual bool Move(float frameTime, bool b1, bool b2);
    // Places camera at the first camera of the group (its rotation read as degrees).
    virtual bool Apply(const char* group, NOX::CCamera* camera);

    bool IsCamera(CCameraItem* item) const;
    // The new camera id for the current group: the first gap in its sorted ids, else
    // the largest + 1; 0 without cameras.
    int SetNewCameraID(int& id);
    void SetNextMode();
    void SetNextModeReplay();
    void SetDefaultCameraMode();
    void SetAfterRaceCamera();
    void SetCameraModeBack(bool back);
    bool GetCameraModeBack() const;
    const CCameraItem::SInfo* GetCurrentCameraInfos() const;
    IQW_CameraComponent* GetTarget() const { return m_poTarget; }
    NOX::CCamera* GetEngineCamera() const { return m_poCamera; }
    NOX::CWorld* GetWorld() const { return m_poWorld; }
    CCameraItem* GetCurrentItem() const { return m_poCurrentItem; }
    CCameraItem* GetBuiltInItem() { return &m_oItem; }
    SGroup* GetCurrentGroup() const { return m_poCurrentGroup; }
    int GetNumGroups() const { return m_iNumGroups; }
    SGroup* GetGroup(int i) const { return i >= 0 && i < m_iNumGroups ? m_aGroups[i] : nullptr; }
    CCameraItem::EMode GetMode() const { return m_eMode; }
    int GetReplaySlot() const { return m_iReplaySlot; }
    bool IsInitialized() const { return m_bInitialized; }
    float GetTimer() const { return m_fTimer; }
    // The starting-grid intro, which runs in MODE_STARTING_GRID.
    CQW_StartingGridParam* GetStartingGrid() { return &m_oStartingGrid; }
    // The view's part of the screen in pixels (a split screen's half), given to the
    // view's camera as soon as there is one; a size of 0 leaves the camera covering the
    // whole target.
    void SetViewport(float width, float height, float left, float top);
    // Takes ownership of a curve graph (deleted on Deattach).
    void AddSpline(CQW_HermiteCurveGraph* spline);

private:
    bool ModeTV(float frameTime, bool forceReset);
    // The mode's effect on the target: its mode, visibility and active camera.
    void ApplyModeToTarget();
    // The view's part of the screen to its camera, once both exist.
    void GiveViewport();
    // Timer 0, the current item reset, one placement; false without both.
    bool Restart(float frameTime);
    void FullReset(CCameraItem* item);
    SGroup* FindGroup(const char* name) const;
    void DestroyGroupCameras(SGroup* group);
    void ReadCamera(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* element, CCameraItem* item);
    void WriteCamera(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* element, CCameraItem* item);

    static SPoolEntry s_aiAllocCamMng[kPoolSize];

    NOX::CWorld* m_poWorld;
    NOX::CCamera* m_poCamera;
    bool m_bCameraFromOutside;
    float m_afViewport[4];  // width, height, left, top
    NOX::CGrowableArray<SGroup*> m_aGroups;
    int m_iNumGroups;
    NOX::CGrowableArray<CQW_HermiteCurveGraph*> m_aSplines;  // owned
    int m_iNumSplines;
    NOX::CGrowableArray<CCameraItem*> m_aWork;
    CCameraItem::EMode m_eMode;
    int m_iLookBackRequest;
    IQW_CameraComponent* m_poTarget;
    SGroup* m_poCurrentGroup;
    CCameraItem* m_poCurrentItem;
    CCameraItem m_oItem;
    float m_fTimer;
    bool m_bInitialized;
    int m_iCurrentTVCameraId;
    int m_iReplaySlot;
    CQW_StartingGridParam m_oStartingGrid;
};
