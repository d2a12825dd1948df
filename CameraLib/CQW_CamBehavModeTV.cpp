/*
 * Each Update takes the guidance sample the target last passed, refreshes the cached ends of its
 * stretch when the camera id has changed, and projects the car onto the straight line between
 * those ends to get t. Position, look-at point and focal are then written into the behaviour data
 * from t and the camera item. The focal keys form a singly linked list that this behaviour owns
 * and frees in ClearKeys. Initialize empties that list, so keys have to be added after it, not
 * before.
 */
#include "CameraLib/CQW_CamBehavModeTV.h"

#include <algorithm>
#include <cstdio>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamAI.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CameraVectors.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_SplineInfo.h"

using NOX::GVector3;

namespace {

signed char CameraIdOf(const CQW_SplineInfo* s) { return static_cast<signed char>(s->m_ucFileByte); }

// The last sample reached from start along single predecessor (backwards) or successor
// links while the samples carry id.
CQW_SplineInfo* WalkStretch(CQW_SplineInfo* start, signed char id, bool backwards) {
    CQW_SplineInfo* end = start;
    // The step limit also ends a walk caught in a ring that never returns to start, which the test
    // against start cannot notice.
    for (int step = 0; step < CQW_CamBehavModeTV::kMaxWalk; ++step) {
        const int links = backwards ? end->GetNumPrev() : end->GetNumNext();
        // A dead end or a fork ends the stretch, because only a single link says unambiguously
        // where it continues.
        if (links != 1) break;
        CQW_SplineInfo* next = backwards ? end->GetPrev(0, nullptr) : end->GetNext(0, nullptr);
        if (!next || next == start || CameraIdOf(next) != id) break;
        end = next;
    }
    return end;
}

}  // namespace

// Finds the first pair of keys around param and interpolates linearly. With focal 1.0 at 0.2 and
// 0.5 at 0.6, param 0.3 is a quarter of the way and gives 0.875. The search relies on the
// ascending order AllocateFovKf keeps.
float CQW_KfFovNode::CalcFovByDist(float param) const {
    const CQW_KfFovNode* key = this;
    if (param <= key->fParam) return key->fFocal;
    while (key->poNext) {
        const CQW_KfFovNode* next = key->poNext;
        if (param <= next->fParam) {
            const float span = next->fParam - key->fParam;
            // Keys almost on top of each other would mean dividing by nearly zero, so the earlier
            // key's focal is taken.
            if (span < 1e-6f) return key->fFocal;
            return key->fFocal + (next->fFocal - key->fFocal) * ((param - key->fParam) / span);
        }
        key = next;
    }
    return key->fFocal;
}

void CQW_KfFovNode::RecRemoveKfFovNode() {
    // Iteratively: a long list must not cost a deep recursion.
    CQW_KfFovNode* n = poNext;
    // Detached first, so this node holds no pointer to the successors while they are deleted.
    poNext = nullptr;
    while (n) {
        CQW_KfFovNode* next = n->poNext;
        NOX::NOX_SAFE_DELETE(n);
        n = next;
    }
}

CQW_CamBehavModeTV::~CQW_CamBehavModeTV() { ClearKeys(); }

void CQW_CamBehavModeTV::ClearKeys() {
    if (!m_poKeys) return;
    // This frees only what follows the head, so the head needs its own delete afterwards.
    m_poKeys->RecRemoveKfFovNode();
    NOX::NOX_SAFE_DELETE(m_poKeys);
}

// Null params keep the current offset, but the keys are dropped all the same.
void CQW_CamBehavModeTV::Initialize(const void* params) {
    if (params) m_vPosOffset = static_cast<const SParams*>(params)->vPosOffset;
    ClearKeys();
}

bool CQW_CamBehavModeTV::AllocateFovKf(float focal, float param) {
    CQW_KfFovNode* node = NOX_NEW CQW_KfFovNode();
    if (!node) return false;
    node->fFocal = focal;
    node->fParam = param;
    // Walking the links rather than the nodes lets one insertion serve an empty list, the head,
    // the middle and the tail. A key whose parameter equals an existing one goes behind it.
    CQW_KfFovNode** at = &m_poKeys;
    while (*at && (*at)->fParam <= param) at = &(*at)->poNext;
    node->poNext = *at;
    *at = node;
    return true;
}

