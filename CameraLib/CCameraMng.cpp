// The manager's pool, its life and its binding to a world and an engine camera.
#include "CameraLib/CCameraMng.h"

#include <cstring>

#include "CameraLib/IQW_CameraComponent.h"
#include "CameraLib/IQW_CameraWorld.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"

const char* const CCameraMng::kDefaultGroup = "DEFAULT_GROUP";
const char* const CCameraMng::kBehaviourKey = "ExternalBehaviour";

CCameraMng::SPoolEntry CCameraMng::s_aiAllocCamMng[CCameraMng::kPoolSize] = {};
CQW_HermiteCurveGraph* CCameraMng::m_poSpline = nullptr;
float CCameraMng::m_fSplineLength = 0.0f;
bool CCameraMng::m_bSplineAttach = false;
bool CCameraMng::bAllocatedStatic = false;

// Each successful call takes one reference, to be given back through ReleaseCameraMng. autoFree
// counts only when the slot is empty and a manager is created. The two flags are only ever set to
// true, so the caller must clear them beforehand.
CCameraMng* CCameraMng::GetCameraMng(bool autoFree, int slot, bool* created, bool* firstEver) {
    if (slot < 0 || slot >= kPoolSize) return nullptr;
    SPoolEntry& entry = s_aiAllocCamMng[slot];
    if (!entry.poManager) {
        entry.poManager = NOX_NEW CCameraMng();
        if (!entry.poManager) return nullptr;
        entry.iRefCount = 0;
        entry.bAutoFree = autoFree;
        if (created) *created = true;
        if (!bAllocatedStatic) {
            bAllocatedStatic = true;
            if (firstEver) *firstEver = true;
        }
    }
    ++entry.iRefCount;
    return entry.poManager;
}

// A manager whose entry has bAutoFree set stays in its slot at zero references, and GetCameraMng
// hands the same one out again.
void CCameraMng::ReleaseCameraMng(CCameraMng* manager) {
    if (!manager) return;
    bool destroy = false;
    for (SPoolEntry& entry : s_aiAllocCamMng) {
        if (entry.poManager != manager) continue;
        if (entry.iRefCount > 0) --entry.iRefCount;
        if (entry.iRefCount == 0 && !entry.bAutoFree) {
            // The slot is emptied before the manager is released, so the pool does not keep a
            // pointer to it and the next request creates a new one.
            entry.poManager = nullptr;
            destroy = true;
        }
    }
    if (destroy) manager->Release();
}

// Destroys nothing by itself. A manager already at zero references goes at the next
// ReleaseCameraMng, where the count stays at zero and the flag no longer holds it.
void CCameraMng::DisableAutoFreeResource() {
    for (SPoolEntry& entry : s_aiAllocCamMng) entry.bAutoFree = false;
}

// The spline is shared by all managers. Init caps stop positions to the length measured here, so
// the spline has to be attached before Init; without one the length is 0.
void CCameraMng::AttachSpline(CQW_HermiteCurveGraph* spline) {
    m_poSpline = spline;
    m_bSplineAttach = spline != nullptr;
    m_fSplineLength = spline ? spline->GetSplineLen(0) : 0.0f;
}

CCameraMng::CCameraMng()
    : m_poWorld(nullptr),
      m_poCamera(nullptr),
      m_bCameraFromOutside(false),
      m_afViewport{0.0f, 0.0f, 0.0f, 0.0f},
      m_iNumGroups(0),
      m_iNumSplines(0),
      m_eMode(CCameraItem::MODE_REAR_NEAR),
      m_iLookBackRequest(0),
      m_poTarget(nullptr),
      m_poCurrentGroup(nullptr),
      m_poCurrentItem(nullptr),
      m_fTimer(0.0f),
      m_bInitialized(false),
      m_iCurrentTVCameraId(-1),
      m_iReplaySlot(0) {
    m_aGroups.reserve(5);
    // The intro flies from the grid's first point looking towards its second.
    m_oStartingGrid.SetReverse(true);
}

