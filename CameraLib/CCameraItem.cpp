/*
 * Carries one camera's state from frame to frame and turns it into an engine camera's matrix and
 * frustum. SetCamera drives this: depending on the effective mode it loads m_oBehavData, lets
 * m_oBehaviours work on it, copies the results back into the item, then hands position and
 * direction to LookAt and the field of view to SetFocal. m_bReset links the calls: Reset raises
 * it, SetCamera may snap the dampers to the target while it is up, SetFocal ignores its cached
 * value while it is up, and SetCamera lowers it last.
 */
#include "CameraLib/CCameraItem.h"

#include <cmath>
#include <cstring>

#include "CameraLib/CameraVectors.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "CameraLib/IQW_CameraWorld.h"
#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CWorld.h"

using NOX::GMatrix;
using NOX::GVector3;

using namespace CameraVectors;

namespace {


}  // namespace

// Both focals start at 1.0471976 radians, which is 60 degrees. m_bReset starts true so that the
// first SetCamera takes the restart path instead of trusting the zeroed working state.
CCameraItem::CCameraItem()
    : m_iCameraId(0),
      m_eMode(MODE_REAR_NEAR),
      m_dwType(0),
      m_vRotation(0.0f, 0.0f, 0.0f),
      m_fDefaultFocal(1.0471976f),
      m_fRollLength(0.0f),
      m_fDollyLength(0.0f),
      m_fCameraSpeed(1.0f),
      m_fCameraRadius(3.0f),
      m_vTrackStartPos(1e9f, 1e9f, 1e9f),
      m_fStartPos(0.0f),
      m_fStopPos(0.0f),
      m_iBranch(0),
      m_fSpan(1.0f),
      m_fStopTime(0.0f),
      m_iDepthOfView(0),
      m_ePriority(1),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vCameraOffset(0.0f, 0.0f, 0.0f),
      m_vCameraRotation(0.0f, 0.0f, 0.0f),
      m_vCameraDirection(0.0f, 0.0f, 1.0f),
      m_poTarget(nullptr),
      m_fFocal(1.0471976f),
      m_fLastFocal(0.0f),
      m_aoPaths(),
      m_bOverrideMode(false),
      m_eOverrideMode(MODE_TV),
      m_fRotSmorz(0.075f),
      m_fUpSmorz(0.5f),
      m_fPosSmorz(0.5f),
      m_vLag(0.0f, 0.0f, 0.0f),
      m_vAnchor(0.0f, 0.0f, 0.0f),
      m_vUp(0.0f, 1.0f, 0.0f),
      m_bReset(true),
      m_iSettingsSlot(0),
      m_bLookBack(false) {
    std::memset(m_szName, 0, sizeof m_szName);
}

CCameraItem::~CCameraItem() {
    // A graph is deleted only where bOwned says so, since other paths merely point at one; the
    // node array belongs to the path in either case.
    for (SPath& path : m_aoPaths) {
        if (path.bOwned) NOX::NOX_SAFE_DELETE(path.poGraph);
        NOX::NOX_SAFE_DELETE_A(path.piNodes);
    }
    m_oBehaviours.Clear();
}

// The up vector, anchor, lag and damper factors are not touched here. SetCamera seeds them again
// from the target when it finds m_bReset raised.
void CCameraItem::Reset() {
    m_fFocal = m_fDefaultFocal;
    m_fLastFocal = 0.0f;
    m_vCameraOffset = m_vPosition;
    m_vCameraRotation = m_vRotation;
    m_vCameraDirection = GVector3(0.0f, 0.0f, 1.0f);
    m_bReset = true;
}

CCameraItem* CCameraItem::Backup() {
    CCameraItem* copy = NOX_NEW CCameraItem();
    if (copy) copy->FromBackup(this);
    return copy;
}

// Paths, behaviours, target and settings slot are not copied, so the source keeps sole ownership
// of its graphs and node arrays and both items can be destroyed independently.
void CCameraItem::FromBackup(CCameraItem* source) {
    if (!source || source == this) return;
    std::memcpy(m_szName, source->m_szName, sizeof m_szName);
    m_eMode = source->m_eMode;
    m_dwType = source->m_dwType;
    m_vRotation = source->m_vRotation;
    m_fDefaultFocal = source->m_fDefaultFocal;
    m_fRollLength = source->m_fRollLength;
    m_fDollyLength = source->m_fDollyLength;
    m_fCameraSpeed = source->m_fCameraSpeed;
    m_fCameraRadius = source->m_fCameraRadius;
    m_fStartPos = source->m_fStartPos;
    m_fStopPos = source->m_fStopPos;
    m_iBranch = source->m_iBranch;
    m_fSpan = source->m_fSpan;
    m_fStopTime = source->m_fStopTime;
    m_iDepthOfView = source->m_iDepthOfView;
    m_ePriority = source->m_ePriority;
    m_vPosition = source->m_vPosition;
    m_vCameraOffset = source->m_vCameraOffset;
    m_vCameraRotation = source->m_vCameraRotation;
    m_fFocal = source->m_fFocal;
}

