/*
 * A small state machine moves the camera along two legs: from start to end above the grid, then
 * from that end to the camera saved by Initialize. Frame picks the work for the current state,
 * UpdateDist advances m_fT, the fraction of the current leg, and RefreshCamera turns it into
 * position, look-at point and focal in the manager's current item. GoToNextState puts the saved
 * mode back, either from Frame when a glide finishes or from the caller. Several tests use ranges
 * of states, so the numeric order of EState matters.
 */
#include "CameraLib/CQW_StartingGridParam.h"

#include <algorithm>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CameraVectors.h"
#include "CameraLib/IQW_CameraComponent.h"

using NOX::GVector3;
using CameraVectors::Normalized;

namespace {

// This test on the saved mode decides between gliding all the way into the camera and leaving the
// cut to the caller.
bool IsChaseMode(CCameraItem::EMode mode) {
    return mode == CCameraItem::MODE_REAR_NEAR || mode == CCameraItem::MODE_REAR_FAR;
}

// Accelerates up to the limit without passing it: 7.0 after a 0.1 second frame would be 8.0 and
// becomes 7.5. A speed already above the limit is left alone.
float StepSpeed(float speed, float frameTime) {
    const float limit = CQW_StartingGridParam::g_fMaxPathVel;
    return speed < limit ? std::min(speed + CQW_StartingGridParam::g_fPathAcc * frameTime, limit) : speed;
}

}  // namespace

CQW_StartingGridParam::CQW_StartingGridParam()
    : m_vStart(0.0f, 0.0f, 0.0f),
      m_vEnd(0.0f, 0.0f, 0.0f),
      m_fT(0.0f),
      m_iState(STATE_IDLE),
      m_fSpeed(0.0f),
      m_fTimer(0.0f),
      m_eSavedMode(CCameraItem::MODE_STARTING_GRID),
      m_vSavedPosition(0.0f, 0.0f, 0.0f),
      m_vSavedInterest(0.0f, 0.0f, 1.0f),
      m_fSavedFocal(kPathFocal),
      m_iSavedSlot(-1),
      m_bReverse(false),
      m_bKeepCar(false) {}

// Initialize does not touch the timer or the speed, so this is what zeroes both before another
// run.
void CQW_StartingGridParam::Reset() {
    m_fTimer = 0.0f;
    m_eSavedMode = CCameraItem::MODE_STARTING_GRID;
    m_iState = STATE_IDLE;
    m_fSpeed = 0.0f;
}

void CQW_StartingGridParam::Initialize(bool keepCar, const GVector3& a, const GVector3& b, CCameraMng* manager) {
    if (!manager) return;
    m_bKeepCar = keepCar;
    CCameraItem* builtIn = manager->GetBuiltInItem();
    const CCameraItem::SInfo* record = builtIn->GetCameraInfos();
    if (keepCar && record && !record->bShowCar && m_iSavedSlot == -1) {
        // The intro ends gliding into the car: an in-car camera would swallow it, so the
        // next GAME slot that shows the car stands in until the sequence ends.
        m_iSavedSlot = builtIn->m_iSettingsSlot;
        // The search is bounded, so it also ends when no slot shows the car.
        for (int i = 0; i < kMaxSlotSearch; ++i) {
            const CCameraItem::SInfo* r = builtIn->GetCameraInfos();
            if (r && r->bShowCar) break;
            manager->SetNextMode();
        }
    }

    m_iState = STATE_HOLD;
    // The direction runs from b to a and both increments are negative, so both points move 8 units
    // the other way. With a at z 0 and b at z 20 the flight goes from 8 to 28; reversed, it goes
    // from -8 to 12.
    GVector3 d = Normalized(a - b);
    if (m_bReverse) d = -d;
    m_vStart = a + d * g_fStartIncrement;
    m_vEnd = b + d * g_fEndIncrement;
    m_fT = 0.0f;

    // Read after the slot search, and before the SetMode below replaces the mode and possibly the
    // current item.
    m_eSavedMode = manager->GetMode();
    CCameraItem* current = manager->GetCurrentItem() ? manager->GetCurrentItem() : builtIn;
    const CQW_CamBehavData* data = current->GetCamBehavData();
    m_vSavedPosition = data->GetCameraPosition();
    // A look-at point on top of the camera gives no direction, so one unit along the target's
    // direction, or the z axis without a target, takes its place.
    if ((data->m_vInterest - m_vSavedPosition).Length() > 1e-3f) {
        m_vSavedInterest = data->m_vInterest;
    } else {
        const IQW_CameraComponent* target = manager->GetTarget();
        m_vSavedInterest = m_vSavedPosition + (target ? target->GetDirection() : GVector3::UNIT_Z);
    }
    m_fSavedFocal = data->m_fFocal;

    // Coinciding grid ends give no direction to fly along, and an end on the saved
    // camera no distance to blend over: go straight to the saved camera, leaving the
    // caller its usual decision frame.
    if ((a - b).Length() < kMinLegLength || (m_vEnd - m_vSavedPosition).Length() < kMinLegLength) {
        m_iState = STATE_DECIDE;
        m_fT = 1.0f;
    }

    // The mode is switched first because RefreshCamera writes into whichever item is current. This
    // also puts the camera at the start point before the first Frame.
    manager->SetMode(CCameraItem::MODE_STARTING_GRID, false, nullptr, nullptr, 0.0f);
    RefreshCamera(manager);
    if (IQW_CameraComponent* target = manager->GetTarget()) target->SetVisible();
}

