/*
 * Places the player's camera in two steps: ComputeSmorzers sets the damping factors for the damper
 * type, then the chase or in-car routine computes position, look-at point, up and focal from the
 * target and the item's settings. Both routines filter the car's acceleration into a look-at shift
 * and pass their two points through RotateCamera before storing them. Previous speed, filtered
 * acceleration and wheel load live in the behaviour between updates, so one instance should serve
 * one camera.
 */
#include "CameraLib/CQW_CamBehavDefault.h"

#include <algorithm>
#include <cmath>

#include "CameraLib/CameraVectors.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/IQW_CameraComponent.h"

using NOX::GMatrix;
using NOX::GVector3;

using namespace CameraVectors;

namespace {

// v turned by degrees about the unit axis (right-handed about the axis).
GVector3 RotatedAbout(const GVector3& v, const GVector3& axis, float degrees) {
    // The axis must have unit length or the result is scaled. Turning +X by 90 degrees about +Y
    // gives -Z.
    const float a = degrees * kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

}  // namespace

// The start values mean "nothing measured yet": a negative speed and a load of kNoLoad both make
// the first difference zero.
CQW_CamBehavDefault::CQW_CamBehavDefault()
    : m_fPrevLoad(kNoLoad), m_iRotationHold(0), m_fPrevSpeed(-1.0f), m_fFilteredAcc(0.0f) {}

void CQW_CamBehavDefault::Update(CQW_CamBehavData* data) {
    if (!data || !data->m_poTarget || !data->m_poItem) return;
    ComputeSmorzers(data);
    if (data->m_iSmorzerType == CCameraItem::SMORZER_NONE || data->m_iSmorzerType == CCameraItem::SMORZER_HARDUP)
        UpdateInternalCamera(data);
    else
        UpdateExternalCamera(data);
}

float CQW_CamBehavDefault::ComputeSmorzers(CQW_CamBehavData* d) {
    float k;
    switch (d->m_iSmorzerType) {
        case CCameraItem::SMORZER_SOFT:
            if (d->m_poTarget->IsTigerActive()) {
                d->m_fUpSmorz = 0.01f, d->m_fPosSmorz = 0.98f, k = 0.01f;
            } else {
                d->m_fUpSmorz = 0.01f, d->m_fPosSmorz = 0.3f, k = 0.6f;
            }
            break;
        case CCameraItem::SMORZER_HARDUP:
            d->m_fUpSmorz = 1.0f, d->m_fPosSmorz = 0.98f, k = 0.01f;
            break;
        case CCameraItem::SMORZER_ROTUP:
            // The huge factor is a marker, not a blend weight: UpdateExternalCamera tests for it
            // and uses the world's up.
            d->m_fUpSmorz = 1e9f, d->m_fPosSmorz = 0.98f, k = 0.01f;
            break;
        case CCameraItem::SMORZER_HARD:
            d->m_fUpSmorz = 0.01f, d->m_fPosSmorz = 0.98f, k = 0.01f;
            break;
        default:
            d->m_fUpSmorz = 0.01f, d->m_fPosSmorz = 0.98f, k = 0.3f;
            break;
    }
    // The further the camera swings out to the side, the faster it follows.
    const float l = d->m_poTarget->GetSide().Dot(d->m_poItem->m_vCameraOffset);
    const float x = std::fabs(l) / 1.2f;
    // Both formulas meet at x = 1, so the factor doesn't jump. With k = 0.6, a swing of 0.6 gives
    // 0.075 * 1.3 = 0.0975 and one of 2.4 gives 0.075 * 10.6 = 0.795. The cap at 1 keeps the later
    // blend from overshooting.
    const float rot = (l <= -1.2f || l > 1.2f) ? 0.075f * (1.0f + k * x * x * x * x) : 0.075f * (1.0f + k * x);
    d->m_fRotSmorz = std::min(rot, 1.0f);
    return k;
}

float CQW_CamBehavDefault::SpeedBlend(const CCameraItem::SInfo& r, float s) {
    if (s <= r.fExtCamMinSpeedThresh) return 0.0f;
    if (s >= r.fExtCamMaxSpeedThresh) return 1.0f;
    // Speed 20 between thresholds 10 and 50 gives 0.25. Equal thresholds never get here, so there
    // is no division by zero.
    return (s - r.fExtCamMinSpeedThresh) / (r.fExtCamMaxSpeedThresh - r.fExtCamMinSpeedThresh);
}

float CQW_CamBehavDefault::Acceleration(CQW_CamBehavData* d, float speed) {
    float a = 0.0f;
    if (m_fPrevSpeed >= 0.0f && d->m_fFrameTime > 1e-6f && !d->m_poItem->m_bReset)
        a = (speed - m_fPrevSpeed) / d->m_fFrameTime;
    // The speed is stored even when no acceleration was computed, so the update after a reset has
    // a valid predecessor.
    m_fPrevSpeed = speed;
    return a;
}

float CQW_CamBehavDefault::RotationInput(CQW_CamBehavData* d, const CCameraItem::SInfo& r) {
    if (d->m_bLookBack) return 0.0f;
    float q = d->m_poTarget->GetCameraRotation();
    // Without smoothing, input beyond 0.001 either way counts as full deflection.
    if (!r.bSmoothRotation) q = std::fabs(q) <= 0.001f ? 0.0f : (q > 0.0f ? 1.0f : -1.0f);
    return q;
}

void CQW_CamBehavDefault::UpdateExternalCamera(CQW_CamBehavData* d) {
    const CCameraItem::SInfo* info = d->m_poItem->GetCameraInfos();
    if (!info) return;
    const CCameraItem::SInfo& r = *info;
    IQW_CameraComponent* target = d->m_poTarget;
    const bool back = d->m_bLookBack;

    GVector3 dirOffset = r.vCameraDir;
    GVector3 offset = r.GetCameraPos(back);
    if (back) {
        dirOffset.z = -dirOffset.z;
        offset.z = -offset.z;
    }
    GVector3 p = target->GetPosition(dirOffset);

    const float s = target->GetSpeed();
    const float t = SpeedBlend(r, s);
    d->m_fFocal = (r.fFocal + t * (r.fFinalFocal - r.fFocal)) * kDegToRad;

    float a = Acceleration(d, s);
    // A jump in speed beyond the limit is dropped, not clamped, so the filtered value just decays
    // on that update.
    if (std::fabs(a) > r.fMaxCamDeceleration) a = 0.0f;
    const float low = std::min(s / g_fLowSpeedThresh, 1.0f);
    m_fFilteredAcc = a * r.fExtCamAccSmorz + m_fFilteredAcc * (1.0f - r.fExtCamAccSmorz);
    p += target->GetUp() * (m_fFilteredAcc * r.fExtCamYAccMult * low);

    float b;
    if (m_fFilteredAcc >= r.fExtCamBrakeAccStart)
        b = 0.0f;
    else if (m_fFilteredAcc < r.fExtCamBrakeAccEnd)
        b = 1.0f;
    else
        b = (m_fFilteredAcc - r.fExtCamBrakeAccStart) / (r.fExtCamBrakeAccEnd - r.fExtCamBrakeAccStart);
    // Speed moves the camera towards the final offset and braking takes part of that back; low
    // fades both out near standstill.
    if (!back) offset += r.vExtCamDeltaFinalPos * (low * (t - r.fExtCamBrakeAccMult * b));

    if (d->m_iSmorzerType == CCameraItem::SMORZER_ROTUP) {
        // These axes come from the world's up and the car's forward direction, so the car's roll
        // does not reach the offset.
        const GVector3 forward = target->GetDirection();
        const GVector3 side = Normalized(GVector3(0.0f, 1.0f, 0.0f).Cross(forward));
        const GVector3 up = forward.Cross(side);
        offset = side * offset.x + up * offset.y + forward * offset.z;
    } else {
        offset = Rotated(offset, target->GetRotation());
    }

    const GVector3 position = target->GetPosition();
    if (target->IsTigerActive()) {
        // The last lag is kept here, so the anchor moves rigidly with the car instead of catching
        // up.
        d->m_vAnchor = position + d->m_vLag;
    } else {
        // The anchor closes a fixed share of the gap on each update: with 0.3, a car 1 ahead
        // leaves a gap of 0.7.
        d->m_vAnchor = d->m_vAnchor + (position - d->m_vAnchor) * d->m_fPosSmorz;
        d->m_vLag = d->m_vAnchor - position;
    }

    GVector3 c = d->m_vAnchor + offset;
    const float alpha = -r.fCameraAngle * RotationInput(d, r);
    target->SetArmRotation(alpha);
    RotateCamera(d, r, r.bMoveCamera, alpha, c, p);
    if (alpha != 0.0f) {
        // The faster rotation factor lasts four more updates after the input ends, so the swing
        // back starts at the same pace. It has to be set here because ComputeSmorzers overwrites
        // the factor on every update.
        m_iRotationHold = 4;
        d->m_fRotSmorz = r.fRotationSpeed;
    } else if (m_iRotationHold > 0) {
        d->m_fRotSmorz = r.fRotationSpeed;
        --m_iRotationHold;
    }

    GVector3 newUp;
    target->ComputeCameraUp(newUp);
    if (!d->m_poItem->m_bReset) {
        if (d->m_fUpSmorz >= 1e9f)
            d->m_vUp = GVector3(0.0f, 1.0f, 0.0f);
        else
            d->m_vUp = Normalized(d->m_vUp * (1.0f - d->m_fUpSmorz) + newUp * d->m_fUpSmorz);
        // The new offset is blended with the item's camera offset; a reset skips both blends and
        // snaps into place.
        offset = (c - d->m_vAnchor) * d->m_fRotSmorz + d->m_poItem->m_vCameraOffset * (1.0f - d->m_fRotSmorz);
    } else {
        d->m_vUp = newUp;
        offset = c - d->m_vAnchor;
    }
    // Looking back the camera stands on the other side of the car from its anchor.
    d->SetCameraPosition(back ? position * 2.0f - d->m_vAnchor + offset : d->m_vAnchor + offset);
    d->SetCameraInterest(p);
}

void CQW_CamBehavDefault::UpdateInternalCamera(CQW_CamBehavData* d) {
    const CCameraItem::SInfo* info = d->m_poItem->GetCameraInfos();
    if (!info) return;
    const CCameraItem::SInfo& r = *info;
    IQW_CameraComponent* target = d->m_poTarget;
    const bool back = d->m_bLookBack;

    if (d->m_iSmorzerType == CCameraItem::SMORZER_HARDUP) {
        GVector3 u = target->GetUp();
        // The floor keeps the up vector from pointing down: a car on its side with up (1, 0, 0)
        // yields about (0.72, 0.69, 0).
        u.y = std::max(u.y, 0.95f);
        u = Normalized(u);
        d->m_vUp = Normalized(d->m_vUp * 0.25f + u * 0.75f);
    } else {
        d->m_vUp = target->GetUp();
    }

    const GVector3 anchor = target->GetPosition();
    GVector3 local = r.vCameraPos;
    if (back) local.z = -local.z;
    const GVector3 offset = Rotated(local, target->GetRotation());
    const GVector3 direction = target->GetDirection();
    GVector3 p = anchor + offset + (back ? -direction : direction);

    const float s = target->GetSpeed();
    float a = Acceleration(d, s);
    // Here the acceleration is clamped, where the chase camera drops it.
    a = std::max(-r.fMaxCamDeceleration, std::min(a, r.fMaxCamDeceleration));
    m_fFilteredAcc = a * r.fIntCamAccSmorz + m_fFilteredAcc * (1.0f - r.fIntCamAccSmorz);
    p += d->m_vUp * (m_fFilteredAcc * r.fIntCamYAccMult);
    if (!r.bIntReallyFixed) {
        const float chassis =
            std::max(-r.fIntCamYChassisMax, std::min(direction.y * r.fIntCamYChassisMult, r.fIntCamYChassisMax));
        p += d->m_vUp * chassis;
    }

    GVector3 position = anchor + offset;
    d->m_vAnchor = anchor;
    d->m_fFocal = (r.fFocal + SpeedBlend(r, s) * (r.fFinalFocal - r.fFocal)) * kDegToRad;
    const float alpha = r.fCameraAngle * RotationInput(d, r);
    // Both camera kinds give the arm the same angle, minus fCameraAngle times the input; only the
    // sign of alpha differs.
    target->SetArmRotation(-alpha);
    RotateCamera(d, r, r.bMoveCamera, alpha, position, p);
    d->SetCameraPosition(position);
    // The look-at point must be stored before ApplyLoadVibration, which reads it back from the
    // data.
    d->SetCameraInterest(p);
    ApplyLoadVibration(d, r);
}

void CQW_CamBehavDefault::RotateCamera(CQW_CamBehavData* d, const CCameraItem::SInfo& r, bool moveCamera,
                                       float alpha, GVector3& c, GVector3& p) {
    if (alpha == 0.0f) return;
    const GVector3 axis = Normalized(d->m_vUp);
    if (moveCamera) {
        c = p + RotatedAbout(c - p, axis, alpha);
        return;
    }
    if (r.bHasCameraSideOffset) {
        GVector3 side = r.vCameraSideOffset;
        // The sideways shift is at least the target's side distance plus 0.001, and the sign of
        // alpha picks the side.
        side.x = std::max(side.x, d->m_poTarget->GetSideDistance() + 0.001f);
        if (alpha > 0.0f) side.x = -side.x;
        c += Rotated(side, d->m_poTarget->GetRotation());
    }
    p = c + RotatedAbout(p - c, axis, -alpha);
}

void CQW_CamBehavDefault::ApplyLoadVibration(CQW_CamBehavData* d, const CCameraItem::SInfo& r) {
    if (r.fMaxVibrInterest < 1e-6f) {
        // Forgetting the load makes the first update after vibration returns start without a jolt.
        m_fPrevLoad = kNoLoad;
        return;
    }
    const float w = d->m_poTarget->GetWheelsMidLoad();
    const float delta = m_fPrevLoad < kNoLoad ? m_fPrevLoad - w : 0.0f;
    m_fPrevLoad = w;
    // Without a quotient the load moves nothing (it would divide by zero).
    if (r.fLoadQuotient == 0.0f) return;
    // A load falling from 5000 to 4000 with a quotient of 10000 raises the look-at point by 0.1,
    // if fMaxVibrInterest allows that much.
    const float shift = std::max(-r.fMaxVibrInterest, std::min(delta / r.fLoadQuotient, r.fMaxVibrInterest));
    GVector3 interest = d->m_vInterest;
    interest.y += shift;
    d->SetCameraInterest(interest);
}