// Builds an orthonormal basis and writes it as matrix rows: row 0 the side axis, row 1 up, row 2
// the view direction, row 3 the eye. With up (0,1,0) and a view along +z, x becomes (1,0,0) and y
// (0,1,0), the identity rotation.
void CCameraItem::LookAt(NOX::CCamera* camera, const GVector3& eye, const GVector3& target, const GVector3& up) {
    if (!camera) return;
    GMatrix m = camera->GetLocalMatrix();
    const GVector3 view = target - eye;
    // When eye and target coincide there is no direction to take, so the camera only moves and
    // keeps its old rotation.
    if (view.Length2() > 0.0f) {
        const GVector3 z = Normalized(view);
        GVector3 x = up.Cross(z);
        // An up along the view gives no side axis: the camera keeps the up it had, or,
        // when it looked along that up already, tilts as from its previous view.
        if (!(x.Length2() > 1e-12f)) x = m.GetYAxis().Cross(z);
        // Example: a camera looking along +z with y up is told to look along +y. Both earlier
        // products are zero; (0,0,-1) crossed with (0,1,0) gives x = (1,0,0), and y then becomes
        // (0,0,-1), as when a head tilts back.
        if (!(x.Length2() > 1e-12f)) x = (-m.GetZAxis()).Cross(z);
        if (x.Length2() > 1e-12f) {
            x = Normalized(x);
            // Up is derived again from the two finished axes, so the rows stay perpendicular and
            // of unit length even when the given up leans towards the view.
            const GVector3 y = z.Cross(x);
            m(0, 0) = x.x, m(0, 1) = x.y, m(0, 2) = x.z, m(0, 3) = 0.0f;
            m(1, 0) = y.x, m(1, 1) = y.y, m(1, 2) = y.z, m(1, 3) = 0.0f;
            m(2, 0) = z.x, m(2, 1) = z.y, m(2, 2) = z.z, m(2, 3) = 0.0f;
        }
    }
    m.SetTranslation(eye);
    m(3, 3) = 1.0f;
    camera->SetLocalMatrix(m);
}

void CCameraItem::SetFocal(NOX::CCamera* camera, float fov) {
    // An exact comparison is enough, because the stored value is the very number passed last time.
    // A restart gets past it, as the frustum may have been changed elsewhere.
    if (!m_bReset && fov == m_fLastFocal) return;
    m_fLastFocal = fov;
    if (!camera) return;
    // The field of view at the camera's own aspect, with the near plane normalised to
    // that aspect (0.25 at 4:3).
    const float aspect = camera->GetFrustumAspectRatio();
    // The tangent of 45 degrees is 1, so at 16:9 this gives 0.25 * 1.7778 / 1.3333, about 0.333.
    const float nearZ = 0.25f * std::tan(3.14159265f / 4.0f) * aspect / 1.3333334f;
    if (camera->GetProjectionType() == NOX::CCamera::ePROJECTION_PERSPECTIVE) {
        // A perspective camera also drops its optical zoom.
        camera->SetProjPerspective(fov * kRadToDeg, aspect, nearZ, camera->GetFar());
        return;
    }
    // Any other camera gets the same planes but keeps its projection type and its zoom.
    const float side = camera->GetCoordSystemType() == NOX::eCoordSystemLH ? 1.0f : -1.0f;
    // Half the height of the near plane. For 60 degrees at 4:3, top is 0.25 * tan(30 degrees),
    // about 0.144, and right is about 0.192, negated in a right-handed system.
    const float top = nearZ * std::tan(fov * 0.5f);
    const float right = side * aspect * top;
    camera->SetFrustumParams(NOX::SFrustumParams(right, -right, top, -top, nearZ, camera->GetFar()));
}

void CCameraItem::TakeBehaviourPlacement(NOX::CCamera* camera) {
    CQW_CamBehavData& d = m_oBehavData;
    m_fFocal = d.m_fFocal;
    m_vCameraOffset = d.GetCameraPosition();
    m_vCameraRotation = d.GetCameraRotation();
    GMatrix r;
    r.BuildRotationDeg(m_vCameraRotation.x * kRadToDeg, m_vCameraRotation.y * kRadToDeg,
                       m_vCameraRotation.z * kRadToDeg);
    // A point one unit ahead along the rotated z axis makes LookAt's view equal to that axis.
    // Passing the rotated y axis as up, rather than the world's, is what preserves roll.
    LookAt(camera, m_vCameraOffset, m_vCameraOffset + r.GetZAxis(), r.GetYAxis());
}