CCameraMng::~CCameraMng() {
    RemoveAllGroups();
    // Deattach empties this list, so this catches splines added to a manager that was not attached
    // to a world.
    for (CQW_HermiteCurveGraph*& spline : m_aSplines) NOX::NOX_SAFE_DELETE(spline);
    // A camera of its own that no Deattach let go of.
    if (m_poCamera && !m_bCameraFromOutside) NOX::Release(m_poCamera);
}

// Deattach still reads the current item, so it has to run before the groups are removed.
void CCameraMng::Release() {
    Deattach();
    RemoveAllGroups();
    m_poCurrentItem = nullptr;
    IObject::Release();
}

// The values are kept even when there is no camera yet; Init passes them on to the camera it
// creates.
void CCameraMng::SetViewport(float width, float height, float left, float top) {
    m_afViewport[0] = width;
    m_afViewport[1] = height;
    m_afViewport[2] = left;
    m_afViewport[3] = top;
    GiveViewport();
}

void CCameraMng::GiveViewport() {
    // Until a size is set the camera covers whatever it draws into.
    if (!m_poCamera || !(m_afViewport[0] > 0.0f) || !(m_afViewport[1] > 0.0f)) return;
    // The stored order is width, height, left, top, while the viewport is built with left and top
    // first. The casts drop fractions, so a width of 639.9 becomes 639.
    m_poCamera->SetViewport(NOX::SViewport{static_cast<s32>(m_afViewport[2]), static_cast<s32>(m_afViewport[3]),
                                           static_cast<s32>(m_afViewport[0]), static_cast<s32>(m_afViewport[1])});
}

// The manager takes ownership: the spline is deleted by Deattach or by the destructor.
void CCameraMng::AddSpline(CQW_HermiteCurveGraph* spline) {
    if (!spline) return;
    m_aSplines.push_back(spline);
    m_iNumSplines = static_cast<int>(m_aSplines.size());
}

// Changing worlds goes through Deattach, which deletes the added splines, so splines for the new
// world must be added after this call. With the same world only the camera is replaced.
void CCameraMng::AttachTo(NOX::CWorld* world, NOX::CCamera* camera) {
    if (!world) return;
    if (world != m_poWorld) {
        // Deattach works on the old world and then clears m_poWorld, so the new pointer can be
        // stored only afterwards.
        Deattach();
        m_poWorld = world;
    }
    AttachCamera(camera);
}

void CCameraMng::AttachCamera(NOX::CCamera* camera) {
    if (!m_poWorld) return;
    if (m_poCamera && !m_bCameraFromOutside) {
        // The world must stop using the camera before the manager gives up its reference. A camera
        // from outside is not released here, since the manager holds no reference to it.
        if (m_poWorld->GetCurrentCamera() == m_poCamera) m_poWorld->SetCurrentCamera(nullptr);
        NOX::Release(m_poCamera);
    }
    m_poCamera = camera;
    // Passing null leaves the manager without a camera, and the next Init then creates one of its
    // own.
    m_bCameraFromOutside = camera != nullptr;
}

void CCameraMng::Deattach() {
    if (!m_poWorld) return;
    // The world takes out only a camera it holds: before Init, or for a camera handed
    // in and never added, nothing is removed.
    if (m_poCamera) {
        if (NOX::IQW_CameraWorld* views = dynamic_cast<NOX::IQW_CameraWorld*>(m_poWorld))
            views->RemoveCamera(m_poCamera);
    }
    for (CQW_HermiteCurveGraph*& spline : m_aSplines) NOX::NOX_SAFE_DELETE(spline);
    m_aSplines.clear();
    m_iNumSplines = 0;
    if (m_poCamera && !m_bCameraFromOutside) {
        // The manager's own reference; the camera lives on only where it is held.
        if (m_poWorld->GetCurrentCamera() == m_poCamera) m_poWorld->SetCurrentCamera(nullptr);
        NOX::Release(m_poCamera);
    }
    m_poCamera = nullptr;
    m_poWorld = nullptr;
    m_bCameraFromOutside = false;
    // The item outlives the binding, so its behaviour data must let go of the target and camera.
    // The target is reset first, while the pointer to it is still there.
    if (m_poCurrentItem) {
        CQW_CamBehavData* d = m_poCurrentItem->GetCamBehavData();
        if (d->m_poTarget) d->m_poTarget->Reset();
        d->m_poItem = nullptr;
        d->m_poTarget = nullptr;
        d->SetCQWCamera(nullptr);
    }
}