void CQW_StartingGridParam::UpdateAndFinish(float frameTime, CCameraMng* manager) {
    UpdateDist(frameTime);
    if (m_fT < 1.0f) {
        RefreshCamera(manager);
    } else {
        // A frame usually overshoots the end; holding the fraction at 1 keeps the blend from
        // running past the saved camera.
        m_fT = 1.0f;
        RefreshCamera(manager);
        m_fTimer = 0.0f;
    }
}

int CQW_StartingGridParam::Frame(float frameTime, CCameraMng* manager) {
    if (!manager) return RESULT_NONE;
    switch (m_iState) {
        case STATE_HOLD:
            // Nothing is refreshed during the hold: the camera written by Initialize stands. The
            // frame that finds the time used up only changes state, and flying begins on the next
            // one.
            m_fT = 0.0f;
            if (m_fTimer < kHoldTime) {
                m_fTimer += frameTime;
            } else {
                m_iState = STATE_FLY;
                m_fTimer = 0.0f;
            }
            break;
        case STATE_FLY:
            UpdateDist(frameTime);
            RefreshCamera(manager);
            // The blend at 0 yields the same point and view as the flight at 1, so changing legs
            // causes no jump. The speed drops to the minimum, from which the blend accelerates
            // again.
            if (m_fT >= 1.0f) {
                m_iState = STATE_BLEND;
                m_fT = 0.0f;
                m_fTimer = 0.0f;
                RefreshCamera(manager);
                m_fSpeed = g_fMinSpeed;
            }
            break;
        case STATE_BLEND:
            UpdateAndFinish(frameTime, manager);
            if (m_fT >= 1.0f) m_iState = STATE_DECIDE;
            // Only a chase camera is glided into; any other is cut to early.
            if (m_fT > kEarlyCut && !IsChaseMode(m_eSavedMode)) m_iState = STATE_DECIDE;
            break;
        case STATE_DECIDE:
            // The camera keeps moving in this state too. The state is left at once, so its result
            // is reported a single time.
            UpdateAndFinish(frameTime, manager);
            if (IsChaseMode(m_eSavedMode)) {
                m_iState = STATE_GLIDE;
                return RESULT_GLIDE;
            }
            m_iState = STATE_WAIT_CUT;
            return RESULT_CUT;
        case STATE_GLIDE:
            UpdateDist(frameTime);
            if (m_fT < 1.0f) {
                RefreshCamera(manager);
            } else {
                // The mode is restored before the last refresh, so the saved camera is written
                // into the item that is current afterwards. The fraction is set to 1 in between to
                // land exactly on it.
                GoToNextState(manager);
                m_fT = 1.0f;
                RefreshCamera(manager);
                m_fTimer = 0.0f;
            }
            break;
        case STATE_RESTORED:
        case STATE_WAIT_CUT:
        case STATE_CUT:
            // While the caller has not yet made its cut, the blend simply carries on towards the
            // saved camera.
            UpdateAndFinish(frameTime, manager);
            break;
        default:
            break;
    }
    return RESULT_NONE;
}