int CQW_CamBehavModeTV::GetNumKeys() const {
    int n = 0;
    for (const CQW_KfFovNode* k = m_poKeys; k; k = k->poNext) ++n;
    return n;
}

// Index 0 is the offset and index i is the i-th key in list order. The call that writes the last
// entry already returns false, so false does not mean that nothing was written.
bool CQW_CamBehavModeTV::GetParam(int& index, char* name, char* value) const {
    const int count = 1 + GetNumKeys();
    if (index < 0 || index >= count) return false;
    if (index == 0) {
        std::snprintf(name, kParamSize, "vPosOffset");
        std::snprintf(value, kParamSize, "%f, %f, %f", m_vPosOffset.x, m_vPosOffset.y, m_vPosOffset.z);
    } else {
        const CQW_KfFovNode* k = m_poKeys;
        for (int i = 1; i < index; ++i) k = k->poNext;
        std::snprintf(name, kParamSize, "vKFFocalNode");
        std::snprintf(value, kParamSize, "%f, %f", k->fFocal, k->fParam);
    }
    ++index;
    return index < count;
}

bool CQW_CamBehavModeTV::ComputeCameraInterval(CQW_CamAI* ai) {
    if (!ai || !ai->poPrevSpline) return true;
    CQW_SplineInfo* sample = ai->poPrevSpline;
    const signed char id = CameraIdOf(sample);
    // The walk runs only on a change of id, so the cached ends serve all frames in between. An id
    // of -1 equals the initial value and starts no walk on a fresh behaviour.
    if (id != m_iCameraId) {
        m_iCameraId = id;
        m_poFirst = WalkStretch(sample, id, true);
        m_poLast = WalkStretch(sample, id, false);
    }
    return true;
}

void CQW_CamBehavModeTV::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget || !d->m_poItem) return;
    CQW_CamAI ai;
    d->m_poTarget->GetCamAI(&ai);
    ComputeCameraInterval(&ai);
    if (!m_poFirst || !m_poLast) return;
    const GVector3 g = m_poLast->m_vPosition - m_poFirst->m_vPosition;
    const float length2 = g.Length2();
    // A stretch whose ends coincide gives no direction to project on, so the camera data stays as
    // it was.
    if (length2 <= 1e-6f) return;
    // Dividing by the squared length turns the projection straight into a fraction: a car 30 units
    // along a 120 unit stretch gives 30 * 120 / 14400 = 0.25. The clamp below holds cars before or
    // beyond the stretch at its ends.
    float t = (d->m_poTarget->GetBBoxCentre() - m_poFirst->m_vPosition).Dot(g) / length2;
    t = std::min(std::max(t, 0.0f), 1.0f);

    const CCameraItem& item = *d->m_poItem;
    // A sliding camera gets only a position here; its look-at point is left as found in the data.
    if (item.m_dwType & kTypeSliding) {
        d->SetCameraPosition(item.m_vPosition + m_vPosOffset * t);
    } else {
        // A fixed camera looks along the z axis of the item's own rotation, converted here because
        // the matrix is built from degrees.
        NOX::GMatrix r;
        r.BuildRotationDeg(item.m_vRotation.x * CameraVectors::kRadToDeg, item.m_vRotation.y * CameraVectors::kRadToDeg,
                           item.m_vRotation.z * CameraVectors::kRadToDeg);
        d->SetCameraPosition(item.m_vPosition);
        d->SetCameraInterest(item.m_vPosition + r.GetZAxis());
    }

    if (m_poKeys) {
        // Averaging two lookups 0.02 apart rounds off the sudden change of zoom rate at a key.
        // Near the ends the pair is shifted to stay within 0 to 1, so t = 0.005 reads 0 and 0.02.
        float a = t - 0.01f, b = t + 0.01f;
        if (t < 0.01f) {
            a = 0.0f, b = 0.02f;
        } else if (t > 0.99f) {
            a = 0.98f, b = 1.0f;
        }
        d->m_fFocal = 0.5f * (m_poKeys->CalcFovByDist(a) + m_poKeys->CalcFovByDist(b));
    } else {
        d->m_fFocal = kDefaultFocal;
    }
    d->GetCameraRotation();
    m_fLastT = t;
}