void CCameraMng::FullReset(CCameraItem* item) {
    item->Reset();
    const float span = item->m_fStopPos - item->m_fStartPos;
    // Keeps the span positive: start 100 and stop 350 give 250, while a stop at or before the
    // start gives 1.
    item->m_fSpan = span < 1e-6f ? 1.0f : span;
}

bool CCameraMng::Init() {
    m_fTimer = 0.0f;
    size_t largest = 0;
    for (int g = 0; g < m_iNumGroups; ++g) {
        SGroup* group = m_aGroups[g];
        const int n = group->iNumCameras;
        for (int i = 0; i < n; ++i) {
            // Sorts the group by ascending start position, swapping pointers only. Starts of 30,
            // 10, 20 become 10, 30, 20 in the first pass and 10, 20, 30 in the second.
            for (int j = i + 1; j < n; ++j) {
                if (group->aCameras[j]->m_fStartPos < group->aCameras[i]->m_fStartPos) {
                    CCameraItem* t = group->aCameras[i];
                    group->aCameras[i] = group->aCameras[j];
                    group->aCameras[j] = t;
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            CCameraItem* item = group->aCameras[i];
            // The cap comes before FullReset because the span is computed from the stop position.
            // On a spline of length 500, a camera from 450 to 600 ends at 500 with a span of 50.
            if (item->m_fStopPos > m_fSplineLength) item->m_fStopPos = m_fSplineLength;
            FullReset(item);
        }
        if (static_cast<size_t>(n) > largest) largest = static_cast<size_t>(n);
    }
    // Sized for the largest group, so the list has room for the cameras of whichever group is in
    // use.
    m_aWork.resize(largest, nullptr);

    if (!m_poCamera) {
        m_poCamera = NOX::CObjects3dManager::Create<NOX::CCamera>(NOX::CCamera::kClassId);
        m_bCameraFromOutside = false;
        if (m_poCamera) {
            if (m_poCamera->GetCoordSystemType() == NOX::eCoordSystemRH)
                m_poCamera->SetCoordSystemType(NOX::eCoordSystemLH);
            GiveViewport();
            // The cast yields null for a missing world as well, so without one the camera is still
            // created but is added nowhere.
            if (NOX::IQW_CameraWorld* views = dynamic_cast<NOX::IQW_CameraWorld*>(m_poWorld))
                views->AddCamera(m_poCamera);
        }
    }
    if (m_eMode != CCameraItem::MODE_TV) SetMode(m_eMode, false, nullptr, nullptr, 0.0f);
    m_iCurrentTVCameraId = -1;
    m_iLookBackRequest = 0;
    m_bInitialized = true;
    // Restart refuses to run until m_bInitialized is set, so this has to follow that assignment.
    if (m_poTarget) Restart(0.0f);
    return true;
}

void CCameraMng::Reset() {
    if (m_poCurrentItem) m_poCurrentItem->Reset();
}

// Returns false before Init or without a target. Otherwise the item is reset before Move, so the
// placement starts from the item's own position and rotation.
bool CCameraMng::Restart(float frameTime) {
    if (!m_bInitialized || !m_poTarget) return false;
    m_fTimer = 0.0f;
    if (m_poCurrentItem) m_poCurrentItem->Reset();
    return Move(frameTime, true, true);
}