// Turns speed into a fraction of the leg, which may pass 1; the callers deal with that. A leg too
// short to divide by counts as finished.
void CQW_StartingGridParam::UpdateDist(float frameTime) {
    if (m_iState == STATE_FLY) {
        m_fSpeed = StepSpeed(m_fSpeed, frameTime);
        const float length = (m_vEnd - m_vStart).Length();
        if (length < kMinLegLength) {
            m_fT = 1.0f;
            return;
        }
        // Slowing starts 4.5 units before the end, or at once on a shorter leg. On a 20 unit leg
        // that is at 15.5; at 17.75 the weight is 0.5, so 7.5 becomes 4.0. The minimum speed is
        // above zero, so the end is still reached.
        const float slowFrom = std::max(length - g_fDecelLenThresh, 0.0f);
        const float along = length * m_fT;
        if (along < slowFrom) {
            m_fT += frameTime * m_fSpeed / length;
        } else {
            // Over the last stretch the camera slows towards the minimum speed.
            const float f = (along - slowFrom) / g_fDecelLenThresh;
            const float speed = m_fSpeed * (1.0f - f) + g_fMinSpeed * f;
            m_fT += frameTime * speed / length;
        }
    } else if (m_iState >= STATE_BLEND && m_iState <= STATE_CUT) {
        // The blend leg has no slowing stretch and runs at the path limit once it has accelerated.
        m_fSpeed = StepSpeed(m_fSpeed, frameTime);
        const float length = (m_vEnd - m_vSavedPosition).Length();
        if (length < kMinLegLength) {
            m_fT = 1.0f;
            return;
        }
        m_fT += frameTime * m_fSpeed / length;
    }
}

// Without reverse the view points from end to start, against the flight; reverse turns it along
// the flight. Lowering y by 0.3 tips a level view down by about 17 degrees.
GVector3 CQW_StartingGridParam::LookDirection() const {
    GVector3 d = Normalized(m_vStart - m_vEnd);
    if (m_bReverse) d = -d;
    return Normalized(GVector3(d.x, d.y - g_fLookYDecrement, d.z));
}

// In the idle and race states nothing is written, so the item's own camera data is left alone.
void CQW_StartingGridParam::RefreshCamera(CCameraMng* manager) {
    CCameraItem* item = manager ? manager->GetCurrentItem() : nullptr;
    if (!item) return;
    CQW_CamBehavData* data = item->GetCamBehavData();
    const GVector3 up(0.0f, kHeight, 0.0f);
    if (m_iState == STATE_HOLD || m_iState == STATE_FLY) {
        const GVector3 position = m_vStart + (m_vEnd - m_vStart) * m_fT + up;
        data->SetCameraPosition(position);
        data->m_fFocal = kPathFocal;
        data->SetCameraInterest(position + LookDirection());
    } else if (m_iState >= STATE_BLEND && m_iState <= STATE_CUT) {
        const float t = m_fT;
        // Only the grid end is raised by the height, as the saved position is already that of a
        // camera. The focal blends alike: at t 0.25 a saved 0.8 gives 0.9 + 0.2 = 1.1.
        const GVector3 position = (m_vEnd + up) * (1.0f - t) + m_vSavedPosition * t;
        data->SetCameraPosition(position);
        data->m_fFocal = kPathFocal * (1.0f - t) + m_fSavedFocal * t;
        data->SetCameraInterest((position + LookDirection()) * (1.0f - t) + m_vSavedInterest * t);
    }
}

void CQW_StartingGridParam::GiveBackSlot(CCameraMng* manager) {
    if (!m_bKeepCar || m_iSavedSlot == -1) return;
    CCameraItem* builtIn = manager->GetBuiltInItem();
    builtIn->m_iSettingsSlot = m_iSavedSlot;
    const int h = builtIn->m_poTarget ? builtIn->m_poTarget->GetHumanVehicleIndex() : 0;
    // The player's default index is set along with the item's slot, provided the vehicle index is
    // within the array. Clearing the saved slot afterwards makes a second call do nothing.
    if (h >= 0 && h < g_aoInGameDefaultCameraIndex.GetCount()) g_aoInGameDefaultCameraIndex[h] = m_iSavedSlot;
    m_iSavedSlot = -1;
}

void CQW_StartingGridParam::GoToNextState(CCameraMng* manager) {
    if (!manager) return;
    // Every state that still ends in the saved mode hands the player's slot back: a skip
    // during the hold must not leave the stand-in as the player's camera for the race.
    if (m_iState >= STATE_HOLD && m_iState <= STATE_GLIDE) GiveBackSlot(manager);
    if (m_iState == STATE_WAIT_CUT) GiveBackSlot(manager);
    switch (m_iState) {
        case STATE_HOLD:
        case STATE_FLY:
        case STATE_BLEND:
        case STATE_DECIDE:
            // Called early, this skips the remaining legs and goes straight to the end state that
            // suits the saved mode.
            m_iState = IsChaseMode(m_eSavedMode) ? STATE_RESTORED : STATE_CUT;
            break;
        case STATE_GLIDE:
            m_iState = STATE_RESTORED;
            break;
        case STATE_WAIT_CUT:
            m_iState = STATE_CUT;
            break;
        default:
            // When idle, already restored or racing there is nothing to hand back, so the
            // manager's mode is not touched.
            return;
    }
    // Comes after the slot was given back, so the saved mode is set with the player's own slot in
    // place.
    manager->SetMode(m_eSavedMode, false, nullptr, nullptr, 0.0f);
}