void CCameraItem::SetCamera(NOX::CWorld* world, NOX::CCamera* camera, IQW_CameraComponent* target, float,
                            float frameTime, bool, bool forceReset) {
    m_poTarget = target;
    if (NOX::IQW_CameraWorld* views = dynamic_cast<NOX::IQW_CameraWorld*>(world)) views->SetupAfx(0x40, 0x38, 0);
    if (camera) {
        const float aspect = camera->GetFrustumAspectRatio();
        // SetFocal returns early while the field of view is unchanged, so the near plane is fitted
        // to the current aspect here on each call, keeping the camera's present field of view.
        camera->SetProjPerspective(camera->GetFOVDeg(), aspect, QW_NormalizeClipPlane(0.25f, aspect), camera->GetFar());
    }
    CQW_CamBehavData& d = m_oBehavData;
    if (IsModeTV()) {
        if (target) {
            d.SetCQWCamera(camera);
            d.m_poItem = this;
            d.m_poTarget = target;
            d.m_fFrameTime = frameTime;
            d.m_iSmorzerType = 0;
            d.m_fFocal = m_fFocal;
            d.SetCameraPosition(m_vCameraOffset);
            d.SetCameraInterest(target->GetCameraTarget());
            d.InitializeCameraRotation(m_vCameraRotation);
            m_oBehaviours.Update(&d);
            TakeBehaviourPlacement(camera);
            // In this branch the flag matters only to SetFocal below: a forced reset makes it
            // rewrite the frustum even for an unchanged focal.
            m_bReset = m_bReset || forceReset;
            SetFocal(camera, m_fFocal);
        }
    } else if (IsModeStartingGrid()) {
        // No behaviours run in this mode; the placement is whatever m_oBehavData already holds, so
        // it must be filled before this call.
        TakeBehaviourPlacement(camera);
        SetFocal(camera, m_fFocal);
    } else if (const SInfo* r = GetCameraInfos()) {
        if (target) {
            // The focal restarts from the record each frame, so a change made by the behaviours
            // does not build up from one frame to the next.
            m_fFocal = r->fFocal * kDegToRad;
            if (r->bShowCar)
                target->SetVisible();
            else
                target->SetInvisible();
            // A restart puts the anchor on the target and clears the lag, so the camera does not
            // glide in from its old place. The soft damper is exempt and carries on from its
            // previous state.
            if (m_bReset && r->szSmorzerType != SMORZER_SOFT) {
                m_vAnchor = target->GetPosition();
                target->ComputeCameraUp(m_vUp);
                m_fRotSmorz = 0.075f;
                m_fUpSmorz = 0.5f;
                m_fPosSmorz = 0.5f;
                m_vCameraOffset = Rotated(r->GetCameraPos(false), target->GetRotation());
                m_vLag = GVector3(0.0f, 0.0f, 0.0f);
            }
            d.SetCQWCamera(camera);
            d.m_poTarget = target;
            d.m_poItem = this;
            d.m_fFrameTime = frameTime;
            d.m_iSmorzerType = r->szSmorzerType;
            d.m_bLookBack = m_bLookBack;
            d.m_fFocal = m_fFocal;
            d.InitializeCameraRotation(m_vCameraRotation);
            // The damper state makes a round trip: copied in here, changed by Update, copied back
            // below. A value that must last into the next frame needs both copies.
            d.m_vUp = m_vUp;
            d.m_vDirection = m_vCameraDirection;
            d.m_vAnchor = m_vAnchor;
            d.m_fRotSmorz = m_fRotSmorz;
            d.m_fUpSmorz = m_fUpSmorz;
            d.m_fPosSmorz = m_fPosSmorz;
            d.m_vLag = m_vLag;
            m_oBehaviours.Update(&d);
            m_fFocal = d.m_fFocal;
            m_vCameraRotation = d.GetCameraRotation();
            m_vUp = d.m_vUp;
            m_vAnchor = d.m_vAnchor;
            m_fRotSmorz = d.m_fRotSmorz;
            m_fUpSmorz = d.m_fUpSmorz;
            m_fPosSmorz = d.m_fPosSmorz;
            m_vLag = d.m_vLag;
            const GVector3 position = d.GetCameraPosition();
            // Here the offset is relative to the anchor, whereas the TV and starting grid branches
            // store a world position in the same field.
            m_vCameraOffset = position - m_vAnchor;
            // Along one axis, with position 5, anchor 10 and target 12, the offset is -5 and this
            // adds (10 - 12) * 2, giving -9.
            if (m_bLookBack) m_vCameraOffset += (m_vAnchor - target->GetPosition()) * 2.0f;
            const GVector3 interest = d.GetCameraInterest();
            LookAt(camera, position, interest, m_vUp);
            m_vCameraDirection = Normalized(interest - position);
            SetFocal(camera, m_fFocal);
        }
    }
    m_bReset = false;
}
